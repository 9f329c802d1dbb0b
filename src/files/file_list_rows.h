#pragma once
// The rows of the file list, kept column by column: each column holds its
// cell texts in one UTF-16 buffer and a (offset, length) entry per row, so
// 100,000 rows cost a few allocations instead of one per cell. No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace mx {

// One column of the list: the field it shows, its title, width and alignment.
struct ListColumn {
    QString field;  // zdm
    QString title;  // btm
    int width = 0;  // lk, pixels
    Qt::Alignment alignment = Qt::AlignHCenter;
};

class FileListRows {
public:
    explicit FileListRows(int columnCount = 0);

    int columnCount() const { return int(columns_.size()); }
    int rowCount() const { return int(ids_.size()); }
    void reserve(int rows);

    // Starts a row with its item data; its cells are then appended column by
    // column, from the first.
    void beginRow(qint64 id) { ids_.push_back(id); }
    void appendCell(int column, QStringView text);
    void appendCell(int column, qint64 number);
    // A text given as UTF-8 bytes, decoded straight into the column's buffer.
    void appendCellUtf8(int column, const char* utf8, qsizetype size);

    qint64 id(int row) const { return ids_[size_t(row)]; }
    QStringView text(int row, int column) const;

    // The bytes the rows hold (buffers and entries, as allocated).
    qint64 memoryBytes() const;

private:
    friend class FileListModel;
    struct Cell {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // Blocks of the buffers below: a large one is mapped on its own, so
    // that growing it moves its pages instead of copying them. GrowBlock
    // keeps the first used bytes and throws std::bad_alloc when no memory
    // is left.
    static void* GrowBlock(void* block, size_t usedBytes, size_t bytes, size_t newBytes);
    static void FreeBlock(void* block, size_t bytes);
    // A growable array of plain values; new room is not cleared before it
    // is written.
    template <typename T>
    class Buffer {
        static_assert(std::is_trivially_copyable_v<T>);

    public:
        Buffer() = default;
        Buffer(const Buffer& other) { append(other.data_, other.size_); }
        Buffer(Buffer&& other) noexcept { swap(other); }
        Buffer& operator=(Buffer other) noexcept
        {
            swap(other);
            return *this;
        }
        ~Buffer() { FreeBlock(data_, capacity_ * sizeof(T)); }
        void swap(Buffer& other) noexcept
        {
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }

        size_t size() const { return size_; }
        size_t capacity() const { return capacity_; }
        T* data() { return data_; }
        const T* data() const { return data_; }
        T& operator[](size_t i) { return data_[i]; }
        const T& operator[](size_t i) const { return data_[i]; }

        void reserve(size_t n)
        {
            if (n <= capacity_)
                return;
            data_ = static_cast<T*>(GrowBlock(data_, size_ * sizeof(T), capacity_ * sizeof(T), n * sizeof(T)));
            capacity_ = n;
        }
        // n more values at the end, left for the caller to write.
        T* extend(size_t n)
        {
            if (size_ + n > capacity_)
                reserve(std::max(size_ + n, capacity_ + capacity_ / 2 + 16));
            T* at = data_ + size_;
            size_ += n;
            return at;
        }
        void shrinkTo(size_t n) { size_ = std::min(n, size_); }
        void push_back(const T& value) { *extend(1) = value; }
        void append(const T* values, size_t n)
        {
            if (n)
                std::memcpy(static_cast<void*>(extend(n)), values, n * sizeof(T));
        }
        void insert(size_t at, const T& value)
        {
            extend(1);
            std::memmove(static_cast<void*>(data_ + at + 1), data_ + at, (size_ - 1 - at) * sizeof(T));
            data_[at] = value;
        }
        void erase(size_t from, size_t to)
        {
            if (to <= from)
                return;
            std::memmove(static_cast<void*>(data_ + from), data_ + to, (size_ - to) * sizeof(T));
            size_ -= to - from;
        }

    private:
        T* data_ = nullptr;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };
    struct Column {
        Buffer<char16_t> text;
        Buffer<Cell> cells;
    };
    void setCell(int row, int column, QStringView text);
    void insertRow(int row, qint64 id, const QStringList& texts);
    void removeRows(int row, int count);

    std::vector<Column> columns_;
    std::vector<qint64> ids_;
};

}  // namespace mx
