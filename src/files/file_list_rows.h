#pragma once
// The rows of the file list, kept column by column: each column holds its
// cell texts in one UTF-16 buffer and a (offset, length) entry per row, so
// 100,000 rows cost a few allocations instead of one per cell. No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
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
    // The rows of more appended after these (the same column count).
    void appendRows(FileListRows&& more);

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
    struct Column {
        std::vector<char16_t> text;
        std::vector<Cell> cells;
    };
    void setCell(int row, int column, QStringView text);
    void insertRow(int row, qint64 id, const QStringList& texts);
    void removeRows(int row, int count);

    std::vector<Column> columns_;
    std::vector<qint64> ids_;
};

}  // namespace mx
