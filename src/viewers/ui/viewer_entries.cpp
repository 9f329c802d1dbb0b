/*
 * Carries out the menu and group-tree actions that open or feed the picture browser and the media
 * player. An open window is found through its class's openWindow() and used again, and the rows or
 * group come from the Workspace's file list and group tree. The entries that can open a window ask
 * RequirePermission first; the two that start from the file list ask even when the window is
 * already open.
 */
#include "viewers/ui/viewer_entries.h"

#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/file_list_pane.h"
#include "groups/group_store.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/picture_list_window.h"

#include <QTreeWidget>

namespace mx {

namespace {

const QString kTitle = QStringLiteral("提示");

// Makes a new window at each call, unlike openPlayer, so callers check openWindow() first.
PictureBrowserWindow* openBrowser(Workspace& ws)
{
    auto* browser = new PictureBrowserWindow(ws);
    browser->show();
    return browser;
}

MediaPlayerWindow* openPlayer(Workspace& ws)
{
    if (MediaPlayerWindow* player = MediaPlayerWindow::openWindow())
        return player;
    auto* player = new MediaPlayerWindow(ws, ws.window);
    player->show();
    return player;
}

}  // namespace

void BrowsePicturesFromTree(Workspace& ws)
{
    FileListPane* list = ws.fileList;
    if (!list)
        return;
    if (list->rowCountNow() == 0) {
        platform::MessageBox(QStringLiteral("分组中没有文件!"), kTitle, platform::Icon::Information);
        return;
    }
    // The browser starts from the file list's current row, so the slide show begins with the
    // group's first file.
    list->setCurrentRow(0);
    PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
    if (!browser) {
        if (!RequirePermission(QStringLiteral("浏览图片"), ws.window))
            return;
        openBrowser(ws)->SetSlideShow(true);
        return;
    }
    // The group's rows go after those already in the picture list; duplicates are not filtered
    // out.
    if (PictureListWindow* pictures = browser->pictureList())
        pictures->AppendFileListRows(list);
    browser->raise();
}

void BrowsePicturesFromList(Workspace& ws)
{
    if (!RequirePermission(QStringLiteral("浏览图片"), ws.window))
        return;
    FileListPane* list = ws.fileList;
    PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
    if (!browser) {
        openBrowser(ws);
        return;
    }
    if (PictureListWindow* pictures = browser->pictureList(); pictures && list && list->currentRow() >= 0) {
        pictures->AppendFileListRow(list, list->currentRow());
        pictures->ShowThumbnails();
        QTreeWidget* rows = pictures->list();
        // The appended row is the last one. It must be current before ShowCurrentPicture, which
        // shows the source list's current row.
        rows->setCurrentItem(rows->topLevelItem(rows->topLevelItemCount() - 1));
        browser->ShowCurrentPicture();
    }
    browser->raise();
}

void PictureBrowserGroupStep(Workspace& ws)
{
    PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
    // With a picture list open the browser no longer depends on the group's rows, so there is
    // nothing to ask.
    if (!browser || browser->pictureList())
        return;
    // Yes copies the rows now, while the file list still holds the group being left.
    if (platform::MessageBox(QStringLiteral("分组将改变,是否保留当前图片列表?"), kTitle, platform::Icon::Question,
                             platform::Buttons::YesNo)
        == platform::AnswerYes)
        browser->OpenPictureList()->AppendFileListRows(ws.fileList);
    // Done for either answer.
    browser->ReleasePlayButton();
}

void PlayGroupMedia(Workspace& ws)
{
    if (!ws.groupTree)
        return;
    const QString path = ws.groupTree->SelectedGroupPath();
    if (path.isEmpty())
        return;
    if (platform::MessageBox(QStringLiteral("系统自动搜索 ") + path
                                 + QStringLiteral(" 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?"),
                             kTitle, platform::Icon::Question, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    // Permission is asked only if the player has yet to be opened, and after the question above,
    // so declining the search ends the action first.
    if (!MediaPlayerWindow::openWindow() && !RequirePermission(QStringLiteral("播放媒体"), ws.window))
        return;
    openPlayer(ws)->AddGroup(path);
}

void PlayListedMedia(Workspace& ws)
{
    if (!RequirePermission(QStringLiteral("播放媒体"), ws.window))
        return;
    // The player opens even when no row is current; it just gets no file.
    MediaPlayerWindow* player = openPlayer(ws);
    FileListPane* list = ws.fileList;
    if (list && list->currentRow() >= 0)
        player->AddFile(list->rowId(list->currentRow()));
}

bool MediaPlayerOpen()
{
    return MediaPlayerWindow::openWindow() != nullptr;
}

void MediaPlayerSearch(const QString& groupPath)
{
    // Does not open a player: with none open the group is ignored.
    if (MediaPlayerWindow* player = MediaPlayerWindow::openWindow())
        player->AddGroup(groupPath);
}

}  // namespace mx
