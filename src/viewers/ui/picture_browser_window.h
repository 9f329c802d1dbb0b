#pragma once
// PictureBrowserWindow "图片浏览器": shows the pictures of a source list one
// at a time (the main window's file list, or the picture list while that is
// open), steps through it by toolbar, arrow keys or a timed slide show, and
// enlarges itself on a double click. Non-modal; one at a time.

#include "viewers/ui/picture_list_window.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class QToolBar;

namespace mx {

class PictureBox;
struct Workspace;

class PictureBrowserWindow : public QWidget {
    Q_OBJECT
public:
    // Created (owned by the main window): the source list is the main
    // window's file list and its current row is shown.
    explicit PictureBrowserWindow(Workspace& workspace);
    ~PictureBrowserWindow() override;

    // The browser while it is open (null otherwise).
    static PictureBrowserWindow* openWindow();

    // Shows the source list's current row (the message for a file that is
    // no picture).
    void ShowCurrentPicture();
    // The buttons of 图片工具条: 0 first, 1 previous, 2 next, 3 last.
    void Navigate(int button);
    // The "自动播放" button toggled.
    void SetSlideShow(bool on);
    // A tick of 时钟1.
    void SlideTick();
    // 媒体工具条: the media player opened (owned by this window) or raised.
    void OpenMediaPlayer();

    QAbstractItemView* sourceList() const { return source_; }
    void SetSourceList(QAbstractItemView* list);
    PictureListWindow* pictureList() const { return list_; }
    // Opens the picture list (it becomes the source list).
    PictureListWindow* OpenPictureList();
    // The "自动播放" button loses its checked state; the timer runs on.
    void ReleasePlayButton();

    PictureBox* pictureBox() const { return 图片框1; }
    QTimer* slideTimer() const { return 时钟1; }
    QAction* navigationButton(int button) const;
    QAction* playButton() const { return 自动播放; }
    QLineEdit* intervalBox() const { return 编辑框1; }
    QRadioButton* orderButton(int index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUnits();
    void setCurrentRow(int row);
    void updateButtons(int row, int count);
    void refreshButtons();
    void showSlideUnits(bool shown);
    void toggleMaximised();
    void pictureListClosed();
    void 编辑框1_edited(const QString& text);

    Workspace& workspace_;
    QToolBar* 图片工具条 = nullptr;
    QToolBar* 播放工具条 = nullptr;
    QAction* 自动播放 = nullptr;
    QLabel* 标签1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QRadioButton* 单选框1 = nullptr;
    QRadioButton* 单选框2 = nullptr;
    QRadioButton* 单选框3 = nullptr;
    QToolBar* 媒体工具条 = nullptr;
    PictureBox* 图片框1 = nullptr;
    QTimer* 时钟1 = nullptr;
    QList<QAction*> navigation_;
    QPointer<QAbstractItemView> source_;
    QList<QMetaObject::Connection> sourceConnections_;
    QPointer<PictureListWindow> list_;
};

}  // namespace mx
