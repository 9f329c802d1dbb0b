#pragma once
// The rows of the file list `文件超级列表框`, kept column by column: each
// column holds its cell texts in one UTF-16 buffer and a (offset, length)
// entry per row, so 100,000 rows cost a few allocations instead of one per
// cell. Rows are built in a FileListRows first and handed to the model in
// one assignment.

#include <QAbstractTableModel>
#include <QPixmap>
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

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The item data (wj.id) of a row.
    static constexpr int IdRole = Qt::UserRole;

    explicit FileListModel(QObject* parent = nullptr);

    // Replaces the columns; every row goes.
    void setColumns(const QList<ListColumn>& columns);
    const QList<ListColumn>& columns() const { return columns_; }

    // Replaces every row by the rows built (one reset of the model). Rows
    // whose column count differs from the model's are refused.
    void assignRows(FileListRows&& rows);
    // A row at position row with its item data and texts (one per column).
    void insertRow(int row, qint64 id, const QStringList& texts);
    // New texts for every cell of a row.
    void setRowTexts(int row, const QStringList& texts);
    // Rows a and b exchange their texts and item data.
    void swapRows(int a, int b);
    // Row k receives the texts and item data row order[k] had (order is a
    // permutation of the rows).
    void reorderRows(const std::vector<std::uint32_t>& order);
    // Takes count rows out from row on (the rows below move up). The view
    // keeps its place, its selection of the other rows and its current row
    // when that stays; no row is copied.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    qint64 rowId(int row) const;
    void setRowId(int row, qint64 id);
    QString cellText(int row, int column) const;
    QStringView cellView(int row, int column) const;
    int rowCountNow() const { return rows_.rowCount(); }
    qint64 memoryBytes() const { return rows_.memoryBytes(); }

    // The header picture of a column: -1 none, 0 or 1 (the two sort pictures).
    int headerPicture(int column) const;
    void setHeaderPicture(int column, int picture);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ListColumn> columns_;
    QList<int> headerPictures_;
    FileListRows rows_;
    QPixmap rowPicture_;
    QPixmap sortPictures_[2];
};

// The picture of every row (14 x 15) and the two header sort pictures (8 x 7).
QPixmap ListRowPicture();
QPixmap ListSortPicture(int index);

}  // namespace mx
