/*
 * Shows the picture of the current row of a source list, which is the workspace's file list or,
 * while it is open, the picture list's own view. The window keeps no row of its own: buttons,
 * arrow keys and the slide timer all end in setCurrentRow, which moves the source's current row
 * and then has ShowCurrentPicture read, decode and show the file. SetSourceList changes the source
 * and moves the model connections with it, so that the navigation buttons follow rows that come
 * and go.
 */
#include "viewers/ui/picture_browser_window.h"

#include "common/ui/workspace.h"
#include "common/session.h"
#include "files/ui/file_list_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_helpers.h"
#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_box.h"
#include "viewers/ui/picture_list_window.h"
#include "files/content_digest.h"
#include "viewers/viewer_contents.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace mx {

namespace {

// Empties itself when the browser is destroyed, so openWindow() gives null from then on.
QPointer<PictureBrowserWindow>& openBrowser()
{
    static QPointer<PictureBrowserWindow> window;
    return window;
}

// A missing list or model counts as empty, so the callers need no check of their own.
int rowCount(const QAbstractItemView* list)
{
    return list && list->model() ? list->model()->rowCount() : 0;
}

// -1 stands for no current row, and Navigate and updateButtons count on that value.
int currentRow(const QAbstractItemView* list)
{
    if (!list || !list->selectionModel())
        return -1;
    const QModelIndex index = list->selectionModel()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// Each row's item data is the id of its wj row.
qint64 rowId(const QAbstractItemView* list, int row)
{
    // There is no null check here: ShowCurrentPicture calls this after currentRow gave a row,
    // which takes both a list and a model.
    return list->model()->index(row, 0).data(Qt::UserRole).toLongLong();
}

}  // namespace

// buildUnits comes first because SetSourceList enables and disables the navigation buttons at
// once. The strong focus policy lets the window itself take the arrow keys.
PictureBrowserWindow::PictureBrowserWindow(Workspace& workspace)
    : QWidget(workspace.window, Qt::Window), workspace_(workspace)
{
    setObjectName(QStringLiteral("PictureBrowserWindow"));
    setWindowTitle(QStringLiteral("图片浏览器"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    resize(560, 471);
    openBrowser() = this;
    buildUnits();
    SetSourceList(workspace_.fileList);
    ShowCurrentPicture();
}

PictureBrowserWindow::~PictureBrowserWindow()
{
    // The picture list goes first, while this window is still whole; its
    // rows are no source any more once it is being taken apart.
    for (const QMetaObject::Connection& c : std::as_const(sourceConnections_))
        disconnect(c);
    if (list_) {
        // Deleting the list emits destroyed, which would otherwise run pictureListClosed and
        // attach a new source in the middle of the destructor.
        disconnect(list_, nullptr, this, nullptr);
        delete list_;
    }
}

PictureBrowserWindow* PictureBrowserWindow::openWindow()
{
    return openBrowser();
}

void PictureBrowserWindow::buildUnits()
{
    图片工具条 = new QToolBar(this);
    图片工具条->setObjectName(QStringLiteral("图片工具条"));
    const char* const names[] = {"第一张", "上一张", "下一张", "末一张"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = 图片工具条->addAction(QString::fromUtf8(names[i]));
        a->setObjectName(QString::fromUtf8(names[i]));
        // The index is captured by value and is the code Navigate takes: 0 first, 1 previous, 2
        // next, 3 last. keyPressEvent and updateButtons use the same order.
        connect(a, &QAction::triggered, this, [this, i] { Navigate(i); });
        navigation_.append(a);
    }
    播放工具条 = new QToolBar(this);
    播放工具条->setObjectName(QStringLiteral("播放工具条"));
    自动播放 = 播放工具条->addAction(QStringLiteral("自动播放"));
    自动播放->setObjectName(QStringLiteral("自动播放"));
    自动播放->setCheckable(true);
    // toggled also fires for setChecked, which SetSlideShow relies on; triggered would not.
    connect(自动播放, &QAction::toggled, this, &PictureBrowserWindow::SetSlideShow);

    标签1 = new QLabel(QStringLiteral("间隔(毫秒)"), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    编辑框1 = new QLineEdit(QStringLiteral("2000"), this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setFixedWidth(60);
    platform::SetCaption(标签1, 编辑框1);
    connect(编辑框1, &QLineEdit::textChanged, this, &PictureBrowserWindow::编辑框1_edited);
    单选框1 = new QRadioButton(QStringLiteral("顺序"), this);
    单选框1->setObjectName(QStringLiteral("单选框1"));
    // The three share a parent, so Qt keeps one of them checked at a time. SlideTick reads the
    // order from them at each tick, and a change takes effect at the next picture.
    单选框1->setChecked(true);
    单选框2 = new QRadioButton(QStringLiteral("逆序"), this);
    单选框2->setObjectName(QStringLiteral("单选框2"));
    单选框3 = new QRadioButton(QStringLiteral("随机"), this);
    单选框3->setObjectName(QStringLiteral("单选框3"));

    媒体工具条 = new QToolBar(this);
    媒体工具条->setObjectName(QStringLiteral("媒体工具条"));
    QAction* media = 媒体工具条->addAction(QStringLiteral("媒体播放器"));
    media->setObjectName(QStringLiteral("媒体播放器"));
    connect(media, &QAction::triggered, this, &PictureBrowserWindow::OpenMediaPlayer);

    图片框1 = new PictureBox(this);
    图片框1->setObjectName(QStringLiteral("图片框1"));
    connect(图片框1, &PictureBox::doubleClicked, this, &PictureBrowserWindow::toggleMaximised);

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, &PictureBrowserWindow::SlideTick);

    // The toolbars keep a line of their own; the slide-show units get a
    // second line while they are shown, so no button goes behind "»".
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->setSpacing(4);
    top->addWidget(图片工具条);
    top->addWidget(播放工具条);
    top->addStretch(1);
    top->addWidget(媒体工具条);
    for (QToolBar* bar : {图片工具条, 播放工具条, 媒体工具条})
        bar->setMinimumWidth(bar->sizeHint().width());
    auto* slideLine = new QHBoxLayout;
    slideLine->setContentsMargins(6, 2, 4, 2);
    slideLine->setSpacing(6);
    for (QWidget* w : {static_cast<QWidget*>(标签1), static_cast<QWidget*>(编辑框1), static_cast<QWidget*>(单选框1),
                       static_cast<QWidget*>(单选框2), static_cast<QWidget*>(单选框3)})
        slideLine->addWidget(w);
    slideLine->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addLayout(slideLine);
    layout->addWidget(图片框1, 1);
    showSlideUnits(false);
}

QAction* PictureBrowserWindow::navigationButton(int button) const
{
    return navigation_.value(button);
}

// An index outside 0 to 2 gives null.
QRadioButton* PictureBrowserWindow::orderButton(int index) const
{
    const QList<QRadioButton*> buttons = {单选框1, 单选框2, 单选框3};
    return buttons.value(index);
}

void PictureBrowserWindow::SetSourceList(QAbstractItemView* list)
{
    // Without this the former list's model would go on calling refreshButtons. A null list is
    // allowed: it leaves no connections and all four buttons disabled.
    for (const QMetaObject::Connection& c : std::as_const(sourceConnections_))
        disconnect(c);
    sourceConnections_.clear();
    source_ = list;
    refreshButtons();
    // Rows coming and going (a list refilled, rows appended) move the ends.
    if (QAbstractItemModel* model = list ? list->model() : nullptr) {
        sourceConnections_ << connect(model, &QAbstractItemModel::rowsInserted, this, &PictureBrowserWindow::refreshButtons)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, &PictureBrowserWindow::refreshButtons)
                           << connect(model, &QAbstractItemModel::modelReset, this, &PictureBrowserWindow::refreshButtons);
    }
}

void PictureBrowserWindow::refreshButtons()
{
    updateButtons(currentRow(source_), rowCount(source_));
}

// Each early return leaves the earlier picture and title in place. Box and title change together
// at the end, once the file has been read and decoded.
void PictureBrowserWindow::ShowCurrentPicture()
{
    const int row = currentRow(source_);
    if (row < 0 || !session().db)
        return;
    DocumentDatabase& db = *session().db;
    PictureRow file;
    if (!ReadPictureRow(db, rowId(source_, row), &file))
        return;
    PictureBytes contents;
    {
        // The block ends the wait cursor before any message box opens.
        platform::WaitCursor wait;
        contents = ReadPictureBytes(db, file);
    }
    if (contents.damaged) {
        platform::MessageBox(DamagedContentsText(file.bh, file.mc + QLatin1Char('.') + file.lx), QStringLiteral("提示"),
                             platform::Icon::Error);
        return;
    }
    const QImage picture = platform::DecodePicture(contents.bytes, file.lx);
    // An outside copy that is gone shows nothing (its row holds no bytes).
    const bool emptyInPlace = picture.isNull() && contents.outsideMissing && contents.bytes.isEmpty();
    // A picture that cannot be decoded is reported, except for the missing outside copy: there the
    // null image goes on to SetPicture, which clears the box, and the title still names the file.
    if (picture.isNull() && !emptyInPlace) {
        platform::MessageBox(QStringLiteral("不支持的文件格式! ") + file.mc + QLatin1Char('.') + file.lx,
                             QStringLiteral("提示"));
        return;
    }
    图片框1->SetPicture(picture);
    setWindowTitle(QLatin1Char(' ') + file.fz + QLatin1Char(' ') + file.bh + QLatin1Char(' ') + file.mc + QLatin1Char('.')
                   + file.lx + QLatin1Char(' ') + file.dx + QLatin1Char(' '));
}

// A row outside the list changes nothing. The buttons are updated by hand because the model's
// signals connected in SetSourceList tell of rows added or removed, not of a new current row.
void PictureBrowserWindow::setCurrentRow(int row)
{
    if (!source_ || row < 0 || row >= rowCount(source_))
        return;
    const QModelIndex index = source_->model()->index(row, 0);
    source_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    source_->scrollTo(index);
    updateButtons(row, rowCount(source_));
    ShowCurrentPicture();
}

void PictureBrowserWindow::updateButtons(int row, int count)
{
    // With no current row both ends can still be reached.
    const bool back = count > 0 && row != 0;
    // Of 5 rows, row 0 allows forward alone and row 4 back alone. A single current row allows
    // neither, and row -1 allows both.
    const bool forward = count > 0 && row != count - 1;
    navigation_[0]->setEnabled(back);
    navigation_[1]->setEnabled(back);
    navigation_[2]->setEnabled(forward);
    navigation_[3]->setEnabled(forward);
}

// The ends do not wrap, so a slide show in order stays on the last picture while its timer runs
// on. With no current row c is -1: next then goes to row 0, and previous does nothing.
void PictureBrowserWindow::Navigate(int button)
{
    const int n = rowCount(source_);
    const int c = currentRow(source_);
    if (n == 0)
        return;
    switch (button) {
    case 0:
        setCurrentRow(0);
        break;
    case 1:
        if (c > 0)
            setCurrentRow(c - 1);
        break;
    case 2:
        if (c < n - 1)
            setCurrentRow(c + 1);
        break;
    case 3:
        setCurrentRow(n - 1);
        break;
    default:
        break;
    }
}

void PictureBrowserWindow::showSlideUnits(bool shown)
{
    for (QWidget* w : {static_cast<QWidget*>(标签1), static_cast<QWidget*>(编辑框1), static_cast<QWidget*>(单选框1),
                       static_cast<QWidget*>(单选框2), static_cast<QWidget*>(单选框3)})
        w->setVisible(shown);
}

void PictureBrowserWindow::SetSlideShow(bool on)
{
    // When the button differs, it is set first and the work is done in the nested call, where both
    // agree. This keeps button, timer and units in step whether the operator or the code makes the
    // change.
    if (自动播放->isChecked() != on) {
        自动播放->setChecked(on);  // toggled comes back here
        return;
    }
    if (on)
        时钟1->start(3000);
    else
        时钟1->stop();
    showSlideUnits(on);
}

// With its signals blocked the button comes up without running SetSlideShow, so the timer and the
// slide-show units stay as they are.
void PictureBrowserWindow::ReleasePlayButton()
{
    const QSignalBlocker block(自动播放);
    自动播放->setChecked(false);
}

// Runs at every change of the text, and each valid value restarts the timer: typing 1500 sets 1,
// 15, 150 and then 1500 ms. Empty text, letters, zero, a negative number or one too large for int
// stops the timer until a valid value is there.
void PictureBrowserWindow::编辑框1_edited(const QString& text)
{
    bool ok = false;
    const int ms = text.trimmed().toInt(&ok);
    if (ok && ms > 0)
        时钟1->start(ms);
    else
        时钟1->stop();
}

void PictureBrowserWindow::SlideTick()
{
    if (单选框1->isChecked()) {
        Navigate(2);
    } else if (单选框2->isChecked()) {
        Navigate(1);
    } else if (单选框3->isChecked()) {
        const int n = rowCount(source_);
        // bounded(n) gives 0 to n - 1, so the row is in range; it may be the current one again.
        if (n > 0)
            setCurrentRow(int(QRandomGenerator::global()->bounded(n)));
    }
}

void PictureBrowserWindow::toggleMaximised()
{
    if (isMaximized()) {
        // The normal size has to be back before the move, since rect() is used to centre the
        // window on its screen.
        showNormal();
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    } else {
        showMaximized();
    }
}

void PictureBrowserWindow::keyPressEvent(QKeyEvent* event)
{
    // Left and Right jump to the two ends, while Up and Down go one row. Any other key is left to
    // the base class.
    const int button = event->key() == Qt::Key_Left    ? 0
                       : event->key() == Qt::Key_Up    ? 1
                       : event->key() == Qt::Key_Down  ? 2
                       : event->key() == Qt::Key_Right ? 3
                                                       : -1;
    if (button < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    Navigate(button);
    event->accept();
}

// The picture list follows each move, and resizeEvent does the same for a new size. list_ is null
// until the list is opened, and both events can come before that.
void PictureBrowserWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (list_)
        list_->PlaceBesideBrowser();
}

void PictureBrowserWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (list_)
        list_->PlaceBesideBrowser();
}

// One list at a time: a second call returns the open one. The source is switched to it here, so
// navigation runs through its rows until it is destroyed.
PictureListWindow* PictureBrowserWindow::OpenPictureList()
{
    if (list_)
        return list_;
    list_ = new PictureListWindow(this);
    connect(list_, &QObject::destroyed, this, &PictureBrowserWindow::pictureListClosed);
    SetSourceList(list_->list());
    list_->show();
    list_->PlaceBesideBrowser();
    return list_;
}

// The slide show ends with the list, and navigation goes back to the file list. The picture on
// view stays, because SetSourceList refreshes the buttons without showing anything.
void PictureBrowserWindow::pictureListClosed()
{
    时钟1->stop();
    SetSlideShow(false);
    SetSourceList(workspace_.fileList);
}

// An open player is reused, whoever opened it, and keeps its owner. One made here has this window
// as its owner and is destroyed with it.
void PictureBrowserWindow::OpenMediaPlayer()
{
    MediaPlayerWindow* player = MediaPlayerWindow::openWindow();
    if (!player) {
        player = new MediaPlayerWindow(workspace_, this);
        player->show();
    }
    player->raise();
    player->activateWindow();
}

}  // namespace mx
