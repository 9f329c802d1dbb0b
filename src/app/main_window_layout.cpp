// MainWindow's layout: the resize rule, the two display modes and the
// horizontal splitter. Sizes are clamped at zero so that no pane gets a
// negative size at extreme window or splitter positions.
#include "app/main_window.h"

#include "app/splitter.h"
#include "common/session.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/quick_filter_bar.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/click_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <algorithm>

namespace mx {

namespace {

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// Places the quick-filter text box and check box inside their bar.
void placeFilterUnits(QuickFilterBar* bar)
{
    QLineEdit* text = bar->textBox();
    QCheckBox* check = bar->checkBox();
    const int checkWidth = check->width();
    // The text box fills the space up to the check box, which sits 8 pixels from the bar's right
    // end. In a bar 800 wide with the text at 200 and a check box of 100, the text gets 492 and
    // the check box moves to 692, where the text ends.
    text->resize(std::max(0, bar->width() - text->x() - checkWidth - 8), text->height());
    check->move(std::max(0, bar->width() - checkWidth - 8), check->y());
}

// The remark box reaches down to 8 pixels above the record panel's bottom.
void fitRemarkBox(RecordPanel* panel)
{
    if (QWidget* remark = panel->remarkBox())
        place(remark, remark->x(), remark->y(), remark->width(), panel->height() - remark->y() - 8);
    if (QWidget* text = panel->contentTextBox())
        place(text, text->x(), text->y(), text->width(), panel->height() - text->y() - 8);
}

}  // namespace

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int W = client_->width();
    const int H = client_->height();
    // The order matters: the strip hangs below the banner, and ApplyDisplayMode then reads the
    // strip's bottom and the status bar's height to place the panes.
    place(图片框1, 0, 0, W, 图片框1->height());
    place(图片框2, 0, 图片框1->y() + 图片框1->height(), W, 图片框2->height());
    place(状态条1, 0, H - 状态条1->height(), W, 状态条1->height());
    ApplyDisplayMode();
    layoutBanner();
    // The file list reaches down to the status bar, so the progress bar lies over its last 8
    // pixels instead of taking space from it.
    place(进度条1, 0, 状态条1->y() - 8, W, 8);
}

void MainWindow::layoutBanner()
{
    const int W = client_->width();
    int left = W;
    // Runs from right to left, each label placed from the one after it. With a width of 1024 and
    // labels 32 wide, the last stands at 984 and the one before it at 940.
    for (int i = int(workspace_.toolbar.size()) - 1; i >= 0; --i) {
        platform::ClickLabel* label = workspace_.toolbar[i];
        left = (i == int(workspace_.toolbar.size()) - 1) ? W - label->width() - 8 : left - label->width() - 12;
        label->move(left, (图片框1->height() - label->height()) / 2 + 4);
    }
}

void MainWindow::ApplyDisplayMode()
{
    const int W = client_->width();
    const int H = client_->height();
    const int T = 图片框2->y() + 图片框2->height() + 2;
    const int panelWidth = 外形框1->width();
    // The record panel keeps its width and the tree takes half of the rest: 1024 less 640 gives
    // 192. The icon view gets the other half, less the two vertical splitters.
    const int treeWidth = std::max(0, (W - panelWidth) / 2);
    QLabel* picture = 图标超级列表框->pictureBox();
    auto placePicture = [&] {
        place(picture, 图标超级列表框->x() + 图标超级列表框->width() - 40,
              图标超级列表框->y() + 图标超级列表框->height() - 40, 32, 32);
    };
    if (session().DisplayMode == 1) {
        右竖分隔条->setVisible(true);
        // The top row goes back to 232 at each call in this mode, whatever height a splitter move
        // gave it. The tree is placed first, since the rest of the row takes its height from it.
        place(树型框1, 0, T, treeWidth, 232);
        const int treeHeight = 树型框1->height();
        place(左竖分隔条, treeWidth, T, 左竖分隔条->width(), treeHeight);
        place(外形框1, 左竖分隔条->x() + 左竖分隔条->width(), T, panelWidth, treeHeight);
        // The panel may come back from a splitter move: its remark box follows.
        fitRemarkBox(外形框1);
        place(横分隔条, 0, T + treeHeight, W, 横分隔条->height());
        place(右竖分隔条, 外形框1->x() + 外形框1->width(), T, 右竖分隔条->width(), treeHeight);
        place(图标超级列表框, 右竖分隔条->x() + 右竖分隔条->width(), T,
              W - treeWidth - 左竖分隔条->width() - panelWidth - 右竖分隔条->width(), treeHeight);
        placePicture();
        place(外形框2, 0, 横分隔条->y() + 横分隔条->height(), W, 外形框2->height());
        placeFilterUnits(外形框2);
        // The height is what remains above the status bar. With H 700, the panel at 74 and 232
        // high, and 6, 24 and 20 for splitter, filter bar and status bar, the list starts at 336
        // and gets 344, ending at 680.
        place(文件超级列表框, 0, 外形框2->y() + 外形框2->height(), W,
              H - 外形框1->y() - 外形框1->height() - 横分隔条->height() - 状态条1->height() - 外形框2->height());
    } else if (session().DisplayMode == 2) {
        // In mode 2 the tree runs down to the status bar and the other panes stack to its right.
        // The record panel keeps its present height, so a splitter move survives a resize here.
        place(树型框1, 0, T, treeWidth, H - T - 状态条1->height());
        const int treeHeight = 树型框1->height();
        place(左竖分隔条, treeWidth, T, 左竖分隔条->width(), treeHeight);
        place(外形框1, 左竖分隔条->x() + 左竖分隔条->width(), T, panelWidth, 外形框1->height());
        place(横分隔条, treeWidth, 外形框1->y() + 外形框1->height(), W - treeWidth, 横分隔条->height());
        place(右竖分隔条, 外形框1->x() + 外形框1->width(), T, 右竖分隔条->width(), 外形框1->height());
        place(图标超级列表框, 右竖分隔条->x() + 右竖分隔条->width(), T,
              W - treeWidth - 左竖分隔条->width() - panelWidth - 右竖分隔条->width(), 外形框1->height());
        placePicture();
        const int rightLeft = 左竖分隔条->x() + 左竖分隔条->width();
        place(外形框2, rightLeft, 横分隔条->y() + 横分隔条->height(), W - treeWidth - 左竖分隔条->width(),
              外形框2->height());
        placeFilterUnits(外形框2);
        // The splitter's own height is taken off as in mode 1, so that the
        // list ends where the tree does, on the status bar's top.
        place(文件超级列表框, rightLeft, 外形框2->y() + 外形框2->height(), W - treeWidth - 左竖分隔条->width(),
              左竖分隔条->height() - 外形框1->height() - 横分隔条->height() - 外形框2->height());
    }
}

void MainWindow::SplitterMoved(int oldTop, int newTop)
{
    // A move that would leave the row above less than 40 pixels is dropped whole, before anything
    // is changed. With the tree at 74, a top below 114 is ignored.
    if (newTop < 树型框1->y() + 40)
        return;
    // The file list cannot shrink below nothing.
    newTop = std::min(newTop, oldTop + 文件超级列表框->height());
    // Taken after the limit, so delta is at most the list's height: from 306 with a list of 300, a
    // move to 700 becomes 606 and the list shrinks to 0.
    const int delta = newTop - oldTop;
    if (delta == 0)
        return;
    横分隔条->move(横分隔条->x(), newTop);
    place(外形框1, 外形框1->x(), 外形框1->y(), 外形框1->width(), 外形框1->height() + delta);
    fitRemarkBox(外形框1);
    外形框2->move(外形框2->x(), newTop + 横分隔条->height());
    // The list's top moves by delta and its height falls by delta, so its bottom stays on the
    // status bar.
    place(文件超级列表框, 文件超级列表框->x(), newTop + 横分隔条->height() + 外形框2->height(),
          文件超级列表框->width(), 文件超级列表框->height() - delta);
    const int h = 外形框1->height();
    // Only in mode 1 do the tree and the left splitter share the panel's row; in mode 2 they
    // already span the full height and must not follow.
    if (session().DisplayMode == 1) {
        place(树型框1, 树型框1->x(), 树型框1->y(), 树型框1->width(), h);
        place(左竖分隔条, 左竖分隔条->x(), 左竖分隔条->y(), 左竖分隔条->width(), h);
    }
    place(右竖分隔条, 右竖分隔条->x(), 右竖分隔条->y(), 右竖分隔条->width(), h);
    place(图标超级列表框, 图标超级列表框->x(), 图标超级列表框->y(), 图标超级列表框->width(), h);
    QLabel* picture = 图标超级列表框->pictureBox();
    place(picture, 图标超级列表框->x() + 8, 图标超级列表框->y() + 图标超级列表框->height() - picture->height() - 8, 32, 32);
}

}  // namespace mx
