#pragma once
// The model of the file list `文件超级列表框` over its rows (files/file_list_rows.h):
// rows are built in a FileListRows first and handed to the model in one
// assignment. A long list gives its first rows that way and the rest through
// a row source, read a part at a time while the program is idle and as the
// view scrolls to the end; whatever needs every row (rowCountNow, the
// changes of rows) reads the rest first.

#include "files/file_list_rows.h"
#include "files/list_sort.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace mx {

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The item data (wj.id) of a row.
    static constexpr int IdRole = Qt::UserRole;

    explicit FileListModel(QObject* parent = nullptr);

    // Where the type of a row's file comes from for its icon when no shown
    // column holds it (the pane reads it by id); unset: the plain sheet.
    using TypeSource = std::function<QString(qint64 id)>;
    void setTypeSource(TypeSource source) { typeSource_ = std::move(source); }

    // Replaces the columns; every row goes, and the snippet column.
    void setColumns(const QList<ListColumn>& columns);
    const QList<ListColumn>& columns() const { return columns_; }
    // The columns of lbsz the rows hold (the snippet column is not one).
    int storedColumnCount() const { return int(columns_.size()); }

    // The snippet column: one more column after the stored ones whose cells
    // are the snippets of the list's content terms, read by id only for the
    // rows shown or read (a screen at a time from the first row asked for)
    // and kept until the rows are replaced. An empty title: no such column.
    using SnippetSource = std::function<QHash<qint64, QString>(const QList<qint64>& ids)>;
    void setSnippetColumn(const QString& title, SnippetSource source);
    // The snippet column's position; -1 when there is none.
    int snippetColumn() const { return snippetTitle_.isEmpty() ? -1 : int(columns_.size()); }

    // Replaces every row by the rows built (one reset of the model). Rows
    // whose column count differs from the model's are refused.
    void assignRows(FileListRows&& rows);
    // Appends up to maxRows rows to rows; false once no row is left.
    using RowSource = std::function<bool(int maxRows, FileListRows* rows)>;
    // The rows after those assigned come from source (until the next
    // assignment or change of columns, which drops it).
    void setRowSource(RowSource source);
    bool loading() const { return bool(source_); }
    // Reads every row still to come.
    void finishLoading();
    // The row whose item data is id, the rows still to come read a part at
    // a time until it is among them; -1 when no row has it.
    int findRow(qint64 id);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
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

    // The sort keys of a column's texts (MakeTextSortKey of every cell),
    // taken on the first sort by the column (in parallel parts) and kept
    // while the rows are only reordered; the keys of the last few columns
    // sorted are kept. A key stays in its slot when the rows move: a
    // reordering moves the rows' slot numbers only, not every kept key.
    class TextSortKeysView {
    public:
        const TextSortKey& operator[](size_t row) const { return (*keys_)[(*rowSlots_)[row]]; }

    private:
        friend class FileListModel;
        const std::vector<TextSortKey>* keys_ = nullptr;
        const std::vector<std::uint32_t>* rowSlots_ = nullptr;
    };
    TextSortKeysView textSortKeys(int column);

    qint64 rowId(int row) const;
    void setRowId(int row, qint64 id);
    QString cellText(int row, int column) const;
    QStringView cellView(int row, int column) const;
    // Every row of the list (the rest read first when it is still loading).
    int rowCountNow() const;
    qint64 memoryBytes() const { return rows_.memoryBytes(); }

    // The header picture of a column: -1 none, 0 or 1 (the two sort pictures).
    int headerPicture(int column) const;
    void setHeaderPicture(int column, int picture);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool readMore(int maxRows);
    // The icon of the row's type in the first column.
    QVariant rowIcon(int row) const;
    // The snippet of a row, read with those of the rows after it when it is
    // not known yet.
    QString snippetAt(int row) const;

    // The rows changed otherwise than by a reordering: no key holds.
    void dropSortKeys()
    {
        sortKeys_.clear();
        keySlots_.clear();
    }

    struct ColumnSortKeys {
        int column = -1;
        std::vector<TextSortKey> keys;
    };
    std::vector<ColumnSortKeys> sortKeys_;  // the most recently used last, each by slot
    std::vector<std::uint32_t> keySlots_;   // per row: its keys' slot (empty: no keys kept)

    RowSource source_;
    QTimer idle_;  // reads the next part when the program has nothing else to do
    QList<ListColumn> columns_;
    QList<int> headerPictures_;
    FileListRows rows_;
    int unannounced_ = 0;  // rows read in but not yet announced to the views
    QPixmap rowPicture_;
    QPixmap sortPictures_[2];
    TypeSource typeSource_;
    int typeColumn_ = -1;                  // the shown column of lx, -1 when none
    mutable QHash<qint64, QString> types_;  // the types read by id, until the next reset
    mutable QHash<QString, QPixmap> typePictures_;
    QString snippetTitle_;
    SnippetSource snippetSource_;
    mutable QHash<qint64, QString> snippets_;  // read by id, until the rows are replaced
};

// The picture of every row (14 x 15) and the two header sort pictures (8 x 7).
QPixmap ListRowPicture();
QPixmap ListSortPicture(int index);

}  // namespace mx
