#pragma once
// MediaPlayerWindow "媒体播放器": plays the audio and video files of the
// archive from a playlist. Entries come from the file list (one file), from
// a group of the tree or from a group chosen in the group picker. Files kept
// in the row are played from a cache copy in the operator's private
// temporary folder, outside copies in place. Non-modal; one at a time.

#include "groups/ui/group_picker_window.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class QTreeWidget;
class QVideoWidget;

namespace mx {

struct MediaRow;
struct Workspace;
namespace platform {
class MediaDevice;
}

class MediaPlayerWindow : public QWidget {
    Q_OBJECT
public:
    // Created: placed at the bottom right of the screen, 260 wide. Its
    // group picker works on the workspace.
    MediaPlayerWindow(Workspace& workspace, QWidget* owner);
    ~MediaPlayerWindow() override;

    // The player while it is open (null otherwise).
    static MediaPlayerWindow* openWindow();

    // The media files of the condition ("where fz like ..."), each asked
    // about as needed, appended; then the current entry is played.
    void AddGroup(const QString& groupText);
    // The file of row id appended and the current entry played.
    void AddFile(qint64 id);
    // Appends an entry numbered count + 1 ("01", "02", ... "10", ...).
    void AppendEntry(const QString& name, const QString& path);

    // Plays the current entry (entry 0 when none is current) from the
    // slider's position; an entry whose file is gone is skipped.
    void PlayCurrentEntry();
    // The buttons of 控制工具条.
    void PlayButton();
    void PauseButton();
    void PreviousEntry();
    void NextEntry();
    void ChooseGroup();
    // The slider was moved by the operator: the entry again from there.
    void SeekToSlider();
    // 时钟1: the position, the slider and the end of the file.
    void PositionTick();
    // 时钟2: the title scrolls one pixel.
    void TitleTick();
    // The playlist's double click on row.
    void EntryDoubleClicked(int row);
    // "移除" and "清空" of the menu "右键".
    void RemoveCurrentEntry();
    void ClearEntries();

    // mm:ss under an hour, h:mm:ss from there (the seconds rounded).
    static QString TimeText(qint64 ms);

    QTreeWidget* playlist() const { return 超级列表框1; }
    platform::MediaDevice* device() const { return 媒体播放1; }
    QSlider* slider() const { return 滑块条1; }
    QSlider* volumeSlider() const { return 音量滑块条; }
    QLabel* timeLabel() const { return 时长标签; }
    QLabel* titleLabel() const { return 曲名标签; }
    QAction* button(int index) const;
    QMenu* entryMenu() const { return 右键; }
    QTimer* positionTimer() const { return 时钟1; }
    QTimer* titleTimer() const { return 时钟2; }
    int currentEntry() const;
    void SetCurrentEntry(int row);
    QString entryPath(int row) const;
    QString entryTitle(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUnits();
    void layoutUnits();
    void playEntry(int skipped);
    void stepEntry(int direction, int skipped);
    void showPlaying(bool playing);
    void closeMedia();
    // The path a row is played from, after the questions; false ends the search.
    bool entryPathFor(const MediaRow& row, QString* path, bool* add);

    Workspace& workspace_;
    QFrame* 外形框1 = nullptr;
    QToolBar* 控制工具条 = nullptr;
    QList<QAction*> buttons_;
    QSlider* 滑块条1 = nullptr;
    QSlider* 音量滑块条 = nullptr;
    QLabel* 时长标签 = nullptr;
    QFrame* 显示外形框 = nullptr;
    QLabel* 曲名标签 = nullptr;
    QTreeWidget* 超级列表框1 = nullptr;
    QMenu* 右键 = nullptr;
    QTimer* 时钟1 = nullptr;
    QTimer* 时钟2 = nullptr;
    platform::MediaDevice* 媒体播放1 = nullptr;
    QVideoWidget* 视频窗口 = nullptr;
    QPointer<GroupPickerWindow> picker_;
};

}  // namespace mx
