#include "viewers/ui/viewer_entries.h"

#include "common/ui/workspace.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_picker_window.h"
#include "groups/group_store.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/picture_list_window.h"

#include <QAction>
#include <QTreeWidget>

namespace mx {

namespace {

const QString kTitle = QStringLiteral("提示");

FileListPane* fileList()
{
    Workspace* workspace = ActiveWorkspace();
    return workspace ? workspace->fileList : nullptr;
}

PictureBrowserWindow* openBrowser()
{
    auto* browser = new PictureBrowserWindow(ActiveMainWindow());
    browser->show();
    return browser;
}

MediaPlayerWindow* openPlayer()
{
    if (MediaPlayerWindow* player = MediaPlayerWindow::openWindow())
        return player;
    auto* player = new MediaPlayerWindow(ActiveMainWindow());
    player->show();
    return player;
}

}  // namespace

void BrowsePicturesFromTree()
{
    FileListPane* list = fileList();
    if (!list)
        return;
    if (list->rowCountNow() == 0) {
        platform::MessageBox(QStringLiteral("分组中没有文件!"), kTitle, platform::Icon::Information);
        return;
    }
    list->setCurrentRow(0);
    PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
    if (!browser) {
        if (!RequirePermission(QStringLiteral("浏览图片"), ActiveMainWindow()))
            return;
        browser = openBrowser();
        browser->SetSlideShow(true);
        return;
    }
    if (PictureListWindow* pictures = browser->pictureList())
        pictures->AppendFileListRows(list);
    browser->raise();
}

void BrowsePicturesFromList()
{
    if (!RequirePermission(QStringLiteral("浏览图片"), ActiveMainWindow()))
        return;
    FileListPane* list = fileList();
    PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
    if (!browser) {
        openBrowser();
        return;
    }
    if (PictureListWindow* pictures = browser->pictureList(); pictures && list && list->currentRow() >= 0) {
        pictures->AppendFileListRow(list, list->currentRow());
        QTreeWidget* rows = pictures->list();
        rows->setCurrentItem(rows->topLevelItem(rows->topLevelItemCount() - 1));
        browser->ShowCurrentPicture();
    }
    browser->raise();
}

void PictureBrowserGroupStep()
{
    PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
    if (!browser || browser->pictureList())
        return;
    if (platform::MessageBox(QStringLiteral("分组将改变,是否保留当前图片列表?"), kTitle, platform::Icon::Question,
                             platform::Buttons::YesNo)
        == platform::AnswerYes)
        browser->OpenPictureList()->AppendFileListRows(fileList());
    browser->ReleasePlayButton();
}

void PlayGroupMedia()
{
    Workspace* workspace = ActiveWorkspace();
    QWidget* window = ActiveMainWindow();
    if (!workspace || !workspace->groupTree)
        return;
    const QString path = workspace->groupTree->SelectedGroupPath();
    if (path.isEmpty())
        return;
    if (platform::MessageBox(QStringLiteral("系统自动搜索 ") + path
                                 + QStringLiteral(" 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?"),
                             kTitle, platform::Icon::Question, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    if (!MediaPlayerWindow::openWindow() && !RequirePermission(QStringLiteral("播放媒体"), window))
        return;
    openPlayer()->AddGroup(GroupContainsCondition(path));
}

void PlayListedMedia()
{
    if (!RequirePermission(QStringLiteral("播放媒体"), ActiveMainWindow()))
        return;
    MediaPlayerWindow* player = openPlayer();
    FileListPane* list = fileList();
    if (list && list->currentRow() >= 0)
        player->AddFile(list->rowId(list->currentRow()));
}

void ConnectViewerEntries(Workspace& workspace)
{
    auto hook = [&workspace](const char* menu, const char* entry, void (*run)()) {
        if (QAction* a = workspace.menuAction(QString::fromUtf8(menu), QString::fromUtf8(entry)))
            QObject::connect(a, &QAction::triggered, workspace.window, run);
    };
    hook("树", "浏览图片", &BrowsePicturesFromTree);
    hook("文件", "浏览图片", &BrowsePicturesFromList);
    hook("树", "播放媒体", &PlayGroupMedia);
    hook("文件", "播放媒体", &PlayListedMedia);
    groupSelectionHooks().pictureBrowserStep = &PictureBrowserGroupStep;
    GroupPickerHooks& picker = groupPickerHooks();
    picker.mediaPlayerOpen = [] { return MediaPlayerWindow::openWindow() != nullptr; };
    picker.mediaSearch = [](const QString& condition) {
        if (MediaPlayerWindow* player = MediaPlayerWindow::openWindow())
            player->AddGroup(condition);
    };
}

}  // namespace mx
