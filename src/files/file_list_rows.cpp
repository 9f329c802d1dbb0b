/*
 * Stores list cells as runs of UTF-16 text, one growing buffer per column, each found through its
 * row's entry. A row is started with beginRow and needs one append for each column, because the
 * row number indexes ids_ and every column's cells alike. Later inserts, changes and removals move
 * only ids and entries, with new text going to the end of the buffer. GrowBlock and FreeBlock
 * supply the memory under those buffers.
 */
#include "files/file_list_rows.h"

#include <QStringDecoder>

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace mx {

namespace {

// Blocks from this size on are mapped on their own.
constexpr size_t kMappedBytes = size_t(1) << 20;

}  // namespace

// The old size in bytes alone tells where a block came from: below kMappedBytes the heap, from
// there on a mapping. Callers must therefore pass the exact capacity. A text buffer of 500,000
// units (1,000,000 bytes) that grows by half to 750,016 units (1,500,032 bytes) moves from the
// heap to a mapping here.
void* FileListRows::GrowBlock(void* block, size_t usedBytes, size_t bytes, size_t newBytes)
{
#ifdef __linux__
    if (newBytes >= kMappedBytes) {
        void* grown = bytes >= kMappedBytes ? mremap(block, bytes, newBytes, MREMAP_MAYMOVE)
                                            : mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        if (bytes < kMappedBytes) {
            // A first block arrives as null with nothing used, so there is nothing to copy, and
            // free accepts null.
            if (usedBytes)
                std::memcpy(grown, block, usedBytes);
            std::free(block);
        }
        return grown;
    }
#endif
    Q_UNUSED(usedBytes);
    Q_UNUSED(bytes);
    void* grown = std::realloc(block, newBytes);
    if (!grown)
        throw std::bad_alloc();
    return grown;
}

void FileListRows::FreeBlock(void* block, size_t bytes)
{
#ifdef __linux__
    // The same limit as in GrowBlock, since a mapping must not reach free, nor a heap block
    // munmap.
    if (bytes >= kMappedBytes) {
        munmap(block, bytes);
        return;
    }
#endif
    Q_UNUSED(bytes);
    std::free(block);
}

FileListRows::FileListRows(int columnCount) : columns_(size_t(qMax(columnCount, 0))) {}

void FileListRows::reserve(int rows)
{
    ids_.reserve(size_t(rows));
    for (Column& c : columns_) {
        c.cells.reserve(size_t(rows));
        // Eight units a cell is only a starting room; longer texts make the buffer grow while
        // appending.
        c.text.reserve(size_t(rows) * 8);
    }
}

void FileListRows::appendCell(int column, QStringView text)
{
    Column& c = columns_[size_t(column)];
    // The entry comes before the append, while the buffer's size is still the offset at which the
    // text will start.
    c.cells.push_back({std::uint32_t(c.text.size()), std::uint32_t(text.size())});
    c.text.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void FileListRows::appendCell(int column, qint64 number)
{
    // The shortest decimal form, written straight into the buffer.
    char16_t digits[24];
    int n = 0;
    const bool negative = number < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart in its own
    // type.
    quint64 v = negative ? quint64(0) - quint64(number) : quint64(number);
    // Digits come out last first, so -120 is collected as 0, 2, 1, - and then reversed. The test
    // at the end lets zero still write one digit.
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        digits[n++] = u'-';
    std::reverse(digits, digits + n);
    appendCell(column, QStringView(digits, n));
}

namespace {

bool Continues(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

bool NonCharacter(char32_t u)
{
    // The mask catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    return (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE;
}

// Well-formed UTF-8 decoded into out (room for size units); the units
// written, or -1 for anything the common case does not cover (an ill-formed
// sequence, a byte order mark at the start, a noncharacter), which is left
// to Qt's decoder so that every text reads exactly as QString would read it.
qsizetype DecodeUtf8(const unsigned char* p, qsizetype size, char16_t* out)
{
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return -1;
    char16_t* o = out;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
        } else if (c < 0xC2) {
            // Either a continuation byte without a lead, or 0xC0 or 0xC1, which could only begin
            // an overlong form of ASCII.
            return -1;
        } else if (c < 0xE0) {
            if (i + 1 >= size || !Continues(p[i + 1]))
                return -1;
            *o++ = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0) {
            if (i + 2 >= size || !Continues(p[i + 1]) || !Continues(p[i + 2]))
                return -1;
            // The bytes E4 B8 AD give 0x4000 | 0xE00 | 0x2D, which is 0x4E2D. Values below 0x800
            // would be overlong, and surrogates are not allowed in UTF-8.
            const char32_t u = char32_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || NonCharacter(u))
                return -1;
            *o++ = char16_t(u);
            i += 3;
        } else if (c < 0xF5) {
            if (i + 3 >= size || !Continues(p[i + 1]) || !Continues(p[i + 2]) || !Continues(p[i + 3]))
                return -1;
            const char32_t u = char32_t(((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6)
                                        | (p[i + 3] & 0x3F));
            // Past this check u - 0x10000 fits in 20 bits, ten for each surrogate: 0x1F600 leaves
            // 0xF600 and becomes D83D DE00.
            if (u < 0x10000 || u > 0x10FFFF || NonCharacter(u))
                return -1;
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            i += 4;
        } else {
            return -1;
        }
    }
    return o - out;
}

}  // namespace

void FileListRows::appendCellUtf8(int column, const char* utf8, qsizetype size)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the buffer
    // grows by at most size and is cut back to what was written.
    Column& c = columns_[size_t(column)];
    const size_t at = c.text.size();
    char16_t* begin = c.text.extend(size_t(size));
    qsizetype written = DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8), size, begin);
    if (written < 0) {
        // Starts again at begin, overwriting what DecodeUtf8 wrote before it gave up. Stateless
        // keeps an incomplete sequence at the end of one cell from running into the next.
        static thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QChar* qbegin = reinterpret_cast<QChar*>(begin);
        written = decoder.appendToBuffer(qbegin, QByteArrayView(utf8, size)) - qbegin;
    }
    c.text.shrinkTo(at + size_t(written));
    // Pushed last, as the length is known only after decoding.
    c.cells.push_back({std::uint32_t(at), std::uint32_t(written)});
}

// The view points into the column's buffer, so an append to that column may leave it dangling.
QStringView FileListRows::text(int row, int column) const
{
    const Column& c = columns_[size_t(column)];
    const Cell cell = c.cells[size_t(row)];
    return QStringView(c.text.data() + cell.offset, qsizetype(cell.length));
}

void FileListRows::setCell(int row, int column, QStringView text)
{
    // The old text stays in the buffer unused until the next assignment.
    Column& c = columns_[size_t(column)];
    c.cells[size_t(row)] = {std::uint32_t(c.text.size()), std::uint32_t(text.size())};
    c.text.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void FileListRows::insertRow(int row, qint64 id, const QStringList& texts)
{
    ids_.insert(ids_.begin() + row, id);
    for (size_t k = 0; k < columns_.size(); ++k) {
        Column& c = columns_[k];
        // Missing texts become empty cells, so each column keeps exactly one entry per row.
        const QString text = qsizetype(k) < texts.size() ? texts[qsizetype(k)] : QString();
        c.cells.insert(size_t(row), Cell{std::uint32_t(c.text.size()), std::uint32_t(text.size())});
        c.text.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    }
}

void FileListRows::removeRows(int row, int count)
{
    // The texts stay in the buffers unused until the next assignment.
    const auto first = std::ptrdiff_t(row);
    // One past the last row taken out: row 2 with count 3 erases rows 2, 3 and 4.
    const auto last = std::ptrdiff_t(row) + count;
    ids_.erase(ids_.begin() + first, ids_.begin() + last);
    for (Column& c : columns_)
        c.cells.erase(size_t(first), size_t(last));
}

qint64 FileListRows::memoryBytes() const
{
    // Counts capacities, not sizes, so spare room and texts no entry refers to any more are
    // included.
    qint64 bytes = qint64(ids_.capacity() * sizeof(qint64)) + qint64(columns_.capacity() * sizeof(Column));
    for (const Column& c : columns_)
        bytes += qint64(c.text.capacity() * sizeof(char16_t) + c.cells.capacity() * sizeof(Cell));
    return bytes;
}

}  // namespace mx
