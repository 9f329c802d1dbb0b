// RefreshFileList: the shown list read again for changes made elsewhere,
// with what the operator looks at kept in place.
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>

namespace mx {

namespace {

// The neighbours on either side of the current row that may take its place.
constexpr int kNeighbours = 50;

}  // namespace

void RefreshFileList(FileListPane* list)
{
    if (!list || !list->shownList().shown)
        return;
    FileListModel* model = list->listModel();
    QItemSelectionModel* selection = list->selectionModel();

    // Before: the current row and its neighbours, nearest first; the
    // selected rows; the rows in view.
    const int current = list->currentRow();
    QList<qint64> candidates;
    if (current >= 0) {
        candidates.append(model->rowId(current));
        for (int d = 1; d <= kNeighbours; ++d) {
            if (current + d < model->rowCount())
                candidates.append(model->rowId(current + d));
            if (current - d >= 0)
                candidates.append(model->rowId(current - d));
        }
    }
    const bool currentSelected = current >= 0 && selection->isRowSelected(current, {});
    QSet<qint64> selected;
    for (const QModelIndex& index : selection->selectedRows())
        selected.insert(model->rowId(index.row()));
    const int top = list->rowAt(0);
    int bottom = list->rowAt(list->viewport()->height() - 1);
    if (bottom < 0)
        bottom = model->rowCount() - 1;
    const qint64 topId = top >= 0 ? model->rowId(top) : 0;
    const int offset = current >= top && current <= bottom && top >= 0 ? current - top : -1;
    const int across = list->horizontalScrollBar()->value();

    const ShownList shown = list->shownList();
    if (!FillFileList(list, shown.table, shown.condition, false))
        return;  // the rows shown stay
    if (shown.sortColumn >= 0)
        OrderListByColumn(list, shown.sortColumn, shown.sortKind, shown.sortAscending);

    // After: the same file current, or the nearest one still listed.
    int row = -1;
    for (qsizetype i = 0; i < candidates.size() && row < 0; ++i) {
        row = model->findRow(candidates[i]);
        if (row >= 0 && i > 0 && currentSelected)
            selected.insert(candidates[i]);
    }
    if (row < 0 && current >= 0 && model->rowCountNow() > 0) {
        row = qMin(current, model->rowCount() - 1);
        if (currentSelected)
            selected.insert(model->rowId(row));
    }
    if (row >= 0)
        list->setCurrentRow(row);

    // The selected files, wherever they are now.
    QItemSelection rows;
    if (!selected.isEmpty()) {
        if (selected.size() > 1 || !selected.contains(model->rowId(row)))
            model->finishLoading();
        const int last = model->columnCount() - 1;
        int start = -1;
        for (int r = 0; r <= model->rowCount(); ++r) {
            const bool in = r < model->rowCount() && selected.contains(model->rowId(r));
            if (in && start < 0)
                start = r;
            if (!in && start >= 0) {
                rows.select(model->index(start, 0), model->index(r - 1, last));
                start = -1;
            }
        }
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // The rows in view: the current one as far from the top as before, or
    // else the same first row.
    int first = -1;
    if (row >= 0 && offset >= 0)
        first = qMax(0, row - offset);
    else if (topId != 0)
        first = model->findRow(topId);
    if (first >= 0)
        list->scrollTo(model->index(first, 0), QAbstractItemView::PositionAtTop);
    list->horizontalScrollBar()->setValue(across);
}

}  // namespace mx
