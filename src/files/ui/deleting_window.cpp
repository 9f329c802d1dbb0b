/*
 * Shows the progress of a run of steps; the caller sets the maximum, then reports each count
 * reached.
 */
#include "files/ui/deleting_window.h"

#include <QProgressBar>

namespace mx {

DeletingWindow::DeletingWindow(QWidget* owner) : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("DeletingWindow"));
    setWindowTitle(QStringLiteral("正在删除文件..."));
    setFixedSize(573, 67);
    setAttribute(Qt::WA_ShowWithoutActivating);
    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setGeometry(8, 20, 557, 24);
    进度条1->setRange(0, 1);
    进度条1->setValue(0);
}

void DeletingWindow::SetMaximum(int maximum)
{
    // At least 1, because a QProgressBar with the range 0 to 0 shows a busy indicator instead.
    进度条1->setRange(0, qMax(maximum, 1));
}

void DeletingWindow::SetDone(int done)
{
    进度条1->setValue(done);
    if (isVisible())
        repaint();
}

}  // namespace mx
