#include "viewers/ui/picture_list_window.h"

#include "files/ui/file_list_pane.h"
#include "viewers/ui/picture_browser_window.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace mx {

PictureListWindow::PictureListWindow(PictureBrowserWindow* browser) : QWidget(browser, Qt::Window), browser_(browser)
{
    setObjectName(QStringLiteral("PictureListWindow"));
    setWindowTitle(QStringLiteral("图片列表"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(200, browser->height());
    超级列表框1 = new QTreeWidget(this);
    超级列表框1->setObjectName(QStringLiteral("超级列表框1"));
    超级列表框1->setAccessibleName(windowTitle());
    超级列表框1->setRootIsDecorated(false);
    超级列表框1->setUniformRowHeights(true);
    超级列表框1->setSelectionMode(QAbstractItemView::SingleSelection);
    超级列表框1->setColumnCount(3);
    超级列表框1->setGeometry(rect());
    // A row picked in the list is shown at once.
    connect(超级列表框1, &QTreeWidget::itemClicked, browser, [browser] { browser->ShowCurrentPicture(); });
}

void PictureListWindow::AppendFileListRow(const FileListPane* fileList, int row)
{
    if (!fileList || row < 0 || row >= fileList->rowCountNow())
        return;
    if (超级列表框1->topLevelItemCount() == 0) {
        QStringList titles;
        for (int c = 0; c < 3; ++c)
            titles << fileList->columnTitle(c);
        超级列表框1->setHeaderLabels(titles);
    }
    auto* item = new QTreeWidgetItem(超级列表框1);
    for (int c = 0; c < 3; ++c)
        item->setText(c, fileList->cellText(row, c));
    item->setData(0, Qt::UserRole, fileList->rowId(row));
}

void PictureListWindow::AppendFileListRows(const FileListPane* fileList)
{
    if (!fileList)
        return;
    for (int row = 0; row < fileList->rowCountNow(); ++row)
        AppendFileListRow(fileList, row);
}

void PictureListWindow::PlaceBesideBrowser()
{
    const QRect b = browser_->frameGeometry();
    const int frameExtra = frameGeometry().height() - height();
    resize(width(), qMax(browser_->frameGeometry().height() - frameExtra, 1));
    move(b.left() - frameGeometry().width(), b.top());
}

void PictureListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    超级列表框1->setGeometry(rect());
}

}  // namespace mx
