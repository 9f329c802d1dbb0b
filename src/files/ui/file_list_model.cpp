/*
 * Serves a table view from rows held in memory and keeps the program responsive while a long list
 * is still being read. Rows arrive whole through assignRows() or in parts through readMore(),
 * which the idle timer, fetchMore(), findRow() and finishLoading() share. Inserting, removing,
 * swapping and reordering finish the loading first, so that positions refer to the full list. Sort
 * keys stay in fixed slots and keySlots_ leads from a row to its slot; a reordering moves slot
 * numbers, while a change of texts drops or replaces keys. Snippets, file types and icons are read
 * on demand and cached.
 */
#include "files/ui/file_list_model.h"

#include "platform/ui/shell.h"

#include <QPainter>
#include <QPolygon>
#include <QThreadPool>

#include <memory>
#include <numeric>
#include <thread>

#include <algorithm>
#include <utility>

namespace mx {

// --- pictures --------------------------------------------------------------------

QPixmap ListRowPicture()
{
    // A small sheet of paper with a folded corner and three lines of text.
    QPixmap pixmap(14, 15);
    // A new pixmap's contents are undefined until filled; without this the corners around the
    // sheet would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 110, 140));
    p.setBrush(QColor(250, 250, 246));
    p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(9, 0), QPoint(12, 3), QPoint(12, 14), QPoint(2, 14)}));
    p.drawLine(9, 0, 9, 3);
    p.drawLine(9, 3, 12, 3);
    p.setPen(QColor(120, 150, 190));
    for (int y = 6; y <= 12; y += 3)
        p.drawLine(4, y, 10, y);
    return pixmap;
}

QPixmap ListSortPicture(int index)
{
    // Picture 0 points up, picture 1 points down.
    QPixmap pixmap(8, 7);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 96, 96));
    // Every index other than 0 gives the picture that points down.
    if (index == 0)
        p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(8, 6), QPoint(0, 6)}));
    else
        p.drawPolygon(QPolygon({QPoint(0, 1), QPoint(8, 1), QPoint(4, 6)}));
    return pixmap;
}

// --- model -----------------------------------------------------------------------

namespace {

// Rows read per idle moment: some tens of milliseconds of work.
constexpr int kRowsPerPart = 20000;

// Snippets read at once: a screen of rows and some.
constexpr int kSnippetRows = 50;

// Lists from this many rows on are freed on a worker thread: giving back
// the buffers of a million rows takes tens of milliseconds that the next
// list (a keystroke of the quick filter) should not wait for.
constexpr int kRowsFreedApart = 20000;

// Takes the rows away from the caller and frees them, apart when large.
void FreeRows(FileListRows&& rows)
{
    // A short list is not moved from here: it stays in the caller's variable and is freed at the
    // end of that scope.
    if (rows.rowCount() < kRowsFreedApart)
        return;  // freed when the argument's owner goes
    auto held = std::make_shared<FileListRows>(std::move(rows));
    QThreadPool::globalInstance()->start([held]() mutable { held.reset(); });
}

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent)
{
    rowPicture_ = ListRowPicture();
    sortPictures_[0] = ListSortPicture(0);
    sortPictures_[1] = ListSortPicture(1);
    // A single shot with interval 0 fires once the waiting events are handled. Each shot reads one
    // part and starts the timer again only while more is to come, so input is handled between
    // parts.
    idle_.setSingleShot(true);
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, [this] {
        if (readMore(kRowsPerPart))
            idle_.start();
    });
}

// Rows already read stay whichever source is set; an empty source only ends the loading, and with
// it the idle reading.
void FileListModel::setRowSource(RowSource source)
{
    source_ = std::move(source);
    if (source_)
        idle_.start();
    else
        idle_.stop();
}

// Appends the next part; false once the source has given its last row.
bool FileListModel::readMore(int maxRows)
{
    if (!source_)
        return false;
    // The part is read straight into the rows, unannounced until it is
    // complete: rowCount() leaves it out until the insertion is announced,
    // so no row is copied on the way.
    const int first = rows_.rowCount();
    const bool more = source_(maxRows, &rows_);
    // The source is dropped before the rows are announced, so a view that asks canFetchMore()
    // during the insertion already gets the right answer. False can still come with rows added:
    // the last part.
    if (!more)
        setRowSource({});
    const int added = rows_.rowCount() - first;
    // The kept keys and slots cover only the rows read before this part.
    if (added > 0)
        dropSortKeys();
    if (added > 0) {
        // Views may ask rowCount() while the insertion is being announced and must still get the
        // old count then. With 100 rows present and 20000 read, it answers 100 until
        // beginInsertRows(100 to 20099) has returned, and 20100 afterwards.
        unannounced_ = added;
        beginInsertRows({}, first, first + added - 1);
        unannounced_ = 0;
        endInsertRows();
    }
    return more;
}

void FileListModel::finishLoading()
{
    while (readMore(kRowsPerPart)) {
    }
}

int FileListModel::findRow(qint64 id)
{
    int from = 0;
    for (;;) {
        for (int r = from; r < rows_.rowCount(); ++r) {
            if (rows_.id(r) == id)
                return r;
        }
        // The next pass starts at the first row not yet compared. The last part is still searched,
        // because loading() is asked only after a full pass.
        from = rows_.rowCount();
        if (!loading())
            return -1;
        readMore(kRowsPerPart);
    }
}

bool FileListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && loading();
}

void FileListModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        readMore(kRowsPerPart);
}

// Const for its callers, yet it may read the remaining rows and send their insertion signals.
// rowCount() gives the announced rows without reading more.
int FileListModel::rowCountNow() const
{
    const_cast<FileListModel*>(this)->finishLoading();
    return rows_.rowCount();
}

void FileListModel::setColumns(const QList<ListColumn>& columns)
{
    // Stopped first, so that no part made for the old columns is appended to the new, empty rows.
    setRowSource({});
    beginResetModel();
    columns_ = columns;
    snippetTitle_.clear();
    snippetSource_ = {};
    snippets_.clear();
    typeColumn_ = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == QLatin1String("lx"))
            typeColumn_ = c;
    }
    types_.clear();
    headerPictures_ = QList<int>(columns.size(), -1);
    dropSortKeys();
    FileListRows old = std::exchange(rows_, FileListRows(int(columns.size())));
    endResetModel();
    // The old rows are given up only after the reset has ended, when the views already work with
    // the new ones.
    FreeRows(std::move(old));
}

// Drops the row source even when the rows are refused, so a source for the remaining rows has to
// be set after this call. The snippet column does not count in the comparison of columns.
void FileListModel::assignRows(FileListRows&& rows)
{
    setRowSource({});
    if (rows.columnCount() != int(columns_.size()))
        return;
    beginResetModel();
    dropSortKeys();
    types_.clear();
    snippets_.clear();
    FileListRows old = std::exchange(rows_, std::move(rows));
    endResetModel();
    FreeRows(std::move(old));
}

void FileListModel::insertRow(int row, qint64 id, const QStringList& texts)
{
    finishLoading();
    // Clamped against the complete list: a position past the end appends, a negative one inserts
    // at the top.
    row = std::clamp(row, 0, rows_.rowCount());
    beginInsertRows({}, row, row);
    dropSortKeys();
    // A snippet kept under this id would otherwise be shown for the new row.
    snippets_.remove(id);
    rows_.insertRow(row, id, texts);
    endInsertRows();
}

bool FileListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    finishLoading();
    // Written as a subtraction so that row + count cannot overflow. With 5 rows and row 3, a count
    // of 2 passes and a count of 3 is refused.
    if (parent.isValid() || row < 0 || count < 1 || count > rows_.rowCount() - row)
        return false;
    beginRemoveRows({}, row, row + count - 1);
    dropSortKeys();
    rows_.removeRows(row, count);
    endRemoveRows();
    return true;
}

// Reaches only rows already read; a position beyond them is ignored. Columns without a text in the
// list become empty.
void FileListModel::setRowTexts(int row, const QStringList& texts)
{
    if (row < 0 || row >= rows_.rowCount() || columns_.isEmpty())
        return;
    snippets_.remove(rows_.id(row));
    for (int c = 0; c < columns_.size(); ++c)
        rows_.setCell(row, c, c < texts.size() ? QStringView(texts[c]) : QStringView());
    // The row keeps its place, so one new key per kept column, written to the row's slot, is
    // enough and the other keys hold.
    for (ColumnSortKeys& k : sortKeys_)
        k.keys[keySlots_[size_t(row)]] = MakeTextSortKey(rows_.text(row, k.column));
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void FileListModel::swapRows(int a, int b)
{
    finishLoading();
    const int n = rows_.rowCount();
    if (a < 0 || b < 0 || a >= n || b >= n || a == b)
        return;
    std::swap(rows_.ids_[size_t(a)], rows_.ids_[size_t(b)]);
    // The slot numbers change places and the keys stay put, which carries the keys of all kept
    // columns along at once.
    if (!keySlots_.empty())
        std::swap(keySlots_[size_t(a)], keySlots_[size_t(b)]);
    for (FileListRows::Column& c : rows_.columns_)
        std::swap(c.cells[size_t(a)], c.cells[size_t(b)]);
    const int last = columnCount() - 1;
    if (last >= 0) {
        emit dataChanged(index(a, 0), index(a, last));
        emit dataChanged(index(b, 0), index(b, last));
    }
}

// With order {2, 0, 1}, ids {10, 20, 30} become {30, 10, 20}. An order of the wrong length is
// ignored, but its entries are not checked. Views are told of changed data, not of moved rows, so
// their selection and current row stay at the same positions.
void FileListModel::reorderRows(const std::vector<std::uint32_t>& order)
{
    finishLoading();
    const size_t n = size_t(rows_.rowCount());
    if (order.size() != n || n == 0)
        return;
    // Every cell entry is read in the new order into one table, then the
    // table becomes the rows: each cell is written once.
    std::vector<qint64> ids(n);
    for (size_t k = 0; k < n; ++k)
        ids[k] = rows_.ids_[order[k]];
    rows_.ids_.swap(ids);
    FileListRows::Buffer<FileListRows::Cell> cells;
    cells.extend(n);
    for (FileListRows::Column& c : rows_.columns_) {
        for (size_t k = 0; k < n; ++k)
            cells[k] = c.cells[order[k]];
        // After the swap the scratch table holds this column's old cells, and the next column
        // overwrites them; one table serves all columns.
        c.cells.swap(cells);
    }
    if (!keySlots_.empty()) {
        std::vector<std::uint32_t> moved(n);
        for (size_t i = 0; i < n; ++i)
            moved[i] = keySlots_[order[i]];
        keySlots_.swap(moved);
    }
    if (!columns_.isEmpty())
        emit dataChanged(index(0, 0), index(int(n) - 1, columnCount() - 1));
}

namespace {

// work(from, to) over the parts of 0 ... n - 1, each part on a thread of
// its own (the first on the caller's); a short range on the caller's alone.
void InParallelParts(size_t n, const std::function<void(size_t, size_t)>& work)
{
    constexpr size_t kRowsPerThread = 50000;
    // hardware_concurrency() may return 0 when the number is unknown; the clamp makes that 1.
    const size_t most = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    const size_t threads = std::clamp<size_t>(n / kRowsPerThread, 1, most);
    if (threads == 1) {
        work(0, n);
        return;
    }
    // Rounded up so that the parts cover every row. 150001 rows on 3 threads give parts of 50001,
    // 50001 and 49999; the min() calls below cut the last one at n.
    const size_t part = (n + threads - 1) / threads;
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(work, std::min(n, t * part), std::min(n, (t + 1) * part));
    work(0, std::min(n, part));
    for (std::thread& w : workers)
        w.join();
}

}  // namespace

// The view returned points into sortKeys_ and keySlots_. Use it before the next call of this
// method or change of the rows, since either can move or drop the keys behind it.
FileListModel::TextSortKeysView FileListModel::textSortKeys(int column)
{
    // Enough for a column clicked again and for two others between.
    constexpr size_t kKeptColumns = 3;
    finishLoading();
    const size_t n = size_t(rows_.rowCount());
    TextSortKeysView view;
    view.rowSlots_ = &keySlots_;
    // No slots are valid after dropSortKeys(). New ones are numbered in the present row order, so
    // row r starts in slot r.
    if (keySlots_.size() != n) {
        sortKeys_.clear();
        keySlots_.resize(n);
        std::iota(keySlots_.begin(), keySlots_.end(), 0u);
    }
    for (size_t i = 0; i < sortKeys_.size(); ++i) {
        if (sortKeys_[i].column == column) {
            // The column moves to the end as the most recently used: columns {2, 5, 7} become {2,
            // 7, 5} when 5 is asked for. The erase below therefore drops the one unused longest.
            std::rotate(sortKeys_.begin() + std::ptrdiff_t(i), sortKeys_.begin() + std::ptrdiff_t(i) + 1, sortKeys_.end());
            view.keys_ = &sortKeys_.back().keys;
            return view;
        }
    }
    if (sortKeys_.size() >= kKeptColumns)
        sortKeys_.erase(sortKeys_.begin());
    ColumnSortKeys& made = sortKeys_.emplace_back();
    made.column = column;
    made.keys.resize(n);
    // The keys in slot order (the order the texts were read in when the
    // slots were given out, so mostly the order of the text buffer), each
    // part on a thread of its own: a key depends on its cell alone, and the
    // rows are only read meanwhile.
    std::vector<TextSortKey>& keys = made.keys;
    const FileListRows& rows = rows_;
    // The inverse of keySlots_: rows in slots {2, 0, 1} give the slots' rows as {1, 2, 0}. Each
    // thread then writes its own range of slots only.
    std::vector<std::uint32_t> rowOfSlot(n);
    for (size_t r = 0; r < n; ++r)
        rowOfSlot[keySlots_[r]] = std::uint32_t(r);
    InParallelParts(n, [&](size_t from, size_t to) {
        for (size_t s = from; s < to; ++s)
            keys[s] = MakeTextSortKey(rows.text(int(rowOfSlot[s]), column));
    });
    view.keys_ = &made.keys;
    return view;
}

qint64 FileListModel::rowId(int row) const
{
    return row >= 0 && row < rows_.rowCount() ? rows_.id(row) : 0;
}

// Sort keys come from the texts alone and stay valid. No signal is sent, so views are not told of
// the new id.
void FileListModel::setRowId(int row, qint64 id)
{
    if (row >= 0 && row < rows_.rowCount())
        rows_.ids_[size_t(row)] = id;
}

// The result does not own its characters; use it before the rows change. The snippet column yields
// an empty view here, and only cellText() reads it.
QStringView FileListModel::cellView(int row, int column) const
{
    if (row < 0 || row >= rows_.rowCount() || column < 0 || column >= columns_.size())
        return {};
    return rows_.text(row, column);
}

QString FileListModel::cellText(int row, int column) const
{
    if (column == snippetColumn() && row >= 0 && row < rows_.rowCount())
        return snippetAt(row);
    return cellView(row, column).toString();
}

void FileListModel::setSnippetColumn(const QString& title, SnippetSource source)
{
    const int column = int(columns_.size());
    const bool had = !snippetTitle_.isEmpty();
    // A title without a source, or a source without a title, counts as no column and takes an
    // existing one away.
    const bool has = !title.isEmpty() && source;
    // columnCount() follows snippetTitle_, so the begin call has to come before the title changes
    // and the end call after it. When the column merely gets another title or source, only its
    // header and cells are announced as changed.
    if (had && !has)
        beginRemoveColumns({}, column, column);
    if (!had && has)
        beginInsertColumns({}, column, column);
    snippetTitle_ = has ? title : QString();
    snippetSource_ = has ? std::move(source) : SnippetSource();
    snippets_.clear();
    if (had && !has)
        endRemoveColumns();
    else if (!had && has)
        endInsertColumns();
    else if (has) {
        emit headerDataChanged(Qt::Horizontal, column, column);
        if (rowCount() > 0)
            emit dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

QString FileListModel::snippetAt(int row) const
{
    const qint64 id = rows_.id(row);
    auto known = snippets_.constFind(id);
    if (known != snippets_.constEnd())
        return known.value();
    // Also the end for cellText(row, -1) without a snippet column, because snippetColumn() is -1
    // then.
    if (!snippetSource_)
        return {};
    QList<qint64> ids;
    // The row asked for is unknown here, so its id comes first in the batch. Known and repeated
    // ids are skipped and do not use up the 50 places.
    for (int r = row; r < rows_.rowCount() && ids.size() < kSnippetRows; ++r) {
        if (!snippets_.contains(rows_.id(r)) && !ids.contains(rows_.id(r)))
            ids.append(rows_.id(r));
    }
    const QHash<qint64, QString> read = snippetSource_(ids);
    // A file without a snippet is not asked for again.
    for (qint64 asked : ids)
        snippets_.insert(asked, read.value(asked));
    return snippets_.value(id);
}

int FileListModel::headerPicture(int column) const
{
    return column >= 0 && column < headerPictures_.size() ? headerPictures_[column] : -1;
}

void FileListModel::setHeaderPicture(int column, int picture)
{
    if (column < 0 || column >= headerPictures_.size() || headerPictures_[column] == picture)
        return;
    headerPictures_[column] = picture;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.rowCount() - unannounced_;
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size()) + (snippetTitle_.isEmpty() ? 0 : 1);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.rowCount())
        return {};
    // Must come before the check against columns_.size(): the snippet column's position equals
    // that size and would be turned away there.
    if (index.column() == snippetColumn()) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return snippetAt(index.row());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case IdRole:
            return rows_.id(index.row());
        default:
            return {};
        }
    }
    if (index.column() >= columns_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return rows_.text(index.row(), index.column()).toString();
    case Qt::TextAlignmentRole:
        return int(columns_[index.column()].alignment | Qt::AlignVCenter);
    case Qt::DecorationRole:
        return index.column() == 0 ? rowIcon(index.row()) : QVariant();
    case IdRole:
        return rows_.id(index.row());
    default:
        return {};
    }
}

// A shown type column comes first, then the type source with its answers kept by id; with neither,
// every row gets the plain sheet.
QVariant FileListModel::rowIcon(int row) const
{
    if (typeColumn_ < 0 && !typeSource_)
        return rowPicture_;
    QString type;
    if (typeColumn_ >= 0) {
        type = cellText(row, typeColumn_);
    } else {
        const qint64 id = rows_.id(row);
        auto it = types_.find(id);
        if (it == types_.end())
            it = types_.insert(id, typeSource_(id));
        type = it.value();
    }
    // Keyed in lower case, so "PDF" and "pdf" share one picture and the icon is fetched once per
    // type.
    auto picture = typePictures_.find(type.toLower());
    if (picture == typePictures_.end())
        picture = typePictures_.insert(type.toLower(), platform::TypeIcon(type).pixmap(16, 16));
    return picture.value();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == snippetColumn()) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return snippetTitle_;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return columns_[section].title;
    case Qt::TextAlignmentRole:
        return int(columns_[section].alignment | Qt::AlignVCenter);
    case Qt::DecorationRole: {
        const int picture = headerPictures_[section];
        // The stored picture number is used as an array index only when it is 0 or 1; -1 and other
        // values show no picture.
        return picture == 0 || picture == 1 ? QVariant(sortPictures_[picture]) : QVariant();
    }
    default:
        return {};
    }
}

}  // namespace mx
