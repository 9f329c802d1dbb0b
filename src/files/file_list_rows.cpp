#include "files/file_list_rows.h"

#include <QStringDecoder>

#include <algorithm>

namespace mx {

FileListRows::FileListRows(int columnCount) : columns_(size_t(qMax(columnCount, 0))) {}

void FileListRows::reserve(int rows)
{
    ids_.reserve(size_t(rows));
    for (Column& c : columns_) {
        c.cells.reserve(size_t(rows));
        c.text.reserve(size_t(rows) * 8);
    }
}

void FileListRows::appendCell(int column, QStringView text)
{
    Column& c = columns_[size_t(column)];
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    c.cells.push_back({std::uint32_t(c.text.size()), std::uint32_t(text.size())});
    c.text.insert(c.text.end(), begin, begin + text.size());
}

void FileListRows::appendCell(int column, qint64 number)
{
    // The shortest decimal form, written straight into the buffer.
    char16_t digits[24];
    int n = 0;
    const bool negative = number < 0;
    quint64 v = negative ? quint64(0) - quint64(number) : quint64(number);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        digits[n++] = u'-';
    std::reverse(digits, digits + n);
    appendCell(column, QStringView(digits, n));
}

void FileListRows::appendCellUtf8(int column, const char* utf8, qsizetype size)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the buffer
    // grows by at most size; plain ASCII (most of a list's cells) is copied
    // unit by unit, anything else decoded by Qt.
    Column& c = columns_[size_t(column)];
    const size_t at = c.text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    qsizetype ascii = 0;
    while (ascii < size && p[ascii] < 0x80)
        ++ascii;
    if (ascii == size) {
        c.text.insert(c.text.end(), p, p + size);
    } else {
        c.text.resize(at + size_t(size));
        static thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QChar* begin = reinterpret_cast<QChar*>(c.text.data() + at);
        const QChar* end = decoder.appendToBuffer(begin, QByteArrayView(utf8, size));
        c.text.resize(at + size_t(end - begin));
    }
    c.cells.push_back({std::uint32_t(at), std::uint32_t(c.text.size() - at)});
}

void FileListRows::appendRows(FileListRows&& more)
{
    if (ids_.empty()) {
        *this = std::move(more);
        return;
    }
    ids_.insert(ids_.end(), more.ids_.begin(), more.ids_.end());
    for (size_t k = 0; k < columns_.size() && k < more.columns_.size(); ++k) {
        Column& c = columns_[k];
        const Column& m = more.columns_[k];
        const auto shift = std::uint32_t(c.text.size());
        c.text.insert(c.text.end(), m.text.begin(), m.text.end());
        const size_t first = c.cells.size();
        c.cells.insert(c.cells.end(), m.cells.begin(), m.cells.end());
        for (size_t k = first; k < c.cells.size(); ++k)
            c.cells[k].offset += shift;
    }
}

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
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    c.cells[size_t(row)] = {std::uint32_t(c.text.size()), std::uint32_t(text.size())};
    c.text.insert(c.text.end(), begin, begin + text.size());
}

void FileListRows::insertRow(int row, qint64 id, const QStringList& texts)
{
    ids_.insert(ids_.begin() + row, id);
    for (size_t k = 0; k < columns_.size(); ++k) {
        Column& c = columns_[k];
        const QString text = qsizetype(k) < texts.size() ? texts[qsizetype(k)] : QString();
        const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
        c.cells.insert(c.cells.begin() + row, Cell{std::uint32_t(c.text.size()), std::uint32_t(text.size())});
        c.text.insert(c.text.end(), begin, begin + text.size());
    }
}

void FileListRows::removeRows(int row, int count)
{
    // The texts stay in the buffers unused until the next assignment.
    const auto first = std::ptrdiff_t(row);
    const auto last = std::ptrdiff_t(row) + count;
    ids_.erase(ids_.begin() + first, ids_.begin() + last);
    for (Column& c : columns_)
        c.cells.erase(c.cells.begin() + first, c.cells.begin() + last);
}

qint64 FileListRows::memoryBytes() const
{
    qint64 bytes = qint64(ids_.capacity() * sizeof(qint64)) + qint64(columns_.capacity() * sizeof(Column));
    for (const Column& c : columns_)
        bytes += qint64(c.text.capacity() * sizeof(char16_t) + c.cells.capacity() * sizeof(Cell));
    return bytes;
}

}  // namespace mx
