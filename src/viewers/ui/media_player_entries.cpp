// The player's playlist: adding a group or one file, and the playlist's
// own events (double click, "移除", "清空").
#include "viewers/ui/media_player_window.h"

#include "common/session.h"
#include "files/file_contents_paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/media_device.h"
#include "platform/ui/ui_helpers.h"
#include "files/content_digest.h"
#include "viewers/viewer_contents.h"

#include <QLabel>
#include <QSlider>
#include <QTreeWidget>
#include <optional>
#include <vector>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

const QString kTitle = QStringLiteral("提示");

}  // namespace

// The result tells the caller whether to go on, and *add whether the row joins the playlist. *path
// is set whatever the outcome, so callers go by the other two before using it.
bool MediaPlayerWindow::entryPathFor(const MediaRow& row, QString* path, bool* add)
{
    *add = false;
    const PlacedMedia placed = PlaceMedia(*session().db, session().OperatorName, row);
    *path = placed.path;
    switch (placed.place) {
    case MediaPlace::Ready:
        *add = true;
        return true;
    case MediaPlace::OutsideMissing:
        // Yes adds the entry although its file is missing; EntryDoubleClicked tests for the file
        // again.
        if (MessageBox(QStringLiteral("本地媒体文件不存在! 是否继续 ? size: ") + row.dx, kTitle, Icon::Question,
                       Buttons::YesNo)
            != platform::AnswerYes)
            return false;
        *add = true;
        return true;
    case MediaPlace::FolderFailed:
        MessageBox(QStringLiteral("创建目录失败! 03"), kTitle);
        return false;
    case MediaPlace::WriteFailed:
        MessageBox(QStringLiteral("释放文件失败! 04"), kTitle, Icon::Error);
        return false;
    case MediaPlace::Damaged:
        MessageBox(DamagedContentsText(row.bh, row.mc + QLatin1Char('.') + row.lx), kTitle, Icon::Error);
        return false;
    }
    // Reached only for a value outside the cases above; *add is still false then.
    return false;
}

// Adds the group's files in the order read and plays only after the last one. Each early return in
// the loop keeps the entries already appended: with three files and the second one stopping the
// run, the first stays listed, the third is not looked at and nothing is started.
void MediaPlayerWindow::AddGroup(const QString& groupText)
{
    if (!session().db)
        return;
    DocumentDatabase& db = *session().db;
    if (CountFiles(db, groupText) <= 0) {
        MessageBox(QStringLiteral("分组中没有文件!"), kTitle, Icon::Information);
        return;
    }
    // Held in an optional so that the wait cursor can be ended before a question and begun again
    // after it; a return ends it through the destructor.
    std::optional<platform::WaitCursor> wait(std::in_place);
    std::vector<MediaRow> rows;
    if (!ReadMediaRows(db, groupText, &rows))
        return;
    for (const MediaRow& row : rows) {
        if (!IsMediaRow(db, row)) {
            wait.reset();
            const int answer = MessageBox(QStringLiteral("不支持的文件格式! ") + row.mc + QLatin1Char('.') + row.lx
                                              + QStringLiteral(" , 是否此文件跳过 ? "),
                                          kTitle, Icon::Information, Buttons::YesNo);
            // Yes skips this one file, any other answer ends the whole run.
            if (answer != platform::AnswerYes)
                return;
            wait.emplace();
            continue;
        }
        QString path;
        bool add = false;
        // entryPathFor may open a message box, which should not appear under a wait cursor.
        wait.reset();
        const bool goOn = entryPathFor(row, &path, &add);
        wait.emplace();
        if (!goOn)
            return;
        if (add)
            AppendEntry(StoredFileName(row.mc, row.lx), path);
    }
    wait.reset();
    PlayCurrentEntry();
}

void MediaPlayerWindow::AddFile(qint64 id)
{
    if (!session().db)
        return;
    DocumentDatabase& db = *session().db;
    std::optional<platform::WaitCursor> wait(std::in_place);
    MediaRow row;
    if (!ReadMediaRow(db, id, &row))
        return;
    if (!IsMediaRow(db, row)) {
        wait.reset();
        MessageBox(row.mc + QLatin1Char('.') + row.lx + QStringLiteral(" 不支持的文件格式!"), kTitle);
        return;
    }
    QString path;
    bool add = false;
    // Ended for good here, since entryPathFor may ask something and no long reading follows in
    // this method.
    wait.reset();
    if (!entryPathFor(row, &path, &add) || !add)
        return;
    AppendEntry(StoredFileName(row.mc, row.lx), path);
    PlayCurrentEntry();
}

void MediaPlayerWindow::EntryDoubleClicked(int row)
{
    QTreeWidgetItem* item = 超级列表框1->topLevelItem(row);
    if (!item)
        return;
    // The file may have gone since the entry was added. Deleting the item also takes it out of the
    // tree.
    if (!FileThere(entryPath(row))) {
        if (MessageBox(item->text(1) + QStringLiteral(" 文件未找到,是否在列表中移除?"), kTitle, Icon::Question,
                       Buttons::YesNo)
            == platform::AnswerYes)
            delete item;
        return;
    }
    // PlayCurrentEntry is given no row, so the clicked one must be made current first.
    SetCurrentEntry(row);
    滑块条1->setValue(0);
    PlayCurrentEntry();
}

void MediaPlayerWindow::RemoveCurrentEntry()
{
    const int row = currentEntry();
    if (row < 0)
        return;
    // The entry playing (or paused) lets its file go first.
    const int mode = 媒体播放1->CurrentMode();
    if (entryTitle(row) == 曲名标签->text()
        && (mode == platform::MediaDevice::Playing || mode == platform::MediaDevice::Paused))
        closeMedia();
    // takeTopLevelItem hands the item over, so it is deleted here. This comes after the title test
    // above, which still needs the row.
    delete 超级列表框1->takeTopLevelItem(row);
}

void MediaPlayerWindow::ClearEntries()
{
    // The device is stopped and closed before its entry disappears; with nothing open, the slider
    // and the time label are left alone.
    if (媒体播放1->IsOpen()) {
        媒体播放1->Stop();
        closeMedia();
        滑块条1->setValue(0);
        时长标签->clear();
    }
    超级列表框1->clear();
}

}  // namespace mx
