/*
 * Moves the current file by exchanging two stored sequence numbers and then the two rows on
 * screen, so the list need not be loaded again. Each button finds the current row, stops with a
 * message at the end of the list, and otherwise passes the row and its neighbour on to be swapped.
 * The list is held by a guarded pointer, so the handlers test it before use.
 */
#include "files/ui/position_window.h"

#include "common/session.h"
#include "files/list_layout_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "platform/ui/dialogs.h"

#include <QPushButton>

namespace mx {

PositionWindow::PositionWindow(FileListPane* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("PositionWindow"));
    setWindowTitle(QStringLiteral("调整位置"));
    setModal(false);
    resize(220, 64);
    向上超级按钮 = new QPushButton(QStringLiteral("向上移动"), this);
    向上超级按钮->setObjectName(QStringLiteral("向上超级按钮"));
    向上超级按钮->setGeometry(12, 16, 94, 30);
    向下超级按钮 = new QPushButton(QStringLiteral("向下移动"), this);
    向下超级按钮->setObjectName(QStringLiteral("向下超级按钮"));
    向下超级按钮->setGeometry(114, 16, 94, 30);
    connect(向上超级按钮, &QPushButton::clicked, this, &PositionWindow::向上超级按钮_clicked);
    connect(向下超级按钮, &QPushButton::clicked, this, &PositionWindow::向下超级按钮_clicked);
    // Without a current row there is nothing to move: the buttons wait.
    if (list) {
        connect(list, &FileListPane::currentRowChanged, this, &PositionWindow::currentRowChanged);
        // A full load ends without a current row and without telling so.
        connect(list->listModel(), &QAbstractItemModel::modelReset, this,
                [this] { currentRowChanged(list_ ? list_->currentRow() : -1); });
        // The signals report later changes, so the starting state of the buttons is set by hand.
        currentRowChanged(list->currentRow());
    }
}

void PositionWindow::currentRowChanged(int row)
{
    向上超级按钮->setEnabled(row >= 0);
    向下超级按钮->setEnabled(row >= 0);
}

void PositionWindow::向下超级按钮_clicked()
{
    if (!list_)
        return;
    const int r = list_->currentRow();
    if (r < 0)
        return;
    // With 5 rows the last index is 4, and row 4 has no neighbour below.
    if (r == list_->rowCountNow() - 1) {
        platform::MessageBox(QStringLiteral("已到最后!"), QStringLiteral("提示"));
        return;
    }
    swapWith(r, r + 1);
}

void PositionWindow::向上超级按钮_clicked()
{
    if (!list_)
        return;
    const int r = list_->currentRow();
    if (r < 0)
        return;
    if (r == 0) {
        platform::MessageBox(QStringLiteral("已到最前!"), QStringLiteral("提示"));
        return;
    }
    swapWith(r, r - 1);
}

// Both rows must exist and list_ must be set; the two button handlers see to that.
void PositionWindow::swapWith(int r, int other)
{
    const qint64 id1 = list_->rowId(r);
    const qint64 id2 = list_->rowId(other);
    // Both numbers are read before either is written. With 7 and 8 stored, id1 receives 8 and id2
    // receives 7.
    const qint64 x1 = ReadSequenceNumber(Db(), id1);
    const qint64 x2 = ReadSequenceNumber(Db(), id2);
    // The number in the message tells which of the two writes failed. The rows on screen are
    // exchanged only after both have succeeded.
    if (!StoreSequenceNumber(Db(), id1, x2)) {
        platform::MessageBox(QStringLiteral("调整失败! 01"), QStringLiteral("提示"));
        return;
    }
    if (!StoreSequenceNumber(Db(), id2, x1)) {
        platform::MessageBox(QStringLiteral("调整失败! 02"), QStringLiteral("提示"));
        return;
    }
    list_->listModel()->swapRows(r, other);
    // Row r is deselected and its neighbour, which now holds the file, selected.
    list_->setCurrentRow(other);
}

}  // namespace mx
