// The player's units, its toolbar, its timers and playback.
#include "viewers/ui/media_player_window.h"

#include "common/session.h"
#include "common/ui/workspace.h"
#include "files/file_contents_paths.h"
#include "groups/ui/group_picker_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/media_device.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"
#include "viewers/viewer_contents.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVideoWidget>

namespace mx {

namespace {

// The pointer empties itself when the window is destroyed, so after a close openWindow() gives
// null and no one has to reset it.
QPointer<MediaPlayerWindow>& openPlayer()
{
    static QPointer<MediaPlayerWindow> window;
    return window;
}

constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kPathColumn = 2;

}  // namespace

// The units have to exist before the size is worked out, because the width depends on the
// toolbar's hint. 时钟1 starts last, when everything PositionTick touches has been made. The window
// deletes itself on close, so a pointer to it must not be kept past that.
MediaPlayerWindow::MediaPlayerWindow(Workspace& workspace, QWidget* owner)
    : QWidget(owner, Qt::Window), workspace_(workspace)
{
    setObjectName(QStringLiteral("MediaPlayerWindow"));
    setWindowTitle(QStringLiteral("媒体播放器"));
    setAttribute(Qt::WA_DeleteOnClose);
    openPlayer() = this;
    buildUnits();
    // 260 wide, or as wide as the five buttons need under the skin, so
    // none goes behind the toolbar's "»".
    ensurePolished();
    // The style sheet's paddings count in sizeHint() once the toolbar is polished. A hint of 200
    // gives a width of 260, a hint of 280 gives 284.
    控制工具条->ensurePolished();
    resize(qMax(260, 控制工具条->sizeHint().width() + 4), 320);
    move(platform::ScreenWidth() - width(), platform::ScreenHeight() - height() - 48);
    时钟1->start(1000);
}

// The device is closed before its video widget goes. 视频窗口 was made without a parent and the picker
// may belong to the workspace's window, so neither is sure to go with this window's children and
// both are dealt with here. The picker may already have closed itself, in which case picker_ is
// null.
MediaPlayerWindow::~MediaPlayerWindow()
{
    媒体播放1->Close();
    delete 视频窗口;
    if (picker_)
        picker_->deleteLater();
}

MediaPlayerWindow* MediaPlayerWindow::openWindow()
{
    return openPlayer();
}

void MediaPlayerWindow::buildUnits()
{
    外形框1 = new QFrame(this);
    外形框1->setObjectName(QStringLiteral("外形框1"));
    外形框1->setAutoFillBackground(true);
    外形框1->setStyleSheet(QStringLiteral("#外形框1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                          " stop:0 #dfe8f3, stop:1 #c4d3e6); }"));
    控制工具条 = new QToolBar(外形框1);
    控制工具条->setObjectName(QStringLiteral("控制工具条"));
    // No handle: the room goes to the buttons.
    控制工具条->setMovable(false);
    控制工具条->setContentsMargins(0, 0, 0, 0);
    // The five buttons fit the narrow window side by side.
    控制工具条->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 1px 1px; }"));
    QFont small = 控制工具条->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    控制工具条->setFont(small);
    // The two arrays run in parallel, and the place in them is also the index in buttons_.
    // showPlaying, PlayButton and PauseButton count on 播放 being 0 and 暂停 being 1, so a new button
    // belongs at the end, with the loop's bound raised.
    const char* const names[] = {"播放", "暂停", "上一曲", "下一曲", "选择目录"};
    void (MediaPlayerWindow::*const runs[])() = {&MediaPlayerWindow::PlayButton, &MediaPlayerWindow::PauseButton,
                                                 &MediaPlayerWindow::PreviousEntry, &MediaPlayerWindow::NextEntry,
                                                 &MediaPlayerWindow::ChooseGroup};
    for (int i = 0; i < 5; ++i) {
        QAction* a = 控制工具条->addAction(QString::fromUtf8(names[i]));
        a->setObjectName(QString::fromUtf8(names[i]));
        // The first two show the playing state as a tick. A click flips the tick before the slot
        // runs, which is why PlayButton and PauseButton set it again when nothing was started or
        // paused.
        a->setCheckable(i < 2);
        connect(a, &QAction::triggered, this, runs[i]);
        buttons_.append(a);
    }
    滑块条1 = new QSlider(Qt::Horizontal, 外形框1);
    滑块条1->setObjectName(QStringLiteral("滑块条1"));
    滑块条1->setAccessibleName(QStringLiteral("播放位置"));
    // The slider counts whole seconds. It stays at 0 to 0 until a file's length is known.
    滑块条1->setRange(0, 0);
    // A drag seeks once, at its release, and not at every place it passes.
    connect(滑块条1, &QSlider::sliderReleased, this, &MediaPlayerWindow::SeekToSlider);
    connect(滑块条1, &QSlider::actionTriggered, this, [this](int action) {
        // Clicks on the groove and keys move the value after this signal.
        if (action != QAbstractSlider::SliderMove && !滑块条1->isSliderDown())
            QTimer::singleShot(0, this, &MediaPlayerWindow::SeekToSlider);
    });
    时长标签 = new QLabel(外形框1);
    时长标签->setObjectName(QStringLiteral("时长标签"));
    // Room for the usual text is kept from the start, so the slider beside it does not change its
    // width when the first times appear. Texts with hours may still widen the label.
    时长标签->setMinimumWidth(时长标签->fontMetrics().horizontalAdvance(QStringLiteral("00:00/00:00")) + 4);
    音量滑块条 = new QSlider(Qt::Horizontal, 外形框1);
    音量滑块条->setObjectName(QStringLiteral("音量滑块条"));
    音量滑块条->setAccessibleName(QStringLiteral("音量"));
    音量滑块条->setRange(0, 100);
    音量滑块条->setValue(100);
    音量滑块条->setFixedWidth(70);
    显示外形框 = new QFrame(外形框1);
    显示外形框->setObjectName(QStringLiteral("显示外形框"));
    显示外形框->setFrameShape(QFrame::StyledPanel);
    显示外形框->setFixedHeight(22);
    显示外形框->setStyleSheet(QStringLiteral("#显示外形框 { background: #0f1c2b; }"));
    曲名标签 = new QLabel(显示外形框);
    曲名标签->setObjectName(QStringLiteral("曲名标签"));
    曲名标签->setStyleSheet(QStringLiteral("color: #7fe0ff;"));
    // The label is in no layout: TitleTick moves it by hand, and the frame, being its parent, cuts
    // off what lies outside.
    曲名标签->move(0, 2);

    超级列表框1 = new QTreeWidget(this);
    超级列表框1->setObjectName(QStringLiteral("超级列表框1"));
    超级列表框1->setAccessibleName(QStringLiteral("播放列表"));
    超级列表框1->setColumnCount(3);
    超级列表框1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("文件名"), QStringLiteral("路径")});
    超级列表框1->setRootIsDecorated(false);
    超级列表框1->setUniformRowHeights(true);
    超级列表框1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are dragged to another place, all their columns with them.
    超级列表框1->setDragDropMode(QAbstractItemView::InternalMove);
    超级列表框1->setDefaultDropAction(Qt::MoveAction);
    超级列表框1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Resize events of the list's inner area go to the viewport, not to the window, so eventFilter
    // has to watch it there.
    超级列表框1->viewport()->installEventFilter(this);
    // The row is looked up at the time of the click, since dragging entries changes their places.
    connect(超级列表框1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        EntryDoubleClicked(超级列表框1->indexOfTopLevelItem(item));
    });
    右键 = new QMenu(QStringLiteral("右键"), this);
    右键->setObjectName(QStringLiteral("右键"));
    QAction* remove = 右键->addAction(QStringLiteral("移除"));
    remove->setObjectName(QStringLiteral("移除"));
    右键->addSeparator();
    QAction* clear = 右键->addAction(QStringLiteral("清空"));
    clear->setObjectName(QStringLiteral("清空"));
    connect(remove, &QAction::triggered, this, &MediaPlayerWindow::RemoveCurrentEntry);
    connect(clear, &QAction::triggered, this, &MediaPlayerWindow::ClearEntries);
    // Without a current entry no menu opens. The point comes in viewport coordinates, so the
    // viewport does the mapping to the screen.
    connect(超级列表框1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (currentEntry() >= 0)
            右键->popup(超级列表框1->viewport()->mapToGlobal(at));
    });

    // 时钟1 runs from the constructor on for as long as the window lives. 时钟2 is started and stopped
    // by showPlaying, so the title scrolls while something plays.
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, &MediaPlayerWindow::PositionTick);
    时钟2 = new QTimer(this);
    时钟2->setObjectName(QStringLiteral("时钟2"));
    connect(时钟2, &QTimer::timeout, this, &MediaPlayerWindow::TitleTick);

    媒体播放1 = new platform::MediaDevice(this);
    媒体播放1->setObjectName(QStringLiteral("媒体播放1"));
    connect(音量滑块条, &QSlider::valueChanged, 媒体播放1, &platform::MediaDevice::SetVolume);
    // A length that arrives after the opening still sets the slider's range.
    connect(媒体播放1, &platform::MediaDevice::lengthChanged, 滑块条1, [this](qint64 ms) {
        // A length of 185400 ms gives a maximum of 185. A value beyond a new maximum is pulled
        // back to it by Qt, and the blocker keeps that from being announced.
        const QSignalBlocker block(滑块条1);
        滑块条1->setMaximum(int(ms / 1000));
    });
    // Video is shown in a window of its own, as the device's default window.
    视频窗口 = new QVideoWidget;
    // Having no parent makes this a top-level window. It stays hidden until playEntry finds that
    // the file has video, and the destructor deletes it.
    视频窗口->setObjectName(QStringLiteral("视频窗口"));
    视频窗口->setWindowTitle(QStringLiteral("媒体播放器"));
    视频窗口->resize(480, 320);
    媒体播放1->SetVideoWidget(视频窗口);

    auto* top = new QVBoxLayout(外形框1);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(2);
    top->addWidget(控制工具条);
    auto* position = new QHBoxLayout;
    position->addWidget(滑块条1, 1);
    position->addWidget(时长标签);
    top->addLayout(position);
    auto* title = new QHBoxLayout;
    title->addWidget(显示外形框, 1);
    title->addWidget(音量滑块条);
    top->addLayout(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(外形框1);
    layout->addWidget(超级列表框1, 1);
}

void MediaPlayerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutUnits();
}

bool MediaPlayerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The playlist gets its size from the layout after the window's resize.
    if (watched == 超级列表框1->viewport() && event->type() == QEvent::Resize)
        layoutUnits();
    // The event is passed on and not swallowed, so the list still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Runs on the window's resize and again on the viewport's. With a viewport of 256 and a first
// column of 34 the name gets 222; with a viewport of 60 it gets the floor of 40 and not 26.
void MediaPlayerWindow::layoutUnits()
{
    // Column 1 takes the width column 0 leaves; the path lies beyond.
    // Column 0 as wide as its title needs under the skin.
    const int numberWidth = qMax(34, 超级列表框1->header()->sectionSizeHint(kNumberColumn));
    超级列表框1->header()->resizeSection(kNumberColumn, numberWidth);
    超级列表框1->header()->resizeSection(kNameColumn, qMax(超级列表框1->viewport()->width() - numberWidth, 40));
}

// An index outside the list gives null.
QAction* MediaPlayerWindow::button(int index) const
{
    return buttons_.value(index);
}

// Gives a place in the list and not a fixed identity: dragging or removing entries can change it.
// It is -1 when no entry is current.
int MediaPlayerWindow::currentEntry() const
{
    QTreeWidgetItem* item = 超级列表框1->currentItem();
    return item ? 超级列表框1->indexOfTopLevelItem(item) : -1;
}

// A row outside the list leaves the current entry as it was. Nothing is played here; the callers
// do that.
void MediaPlayerWindow::SetCurrentEntry(int row)
{
    if (QTreeWidgetItem* item = 超级列表框1->topLevelItem(row))
        超级列表框1->setCurrentItem(item);
}

QString MediaPlayerWindow::entryPath(int row) const
{
    QTreeWidgetItem* item = 超级列表框1->topLevelItem(row);
    return item ? item->text(kPathColumn) : QString();
}

QString MediaPlayerWindow::entryTitle(int row) const
{
    QTreeWidgetItem* item = 超级列表框1->topLevelItem(row);
    return item ? item->text(kNumberColumn) + QLatin1Char(' ') + item->text(kNameColumn) : QString();
}

// The item adds itself to the end of the list, which then owns it. The number is fixed text taken
// from the count at this moment: with 9 entries the new one reads "10". Dragging moves the text
// along and does not number the entries again.
void MediaPlayerWindow::AppendEntry(const QString& name, const QString& path)
{
    const int number = 超级列表框1->topLevelItemCount() + 1;
    auto* item = new QTreeWidgetItem(超级列表框1);
    item->setText(kNumberColumn, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    item->setText(kNameColumn, name);
    item->setText(kPathColumn, path);
    item->setToolTip(kNameColumn, path);
    // Dropped entries go between rows, never into one.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
}

// Rounding comes before the choice of form: 3599500 ms becomes 3600 s and reads "1:00:00", not
// "60:00". 3725000 ms reads "1:02:05", and a negative time reads "00:00".
QString MediaPlayerWindow::TimeText(qint64 ms)
{
    const qint64 s = (qMax<qint64>(ms, 0) + 500) / 1000;
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Keeps the two ticks opposite and the title's timer in step with them. setChecked does not emit
// triggered, so the button slots are not run again from here.
void MediaPlayerWindow::showPlaying(bool playing)
{
    buttons_[0]->setChecked(playing);
    buttons_[1]->setChecked(!playing);
    if (playing)
        时钟2->start(30);
    else
        时钟2->stop();
}

void MediaPlayerWindow::PlayCurrentEntry()
{
    playEntry(0);
}

// skipped: how many entries with a missing file were passed over on the
// way here, so a list of missing files ends instead of going round.
void MediaPlayerWindow::playEntry(int skipped)
{
    // The slider's value is the starting place, so a caller that wants the beginning sets it to 0
    // first, as stepEntry does.
    const int n = 超级列表框1->topLevelItemCount();
    if (n == 0)
        return;
    if (currentEntry() < 0)
        SetCurrentEntry(0);
    const int row = currentEntry();
    const QString path = entryPath(row);
    // playEntry and stepEntry call each other here. With three entries, all missing, skipped goes
    // 0, 1, 2, and at 2 the test 3 < 3 fails, so each was tried once. The search goes forward even
    // when PreviousEntry led here.
    if (!FileThere(path)) {
        if (skipped + 1 < n)
            stepEntry(1, skipped + 1);
        return;
    }
    // The ticks and the video window are put right before the question is asked, so they do not
    // show the earlier file as playing meanwhile.
    if (!媒体播放1->Open(path)) {
        showPlaying(false);
        视频窗口->hide();
        QString text = QStringLiteral("打开失败! 可能格式不支持, 是否尝试系统播放器?");
        // The package hint is added when there is a name for this suffix; otherwise the question
        // stands alone.
        const QString type = QFileInfo(path).suffix();
        const QString package = platform::MissingMediaPackage(type);
        if (!package.isEmpty())
            text += QStringLiteral("\n播放 %1 文件需要安装软件包 %2。").arg(type, package);
        if (platform::MessageBox(text, QStringLiteral("提示 "), platform::Icon::Question, platform::Buttons::YesNo)
            == platform::AnswerYes) {
            // The other program gets the path returned here and not the entry's own. An empty one
            // means there is nothing to hand over, and no program is started.
            const QString handed = MediaCopyForOtherProgram(session().OperatorName, path);
            if (!handed.isEmpty())
                platform::OpenWithAssociatedProgram(handed);
        }
        return;
    }
    // The maximum is set before the value is read, so a place beyond the file is pulled back: with
    // the slider at 95 and a file of 60000 ms, the start is at 60 s.
    滑块条1->setMaximum(int(媒体播放1->Length() / 1000));
    // The value is widened before it is multiplied, so the milliseconds are not worked out in int.
    if (!媒体播放1->Play(qint64(滑块条1->value()) * 1000)) {
        platform::MessageBox(QStringLiteral("播放失败!"), QStringLiteral("提示"));
        return;
    }
    // From here on the file is playing. The title label has no layout, so it is sized to its new
    // text by hand, and its scrolling starts over at the left edge.
    showPlaying(true);
    曲名标签->setText(entryTitle(row));
    曲名标签->adjustSize();
    曲名标签->move(0, 曲名标签->y());
    视频窗口->setVisible(媒体播放1->HasVideo());
}

// While playing, this button pauses. In any other state, paused included, the current entry is
// opened anew and played from the slider's second.
void MediaPlayerWindow::PlayButton()
{
    if (媒体播放1->CurrentMode() == platform::MediaDevice::Playing) {
        媒体播放1->PauseToggle();
        showPlaying(false);
        return;
    }
    PlayCurrentEntry();
    // An empty list or missing files may have started nothing, and the click has already ticked
    // the button.
    if (媒体播放1->CurrentMode() != platform::MediaDevice::Playing)
        buttons_[0]->setChecked(false);
}

// The mode is read after the toggle, so the ticks follow what the device really did. With neither
// playing nor paused, the tick made by the click is taken back.
void MediaPlayerWindow::PauseButton()
{
    媒体播放1->PauseToggle();
    const int mode = 媒体播放1->CurrentMode();
    if (mode == platform::MediaDevice::Playing || mode == platform::MediaDevice::Paused)
        showPlaying(mode == platform::MediaDevice::Playing);
    else
        buttons_[1]->setChecked(false);
}

// One entry that is current: nothing. Otherwise the next one in the
// direction (wrapping at either end) from the start.
void MediaPlayerWindow::stepEntry(int direction, int skipped)
{
    // A single entry that is not current yet does go on, and becomes current.
    const int n = 超级列表框1->topLevelItemCount();
    const int c = currentEntry();
    if (n == 0 || (n == 1 && c == 0))
        return;
    // Adding n keeps the left side of % from going negative: of three entries, back from 0 is (0 -
    // 1 + 3) % 3 = 2, and forward from 2 is 4 % 3... with n added 6 % 3 = 0. With none current,
    // both directions begin at entry 0.
    SetCurrentEntry(c < 0 ? 0 : (c + direction + n) % n);
    // playEntry starts from the slider, so without this the new entry would begin at the old one's
    // place.
    滑块条1->setValue(0);
    playEntry(skipped);
}

void MediaPlayerWindow::PreviousEntry()
{
    stepEntry(-1, 0);
}

void MediaPlayerWindow::NextEntry()
{
    stepEntry(1, 0);
}

// The file open is the current entry's: it plays on from the slider's
// place; otherwise the entry is opened and played from there.
void MediaPlayerWindow::SeekToSlider()
{
    // The current entry can change by a mere selection while another file stays open, so the paths
    // are compared before the open file is used.
    const int row = currentEntry();
    if (row < 0 || !媒体播放1->IsOpen() || 媒体播放1->OpenedPath() != entryPath(row)) {
        PlayCurrentEntry();
        return;
    }
    if (!媒体播放1->Play(qint64(滑块条1->value()) * 1000)) {
        platform::MessageBox(QStringLiteral("播放失败!"), QStringLiteral("提示"));
        return;
    }
    showPlaying(true);
}

void MediaPlayerWindow::PositionTick()
{
    if (!媒体播放1->IsOpen())
        return;
    const qint64 position = 媒体播放1->Position();
    时长标签->setText(TimeText(position) + QLatin1Char('/') + TimeText(媒体播放1->Length()));
    // While the operator holds the slider it is left alone, or each tick would pull it back to the
    // playing position.
    if (!滑块条1->isSliderDown()) {
        const QSignalBlocker block(滑块条1);
        // The slider cuts off the part of a second that the label rounds: at 1700 ms it stands at
        // 1 while the label reads 00:02.
        滑块条1->setValue(int(position / 1000));
    }
    // The end is the device's: the last part of a second plays too.
    if (媒体播放1->AtEnd()) {
        // With a single entry NextEntry returns at once, so the scrolling has to be stopped here.
        时钟2->stop();
        NextEntry();
    }
}

// The label wraps once it has wholly left: 100 wide, it goes down to x = -101 and then comes in
// again from the frame's right edge.
void MediaPlayerWindow::TitleTick()
{
    曲名标签->move(曲名标签->x() - 1, 曲名标签->y());
    if (曲名标签->x() + 曲名标签->width() < 0)
        曲名标签->move(显示外形框->width(), 曲名标签->y());
}

// showPlaying(false) ticks 暂停, so that tick is taken off afterwards and neither button is ticked.
// The other order would leave it on.
void MediaPlayerWindow::closeMedia()
{
    媒体播放1->Close();
    showPlaying(false);
    buttons_[1]->setChecked(false);
    曲名标签->clear();
    视频窗口->hide();
}

void MediaPlayerWindow::ChooseGroup()
{
    // One picker at a time: a second click brings the open one forward. picker_ turns null when
    // the picker deletes itself on close, and the next click makes a new one.
    if (picker_) {
        picker_->raise();
        picker_->activateWindow();
        return;
    }
    QWidget* owner = workspace_.window ? workspace_.window : this;
    picker_ = new GroupPickerWindow(workspace_, owner);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    picker_->setModal(false);
    // Placed against the player's left edge at the same height: a player at 1660 and a picker 300
    // wide give 1360.
    picker_->move(frameGeometry().left() - picker_->frameGeometry().width(), y());
    picker_->show();
}

}  // namespace mx
