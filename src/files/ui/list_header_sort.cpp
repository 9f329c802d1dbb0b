// SortListByColumn: the view-only sort of the file list on a header click.
#include "files/list_sort.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "platform/ui/ui_helpers.h"

#include <algorithm>

namespace mx {

void SortListByColumn(FileListPane* list, int column, int kind, bool ascending)
{
    if (!list)
        return;
    FileListModel* model = list->listModel();
    if (column < 0 || column >= model->columnCount())
        return;
    platform::WaitCursor wait;
    // 1. The header pictures: only the sorted column shows one, alternating
    // between the two pictures on repeated clicks.
    const int before = model->headerPicture(column);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (c != column)
            model->setHeaderPicture(c, -1);
    }
    model->setHeaderPicture(column, before == 1 || before == -1 ? 0 : 1);
    OrderListByColumn(list, column, kind, ascending);
    ShownList& shown = list->shownList();
    shown.sortColumn = column;
    shown.sortKind = kind;
    shown.sortAscending = ascending;
}

void OrderListByColumn(FileListPane* list, int column, int kind, bool ascending)
{
    FileListModel* model = list->listModel();
    if (column < 0 || column >= model->columnCount())
        return;
    platform::WaitCursor wait;
    // 3. The marker: the item data of the current row (never 0).
    const int current = list->currentRow();
    qint64 marker = 0;
    if (current >= 0) {
        if (model->rowId(current) == 0)
            model->setRowId(current, 1);
        marker = model->rowId(current);
    }

    // 4. Every row's trimmed key inserted at its FindInsertPosition.
    const int rows = model->rowCountNow();
    SortKeys keys(kind);
    keys.reserve(size_t(rows));
    if (keys.kind() == 1) {
        const FileListModel::TextSortKeysView taken = model->textSortKeys(column);
        for (int r = 0; r < rows; ++r)
            keys.add(model->cellView(r, column), taken[size_t(r)]);
    } else {
        for (int r = 0; r < rows; ++r)
            keys.add(model->cellView(r, column));
    }
    std::vector<std::uint32_t> order = InsertionOrder(keys);
    // 5. Ascending as built, or its reverse; each cell written once.
    if (!ascending)
        std::reverse(order.begin(), order.end());
    model->reorderRows(order);

    // 6. The file that was current stays current and in view.
    if (current >= 0) {
        for (int r = 0; r < rows; ++r) {
            if (model->rowId(r) == marker) {
                list->setCurrentRow(r);
                break;
            }
        }
    }
}

}  // namespace mx
