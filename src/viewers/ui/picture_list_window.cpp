/*
 * Fills a three-column tree with rows copied from the main file list and gives the rows in view
 * their icons. Column 0 keeps the file id under Qt::UserRole; ShowThumbnails asks Thumbnails by
 * that id, and the made signal finds the row again by it. Scrolling, resizing and
 * AppendFileListRows lead to ShowThumbnails, while AppendFileListRow leaves that call to its
 * caller.
 */
#include "viewers/ui/picture_list_window.h"

#include "files/ui/file_list_pane.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/thumbnails.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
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
    超级列表框1->setIconSize(QSize(32, 32));
    // A row picked in the list is shown at once.
    connect(超级列表框1, &QTreeWidget::itemClicked, browser, [browser] { browser->ShowCurrentPicture(); });
    // Thumbnails for the rows in view, as they scroll in and as they are made.
    connect(超级列表框1->verticalScrollBar(), &QScrollBar::valueChanged, this, &PictureListWindow::ShowThumbnails);
    // A picture that was not ready when ShowThumbnails asked arrives here later. The loop goes on
    // after a match because the same file can be appended twice, and both rows need the icon.
    connect(&Thumbnails::instance(), &Thumbnails::made, this, [this](qint64 id, const QPixmap& picture) {
        for (int i = 0; i < 超级列表框1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = 超级列表框1->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toLongLong() == id)
                item->setIcon(0, QIcon(picture));
        }
    });
}

void PictureListWindow::ShowThumbnails()
{
    const int count = 超级列表框1->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem* top = 超级列表框1->itemAt(0, 0);
    const int first = top ? 超级列表框1->indexOfTopLevelItem(top) : 0;
    // Uniform row heights let one row stand for all; the floor of 1 keeps the division below from
    // dividing by zero.
    const int rowHeight = qMax(1, 超级列表框1->visualItemRect(超级列表框1->topLevelItem(first)).height());
    // The extra row covers one cut off at the bottom: first 10, viewport 300 and row height 34
    // give 10 + 8 + 1 = 19.
    const int last = qMin(count - 1, first + 超级列表框1->viewport()->height() / rowHeight + 1);
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem* item = 超级列表框1->topLevelItem(i);
        if (!item->icon(0).isNull())
            continue;
        const QPixmap picture = Thumbnails::instance().ForRow(item->data(0, Qt::UserRole).toLongLong());
        if (!picture.isNull())
            item->setIcon(0, QIcon(picture));
    }
}

void PictureListWindow::AppendFileListRow(const FileListPane* fileList, int row)
{
    if (!fileList || row < 0 || row >= fileList->rowCountNow())
        return;
    // The titles come with the first row; later appends leave them alone.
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
    ShowThumbnails();
}

void PictureListWindow::PlaceBesideBrowser()
{
    const QRect b = browser_->frameGeometry();
    const int frameExtra = frameGeometry().height() - height();
    // resize() counts without the window frame, so the frame's share is taken off: a browser 630
    // high and a frame of 30 give 600.
    resize(width(), qMax(browser_->frameGeometry().height() - frameExtra, 1));
    move(b.left() - frameGeometry().width(), b.top());
}

void PictureListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The tree is in no layout, so it has to follow the window's size here.
    超级列表框1->setGeometry(rect());
    ShowThumbnails();
}

}  // namespace mx
