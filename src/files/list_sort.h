#pragma once
// The order of a header-click sort of the file list. Each row's key is
// inserted into an ascending array at the position FindInsertPosition
// gives; the order the insertions build, equal keys included, is the order
// shown. The same order is built without moving a growing array: where
// equal keys are equal values, each insert position follows from how many
// keys so far are below and equal to it (counted by rank), and the final
// order is put together from the positions; where equality is a tolerance,
// the array is kept in blocks of a few hundred entries, so that an insert
// moves one block. Both stay near n log n.

#include <QStringView>

#include <cstdint>
#include <vector>

namespace mx {

// The precomputed sort key of one text of kind 1: where its trimmed part
// lies (TrimBlanks) and its first twelve code units in three keys of four,
// in the order of the characters' codes. Taken once per cell and kept with
// the rows (FileListModel), so that a sort reads neither the texts' blanks
// nor their first units again.
struct TextSortKey {
    std::uint64_t key[3] = {0, 0, 0};
    std::uint32_t trimFrom = 0;  // in the cell's text
    std::uint32_t trimSize = 0;
};
TextSortKey MakeTextSortKey(QStringView text);

// The keys of one column, compared by kind: 0 numbers (a text that is no
// number counts as 0; numbers at most 0.0000001 apart are equal), 1 texts
// (case-sensitive, in the order of their characters' codes), 2 dates (the
// text read as a date); any other kind is taken as 1.
class SortKeys {
public:
    explicit SortKeys(int kind);
    int kind() const { return kind_; }

    // Adds the key of the next row: the text without its leading and
    // trailing blanks (ASCII and full-width). The view must outlive the keys.
    void add(QStringView text);
    // The same for kind 1 with the text's key taken before (MakeTextSortKey
    // of the same text).
    void add(QStringView text, const TextSortKey& key);
    void reserve(std::size_t rows);
    std::size_t size() const { return kind_ == 1 ? texts_.size() : numbers_.size(); }

    // < 0, 0 or > 0 as key a is below, equal to or above key b.
    int compare(std::uint32_t a, std::uint32_t b) const;
    // True when equal keys are the same value (texts, dates, whole
    // numbers), so that the keys inserted so far stay strictly in order.
    bool exactOrder() const;
    // The dense rank of every key (equal keys share one, a lower key has a
    // lower one); for exact orders only. Returns the number of ranks.
    std::size_t ranks(std::vector<std::uint32_t>* ranks) const;

private:
    int kind_;
    bool allWhole_ = true;
    std::vector<QStringView> texts_;  // trimmed
    std::vector<TextSortKey> textKeys_;
    std::vector<double> numbers_;
};

// Leading and trailing blanks (" " and "　") removed.
QStringView TrimBlanks(QStringView text);

// The 1-based position at which key goes into the ascending array of n
// keys, at(i) giving the key at 1-based position i:
// n = 0: 1; key >= keys[n]: n + 1; key <= keys[1]: 1; else a binary
// search that stops on an equal key and answers the position after it.
template <class At>
std::size_t FindInsertPosition(std::size_t n, At at, std::uint32_t key, const SortKeys& keys)
{
    if (n == 0)
        return 1;
    if (keys.compare(key, at(n)) >= 0)
        return n + 1;
    if (keys.compare(key, at(1)) <= 0)
        return 1;
    std::size_t lo = 1;
    std::size_t hi = n;
    while (lo < hi - 1) {
        const std::size_t mid = (lo + hi) / 2;
        const int c = keys.compare(key, at(mid));
        if (c == 0) {
            lo = mid;
            break;
        }
        if (c < 0)
            hi = mid;
        else
            lo = mid;
    }
    return lo + 1;
}

// The rows in the order the insertions build (row indices, ascending),
// kept in blocks.
std::vector<std::uint32_t> InsertionOrder(const SortKeys& keys);

// The same order built in one plain array: every insert moves the tail.
// Quadratic; kept as the reference the block order is checked against.
std::vector<std::uint32_t> InsertionOrderPlain(const SortKeys& keys);

}  // namespace mx
