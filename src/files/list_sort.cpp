#include "files/list_sort.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>

namespace mx {

namespace {

constexpr double kNumberTolerance = 0.0000001;

double NumberOf(QStringView text)
{
    // Plain whole numbers (the usual ID and count columns) without a detour.
    const qsizetype n = text.size();
    if (n > 0 && n <= 15) {
        qsizetype i = text[0] == QLatin1Char('-') ? 1 : 0;
        qint64 v = 0;
        bool digits = i < n;
        for (; i < n && digits; ++i) {
            const char16_t c = text[i].unicode();
            digits = c >= u'0' && c <= u'9';
            v = v * 10 + (c - u'0');
        }
        if (digits)
            return double(text[0] == QLatin1Char('-') ? -v : v);
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// A date text as seconds counted from a fixed day; a text that is no date
// counts as the empty date (the first of January of the year 100).
double DateOf(QStringView text)
{
    const QString t = text.toString();
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "yyyy/M/d h:m:s", "yyyy/M/d",
                                          "yyyy年M月d日"};
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return double(dt.date().toJulianDay()) * 86400.0 + dt.time().msecsSinceStartOfDay() / 1000.0;
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return double(d.toJulianDay()) * 86400.0;
    }
    return double(QDate(100, 1, 1).toJulianDay()) * 86400.0;
}

// The bits of a number as an unsigned value of the same order (both zeros
// alike).
std::uint64_t OrderedBits(double v)
{
    if (v == 0)
        v = 0;  // -0 as +0
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return bits & 0x8000000000000000ull ? ~bits : bits | 0x8000000000000000ull;
}

// Sorts by the first member, a byte at a time from the lowest; bytes that
// every entry shares are skipped.
void RadixSort(std::vector<std::pair<std::uint64_t, std::uint32_t>>* entries)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> buffer(entries->size());
    auto* from = entries;
    auto* to = &buffer;
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t counts[257] = {};
        for (const auto& e : *from)
            ++counts[((e.first >> shift) & 0xFF) + 1];
        if (std::any_of(std::begin(counts) + 1, std::end(counts), [&](std::size_t c) { return c == from->size(); }))
            continue;  // one byte value for all: this pass moves nothing
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (const auto& e : *from)
            (*to)[counts[(e.first >> shift) & 0xFF]++] = e;
        std::swap(from, to);
    }
    if (from != entries)
        *entries = std::move(*from);
}

// Surrogates moved above the other code units, so that UTF-16 units compare
// in the order of the characters' codes (as UTF-8 bytes do).
inline unsigned Fixup(char16_t u)
{
    if (u >= 0xE000)
        return unsigned(u) - 0x800;
    if (u >= 0xD800)
        return unsigned(u) + 0x2000;
    return u;
}

int CompareTexts(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return Fixup(pa[i]) < Fixup(pb[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The ascending array of row indices in blocks, for the keys whose
// equality is a tolerance (numbers with fractions): an insert moves the
// entries of one block; a block past twice the target size is split.
class BlockArray {
public:
    static constexpr std::size_t kBlock = 256;

    std::size_t size() const { return size_; }

    // The entry at 1-based position i.
    std::uint32_t at(std::size_t i) const
    {
        const std::size_t p = i - 1;
        const std::size_t b = blockOf(p);
        return blocks_[b][p - starts_[b]];
    }

    // Inserts at 1-based position i (1 ... size + 1).
    void insert(std::size_t i, std::uint32_t value)
    {
        const std::size_t p = i - 1;
        if (blocks_.empty()) {
            blocks_.emplace_back();
            blocks_.back().reserve(2 * kBlock + 1);
            starts_.push_back(0);
        }
        const std::size_t b = p >= size_ ? blocks_.size() - 1 : blockOf(p);
        std::vector<std::uint32_t>& block = blocks_[b];
        block.insert(block.begin() + std::ptrdiff_t(p - starts_[b]), value);
        ++size_;
        for (std::size_t k = b + 1; k < starts_.size(); ++k)
            ++starts_[k];
        if (block.size() > 2 * kBlock)
            split(b);
    }

    std::vector<std::uint32_t> flatten() const
    {
        std::vector<std::uint32_t> out;
        out.reserve(size_);
        for (const auto& block : blocks_)
            out.insert(out.end(), block.begin(), block.end());
        return out;
    }

private:
    std::size_t blockOf(std::size_t p) const
    {
        // The last block whose start is at or before p.
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), p);
        return std::size_t(it - starts_.begin()) - 1;
    }

    void split(std::size_t b)
    {
        std::vector<std::uint32_t> upper;
        upper.reserve(2 * kBlock + 1);
        std::vector<std::uint32_t>& block = blocks_[b];
        upper.assign(block.begin() + std::ptrdiff_t(kBlock), block.end());
        block.resize(kBlock);
        const std::size_t start = starts_[b] + kBlock;
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(b) + 1, std::move(upper));
        starts_.insert(starts_.begin() + std::ptrdiff_t(b) + 1, start);
    }

    std::vector<std::vector<std::uint32_t>> blocks_;
    std::vector<std::size_t> starts_;
    std::size_t size_ = 0;
};

// Counts over 0 ... n - 1 with prefix sums and the search of the k-th unit.
class Fenwick {
public:
    explicit Fenwick(std::size_t n, bool ones = false) : tree_(n + 1, 0)
    {
        if (ones) {
            for (std::size_t i = 1; i <= n; ++i)
                tree_[i] = int(i & (~i + 1));
        }
    }
    void add(std::size_t index, int delta)
    {
        for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += delta;
    }
    // The sum over 0 ... end - 1.
    int prefix(std::size_t end) const
    {
        int sum = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }
    // The smallest index whose prefix sum through it reaches k (k >= 1).
    std::size_t kth(int k) const
    {
        std::size_t pos = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] < k) {
                pos += step;
                k -= tree_[pos];
            }
        }
        return pos;
    }

private:
    std::vector<int> tree_;
};

// The places of k inserts into an array that grows from empty, insert i
// going to 0-based place offsets[i] (0 ... i): the index of each insert in
// the final array. Small groups insert directly; larger ones take, from the
// last insert back, the free place counted by the offset.
void PlaceInserts(const std::uint32_t* offsets, std::size_t k, std::uint32_t* out)
{
    if (k <= 64) {
        std::uint32_t local[64];
        for (std::size_t i = 0; i < k; ++i) {
            std::copy_backward(local + offsets[i], local + i, local + i + 1);
            local[offsets[i]] = std::uint32_t(i);
        }
        for (std::size_t i = 0; i < k; ++i)
            out[local[i]] = std::uint32_t(i);
        return;
    }
    Fenwick free(k, true);
    for (std::size_t i = k; i-- > 0;) {
        const std::size_t slot = free.kth(int(offsets[i]) + 1);
        out[i] = std::uint32_t(slot);
        free.add(slot, -1);
    }
}

// The insertion order for keys whose equality is exact. Inserting in
// order keeps the array sorted, so for a key of rank r the array holds,
// before position L, the keys of lower rank and, from L to U - 1, the keys
// equal to it. The probes of FindInsertPosition depend on nothing else:
// at mid the key is below keys[mid] when mid >= U, equal when L <= mid < U
// and above otherwise; with no equal key the answer is L. So each insert
// lands at an offset inside the run of its equal keys, and the final order
// is the runs in rank order, each run ordered by its own inserts.
std::vector<std::uint32_t> RankedInsertionOrder(const SortKeys& keys)
{
    const std::size_t n = keys.size();
    std::vector<std::uint32_t> ranks;
    const std::size_t rankCount = keys.ranks(&ranks);
    // The keys inserted so far below a rank: whole blocks of ranks counted
    // in a small tree (it stays in the cache however many ranks there are),
    // the ranks of the last block summed from the run sizes.
    constexpr std::size_t kRanksPerBlock = 64;
    Fenwick belowBlocks((rankCount + kRanksPerBlock - 1) / kRanksPerBlock);
    std::vector<std::uint32_t> runSize(rankCount, 0);
    auto below = [&](std::uint32_t r) {
        const std::size_t block = r / kRanksPerBlock;
        std::size_t sum = std::size_t(belowBlocks.prefix(block));
        for (std::size_t k = block * kRanksPerBlock; k < r; ++k)
            sum += runSize[k];
        return sum;
    };
    std::vector<std::uint32_t> offsets(n);
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t r = ranks[i];
        const std::uint32_t equal = runSize[r];
        std::uint32_t offset = 0;
        if (i > 0 && r >= highest) {
            offset = equal;  // at or above the last key: after the last
        } else if (i > 0 && r > lowest && equal > 0) {
            const std::size_t lower = below(r) + 1;
            const std::size_t upper = lower + equal;
            std::size_t lo = 1;
            std::size_t hi = i;
            while (lo < hi - 1) {
                const std::size_t mid = (lo + hi) / 2;
                if (mid >= lower && mid < upper) {
                    lo = mid;
                    break;
                }
                // Either half with no jump (the probe's side is random).
                const bool above = mid >= upper;
                hi = above ? mid : hi;
                lo = above ? lo : mid;
            }
            offset = std::uint32_t(lo + 1 - lower);
        }
        // Otherwise: the first key, a key at or below the first (place 1),
        // or a key with no equal (place L): the front of its run.
        offsets[i] = offset;
        ++runSize[r];
        belowBlocks.add(r / kRanksPerBlock, 1);
        lowest = i == 0 ? r : std::min(lowest, r);
        highest = i == 0 ? r : std::max(highest, r);
    }
    // The runs by rank: where each starts, and its rows in insert order.
    std::vector<std::uint32_t> start(rankCount + 1, 0);
    for (std::size_t r = 0; r < rankCount; ++r)
        start[r + 1] = start[r] + runSize[r];
    std::vector<std::uint32_t> rows(n);
    std::vector<std::uint32_t> runOffsets(n);
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t at = fill[ranks[i]]++;
        rows[at] = std::uint32_t(i);
        runOffsets[at] = offsets[i];
    }
    std::vector<std::uint32_t> order(n);
    std::vector<std::uint32_t> places;
    for (std::size_t r = 0; r < rankCount; ++r) {
        const std::uint32_t s0 = start[r];
        const std::size_t k = runSize[r];
        if (k == 1) {
            order[s0] = rows[s0];
            continue;
        }
        places.resize(k);
        PlaceInserts(runOffsets.data() + s0, k, places.data());
        for (std::size_t j = 0; j < k; ++j)
            order[s0 + places[j]] = rows[s0 + j];
    }
    return order;
}

// The key of four code units of a text from unit `from` on, in the order
// CompareTexts gives: each unit as its fixed-up code, a unit past the
// text's end as 0 (a shorter text first; a text holding U+0000 there
// gets the same key, which the comparisons after the key settle).
std::uint64_t TextKey(QStringView text, std::size_t from)
{
    std::uint64_t key = 0;
    for (std::size_t k = from; k < from + 4; ++k) {
        key <<= 16;
        if (k < std::size_t(text.size()))
            key |= Fixup(text[qsizetype(k)].unicode());
    }
    return key;
}

QStringView From(QStringView text, std::size_t from)
{
    return text.sliced(std::min<qsizetype>(qsizetype(from), text.size()));
}

// A text's sort keys, taken once in row order: its first twelve code units
// in three keys of four, and its length; the keys carry the text through
// the sort, which reads the text itself only past them.
constexpr int kTextKeys = 3;
static_assert(std::size(TextSortKey{}.key) == kTextKeys);
struct TextEntry {
    std::uint64_t key[kTextKeys];
    std::uint32_t row;
    std::uint32_t size;
    bool sameAsBefore = false;  // past the keys: the text of the entry before it, once sorted
};

// Sorts entries by key[level], a byte at a time from the lowest (stable);
// bytes that every entry shares are skipped.
void RadixSortBy(TextEntry* entries, std::size_t n, int level, std::vector<TextEntry>* scratch)
{
    scratch->resize(n);
    TextEntry* from = entries;
    TextEntry* to = scratch->data();
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t counts[257] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++counts[((from[i].key[level] >> shift) & 0xFF) + 1];
        if (std::any_of(std::begin(counts) + 1, std::end(counts), [&](std::size_t c) { return c == n; }))
            continue;
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (std::size_t i = 0; i < n; ++i)
            to[counts[(from[i].key[level] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != entries)
        std::copy(from, from + n, entries);
}

// Sorts entries [0, n), whose texts agree in their first `from` units (or
// end there), by their texts: many by the next four units of each text
// taken as a key (sorted by radix, deeper where texts go on past them),
// the rest and the ties the keys leave by the texts themselves.
void SortPastKeys(const std::vector<QStringView>& texts, TextEntry* entries, std::size_t n, std::size_t from,
                  std::vector<TextEntry>* scratch)
{
    auto byText = [&](const TextEntry& a, const TextEntry& b) {
        const std::size_t same = std::min<std::size_t>(from, std::min(a.size, b.size));
        return CompareTexts(From(texts[a.row], same), From(texts[b.row], same)) < 0;
    };
    if (n <= 64) {
        std::sort(entries, entries + n, byText);
        return;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> next(n);
    for (std::size_t i = 0; i < n; ++i)
        next[i] = {TextKey(texts[entries[i].row], from), std::uint32_t(i)};
    RadixSort(&next);
    scratch->assign(entries, entries + n);
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = (*scratch)[next[i].second];
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && next[j].first == next[i].first)
            ++j;
        if (j - i > 1) {
            if (std::any_of(entries + i, entries + j, [&](const TextEntry& e) { return e.size > from + 4; }))
                SortPastKeys(texts, entries + i, j - i, from + 4, scratch);
            else if (std::any_of(entries + i + 1, entries + j, [&](const TextEntry& e) { return e.size != entries[i].size; }))
                std::sort(entries + i, entries + j, byText);
        }
        i = j;
    }
}

// Sorts entries [0, n), whose keys below `level` agree, by their texts.
void SortTexts(const std::vector<QStringView>& texts, TextEntry* entries, std::size_t n, int level,
               std::vector<TextEntry>* scratch)
{
    if (n < 2)
        return;
    const std::size_t from = std::size_t(level) * 4;  // units of equal keys
    // Equal keys are equal units where both texts have units: a text that
    // ended there may meet U+0000 in the other.
    auto byText = [&](const TextEntry& a, const TextEntry& b) {
        const std::size_t same = std::min<std::size_t>(from, std::min(a.size, b.size));
        return CompareTexts(From(texts[a.row], same), From(texts[b.row], same)) < 0;
    };
    if (level == kTextKeys) {
        // Past the keys: the texts themselves, unless all are one text.
        const QStringView first = texts[entries[0].row];
        if (!std::all_of(entries + 1, entries + n, [&](const TextEntry& e) { return texts[e.row] == first; }))
            SortPastKeys(texts, entries, n, from, scratch);
        for (std::size_t i = 1; i < n; ++i)
            entries[i].sameAsBefore = texts[entries[i].row] == texts[entries[i - 1].row];
        return;
    }
    if (n <= 64) {
        std::sort(entries, entries + n, [&](const TextEntry& a, const TextEntry& b) {
            for (int k = level; k < kTextKeys; ++k) {
                if (a.key[k] != b.key[k])
                    return a.key[k] < b.key[k];
            }
            return byText(a, b);
        });
        for (std::size_t i = 1; i < n; ++i) {
            const TextEntry& a = entries[i - 1];
            TextEntry& b = entries[i];
            b.sameAsBefore = a.size == b.size && b.size > 4 * kTextKeys && std::equal(a.key, a.key + kTextKeys, b.key)
                             && texts[a.row] == texts[b.row];
        }
        return;
    }
    RadixSortBy(entries, n, level, scratch);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && entries[j].key[level] == entries[i].key[level])
            ++j;
        if (j - i > 1) {
            if (std::any_of(entries + i, entries + j, [&](const TextEntry& e) { return e.size > from + 4; })) {
                SortTexts(texts, entries + i, j - i, level + 1, scratch);  // texts go on past the key
            } else if (std::any_of(entries + i + 1, entries + j,
                                   [&](const TextEntry& e) { return e.size != entries[i].size; })) {
                // The texts end within the key: equal when equally long;
                // else a U+0000 met an end.
                std::sort(entries + i, entries + j, byText);
            }
        }
        i = j;
    }
}

}  // namespace

QStringView TrimBlanks(QStringView text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

SortKeys::SortKeys(int kind) : kind_(kind >= 0 && kind <= 3 ? kind : 1)
{
    // Kind 3 has no comparison of its own in this program: it sorts as text.
    if (kind_ == 3)
        kind_ = 1;
}

void SortKeys::add(QStringView text)
{
    const QStringView key = TrimBlanks(text);
    if (kind_ == 1) {
        add(text, MakeTextSortKey(text));
    } else if (kind_ == 0) {
        const double v = NumberOf(key);
        // Whole numbers are at least 1 apart: the tolerance never joins two.
        if (v != std::floor(v) || std::fabs(v) > 9007199254740992.0)
            allWhole_ = false;
        numbers_.push_back(v);
    } else {
        numbers_.push_back(DateOf(key));
    }
}

TextSortKey MakeTextSortKey(QStringView text)
{
    const QStringView trimmed = TrimBlanks(text);
    TextSortKey key;
    for (int k = 0; k < kTextKeys; ++k)
        key.key[k] = TextKey(trimmed, std::size_t(k) * 4);
    key.trimFrom = std::uint32_t(trimmed.data() - text.data());
    key.trimSize = std::uint32_t(trimmed.size());
    return key;
}

void SortKeys::add(QStringView text, const TextSortKey& key)
{
    if (kind_ != 1) {
        add(text);
        return;
    }
    texts_.push_back(text.sliced(key.trimFrom, key.trimSize));
    textKeys_.push_back(key);
}

void SortKeys::reserve(std::size_t rows)
{
    if (kind_ == 1) {
        texts_.reserve(rows);
        textKeys_.reserve(rows);
    } else {
        numbers_.reserve(rows);
    }
}

std::size_t SortKeys::ranks(std::vector<std::uint32_t>* ranks) const
{
    const std::size_t n = size();
    ranks->assign(n, 0);
    std::uint32_t rank = 0;
    if (kind_ == 1) {
        // The texts by their precomputed keys, sorted by radix (see
        // SortTexts), then ranked: a new rank where the keys or the length
        // differ, or the texts past the keys.
        std::vector<TextEntry> entries(n);
        for (std::size_t i = 0; i < n; ++i) {
            TextEntry& e = entries[i];
            std::copy(textKeys_[i].key, textKeys_[i].key + kTextKeys, e.key);
            e.row = std::uint32_t(i);
            e.size = std::uint32_t(texts_[i].size());
        }
        std::vector<TextEntry> scratch;
        SortTexts(texts_, entries.data(), n, 0, &scratch);
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && (entries[k - 1].size != entries[k].size
                          || !std::equal(entries[k - 1].key, entries[k - 1].key + kTextKeys, entries[k].key)
                          || (entries[k].size > 4 * kTextKeys && !entries[k].sameAsBefore)))
                ++rank;
            (*ranks)[entries[k].row] = rank;
        }
    } else {
        // Numbers by their bits in an order-keeping form, sorted by radix.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> entries(n);
        for (std::size_t i = 0; i < n; ++i)
            entries[i] = {OrderedBits(numbers_[i]), std::uint32_t(i)};
        RadixSort(&entries);
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && entries[k - 1].first != entries[k].first)
                ++rank;
            (*ranks)[entries[k].second] = rank;
        }
    }
    return n ? std::size_t(rank) + 1 : 0;
}

bool SortKeys::exactOrder() const
{
    return kind_ != 0 || allWhole_;
}

int SortKeys::compare(std::uint32_t a, std::uint32_t b) const
{
    if (kind_ == 1)
        return CompareTexts(texts_[a], texts_[b]);
    const double x = numbers_[a];
    const double y = numbers_[b];
    if (kind_ == 0 && std::fabs(x - y) <= kNumberTolerance)
        return 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::vector<std::uint32_t> InsertionOrder(const SortKeys& keys)
{
    if (keys.exactOrder())
        return RankedInsertionOrder(keys);
    BlockArray array;
    const std::size_t n = keys.size();
    for (std::size_t row = 0; row < n; ++row) {
        const auto key = std::uint32_t(row);
        const std::size_t p =
            FindInsertPosition(array.size(), [&array](std::size_t i) { return array.at(i); }, key, keys);
        array.insert(p, key);
    }
    return array.flatten();
}

std::vector<std::uint32_t> InsertionOrderPlain(const SortKeys& keys)
{
    std::vector<std::uint32_t> array;
    const std::size_t n = keys.size();
    array.reserve(n);
    for (std::size_t row = 0; row < n; ++row) {
        const auto key = std::uint32_t(row);
        const std::size_t p =
            FindInsertPosition(array.size(), [&array](std::size_t i) { return array[i - 1]; }, key, keys);
        array.insert(array.begin() + std::ptrdiff_t(p - 1), key);
    }
    return array;
}

}  // namespace mx
