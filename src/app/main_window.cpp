/*
 * Builds the main window's widgets, keeps its clock and status texts current, and takes the
 * program down again. The constructor hangs the banner, panes and status bar on client_ and
 * records the parts that other code works with in workspace_; the sizes set here are starting
 * values that the layout code later adjusts. Closing passes through closeEvent, where leaving_
 * decides whether the question is still asked. The background page check shares quickCheckStop_
 * with the destructor, which waits for that thread before it closes the connection and lets the
 * folder lock go.
 */
#include "app/main_window.h"

#include "admin/ui/global_parameters_window.h"
#include "app/getting_started_window.h"
#include "app/others_changes.h"
#include "app/splitter.h"
#include "app/wiring.h"
#include "common/date_text.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "db/document_database.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/quick_filter_bar.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/temp_claim.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace mx {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), 外部数据库1(std::make_unique<DocumentDatabase>())
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("墨匣文件管理系统（单机版）"));
    // Set before the panes are built, since each of them is handed this workspace. The wiring
    // comes last because it connects widgets that must exist by then.
    workspace_.window = this;
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(client_);
    buildMenus();
    buildBanner();
    buildPanes();
    buildStatusBar();
    resize(1024, 768);
    WireMainWindow(*this);
}

MainWindow::~MainWindow()
{
    // The worker reads the member quickCheckStop_, so it must have ended before the members are
    // destroyed. The pointer is null when no check was started or when its finished handler has
    // already run.
    if (quickCheck_) {
        quickCheckStop_ = true;
        quickCheck_->wait();
    }
    // Will be destroyed: the connection is closed.
    外部数据库1->CloseDatabase();
    // The session's pointers are cleared if they point at this window's own connection and lock,
    // which die with it. The lock goes last, so another program cannot take the folder while this
    // connection is still open.
    if (session().db == 外部数据库1.get())
        session().db = nullptr;
    if (session().DataLock == &dataLock_)
        session().DataLock = nullptr;
    dataLock_.Release();
}

void MainWindow::buildBanner()
{
    auto* banner = new platform::ClickLabel(client_);
    banner->setObjectName(QStringLiteral("图片框1"));
    banner->setAutoFillBackground(true);
    banner->resize(1024, 56);
    // The default banner picture, until the stored settings are applied.
    QPixmap picture;
    picture.loadFromData(GlobalParametersWindow::DefaultBannerPicture());
    banner->setScaledContents(true);
    banner->setPixmap(picture);
    图片框1 = banner;
    透明标签1 = new platform::ClickLabel(图片框1);
    透明标签1->setObjectName(QStringLiteral("透明标签1"));
    透明标签1->setGeometry(16, 10, 560, 36);
    透明标签1->setAttribute(Qt::WA_TranslucentBackground);
    透明标签1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = 透明标签1->font();
    f.setPointSize(f.pointSize() + 9);
    f.setBold(true);
    透明标签1->setFont(f);
    // Each pair is an objectName and the text shown. The names are the keys by which Start finds
    // the labels for their tooltips and by which kLabelKeys names their shortcuts, so they must
    // change together. The order here is the order on screen, because layoutBanner walks
    // workspace_.toolbar.
    const char* const labels[][2] = {{"增加透明标签", "增加"}, {"删除透明标签", "删除"}, {"修改透明标签", "修改"},
                                     {"保存透明标签", "保存"}, {"取消透明标签", "取消"}, {"搜索透明标签", "搜索"},
                                     {"设置透明标签", "设置"}, {"关于透明标签", "关于"}, {"退出透明标签", "退出"}};
    for (const auto& l : labels) {
        auto* label = new platform::ClickLabel(QString::fromUtf8(l[1]), 图片框1);
        label->setObjectName(QString::fromUtf8(l[0]));
        label->resize(32, 24);
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"
                                            " QLabel:disabled { color: rgb(128,128,128); }"));
        workspace_.toolbar.append(label);
    }
    图片框2 = new QLabel(client_);
    图片框2->setObjectName(QStringLiteral("图片框2"));
    图片框2->resize(1024, 16);
    图片框2->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c9d9ea, stop:1 #eef3f9);"));
}

void MainWindow::buildPanes()
{
    树型框1 = new GroupTreePane(workspace_, client_);
    workspace_.groupTree = 树型框1;
    外形框1 = new RecordPanel(workspace_, client_);
    外形框1->resize(640, 232);
    workspace_.recordPanel = 外形框1;
    图标超级列表框 = new IconViewPane(workspace_, client_, client_);
    workspace_.iconView = 图标超级列表框;
    外形框2 = new QuickFilterBar(workspace_, client_);
    外形框2->resize(外形框2->width(), 24);
    workspace_.quickFilter = 外形框2;
    文件超级列表框 = new FileListPane(workspace_, client_);
    workspace_.fileList = 文件超级列表框;
    文件超级列表框->setAccessibleName(QStringLiteral("文件列表"));
    左竖分隔条 = new Splitter(Qt::Vertical, false, client_);
    左竖分隔条->setObjectName(QStringLiteral("左竖分隔条"));
    右竖分隔条 = new Splitter(Qt::Vertical, false, client_);
    右竖分隔条->setObjectName(QStringLiteral("右竖分隔条"));
    横分隔条 = new Splitter(Qt::Horizontal, true, client_);
    横分隔条->setObjectName(QStringLiteral("横分隔条"));
    connect(横分隔条, &Splitter::moved, this, &MainWindow::SplitterMoved);
    // The layout puts this box over a corner of the icon view, so it is raised once all the panes
    // exist; otherwise a widget created later could cover it.
    图标超级列表框->pictureBox()->raise();
}

void MainWindow::buildStatusBar()
{
    状态条1 = new QStatusBar(client_);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    状态条1->setSizeGripEnabled(false);
    状态条1->resize(1024, 20);
    // A width of 0 means no fixed width and a stretch of 1, so the last part takes what the others
    // leave: in a bar 1024 wide about 454, less margins. Part 0 gets the welcome text, part 1 the
    // clock, and part 3 a slogan that a failed page check replaces.
    const int widths[] = {150, 220, 200, 0};
    for (int i = 0; i < 4; ++i) {
        auto* part = new QLabel(状态条1);
        part->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        if (widths[i] > 0)
            part->setFixedWidth(widths[i]);
        状态条1->addWidget(part, widths[i] > 0 ? 0 : 1);
        workspace_.statusParts.append(part);
    }
    workspace_.statusParts[3]->setText(QStringLiteral(" 文件资源管理更科学、更规范、更安全"));
    进度条1 = new QProgressBar(client_);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setTextVisible(false);
    进度条1->setValue(0);
    workspace_.progressBar = 进度条1;
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    // The timer is only prepared here. Start calls the tick once by hand, so the date shows
    // without a second's delay, and starts the timer after the sign-in.
    时钟1->setInterval(1000);
    connect(时钟1, &QTimer::timeout, this, &MainWindow::时钟1_tick);
}

void MainWindow::时钟1_tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    SetStatusPart(1, QStringLiteral(" 今天是 ") + DateText(now, QStringLiteral("-")) + QLatin1Char(' ') + WeekdayText(now)
                         + QLatin1Char(' ') + TimeText(now, 0));
    ShowOthersChanges(workspace_);
}

QStatusBar* MainWindow::statusBarUnit() const
{
    return 状态条1;
}

void MainWindow::SetStatusPart(int index, const QString& text)
{
    workspace_.SetStatusPart(index, text);
}

QString MainWindow::StatusPart(int index) const
{
    return workspace_.StatusPart(index);
}

void MainWindow::ApplyBanner(const QString& text, int kind, qint64 colour, const QByteArray& picture)
{
    透明标签1->setText(text);
    // Kind 1 is a plain colour and every other kind a picture. Each branch clears what the other
    // one set, or an old picture would cover the new colour, or an old colour would show behind
    // the picture.
    if (kind == 1) {
        图片框1->setPixmap(QPixmap());
        // Stored colours are 0xBBGGRR values.
        const QColor c(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        // The low byte is red: 0xFF8000 gives red 0, green 128, blue 255, thus #0080ff. The
        // selector names the box, so the caption and toolbar labels inside it do not take on the
        // background.
        图片框1->setStyleSheet(QStringLiteral("#图片框1 { background-color: %1; }").arg(c.name()));
    } else {
        QPixmap pixmap;
        pixmap.loadFromData(picture);
        图片框1->setStyleSheet(QString());
        图片框1->setScaledContents(true);
        图片框1->setPixmap(pixmap);
    }
}

bool MainWindow::MayClose()
{
    const int answer = platform::MessageBox(QStringLiteral("确定退出本系统吗？"), QStringLiteral("询问"),
                                            platform::Icon::Question, platform::Buttons::OkCancel);
    if (answer != platform::AnswerOk)
        return false;
    // A true answer has already given up the temporary folder, so a caller that gets it must go on
    // to leave.
    removeTempFolder();
    return true;
}

void MainWindow::LeaveAtOnce()
{
    // Set before close(), so that closeEvent accepts without calling MayClose. That also skips
    // MayClose's clean-up, which is why the temporary folder is removed here.
    leaving_ = true;
    removeTempFolder();
    close();
}

// A damaged page is otherwise found only when something reads it (or by
// mx_tool verify): the pages are checked on a connection of the check's own,
// on a worker thread, and a fault is said in the status bar and the log.
void MainWindow::startQuickCheck(const QString& path, const QString& password)
{
    // Both lambdas share ownership of the list. The worker fills it, and the finished handler,
    // queued to the window's thread, reads it after the work is done, so the two never touch it at
    // once.
    auto faults = std::make_shared<QStringList>();
    quickCheck_ = QThread::create([this, path, password, faults] {
        *faults = DocumentDatabase::QuickCheckFile(path, password, quickCheckStop_);
    });
    connect(quickCheck_, &QThread::finished, this, [this, faults] {
        quickCheck_->deleteLater();
        quickCheck_ = nullptr;
        if (faults->isEmpty() || quickCheckStop_)
            return;
        SetStatusPart(3, QStringLiteral(" 数据库检查发现损坏，请退出后用 mx_tool verify 检查，并从备份恢复。"));
        // The log entry needs the session's connection, so it is written only while that is open.
        // It names at most the first five faults: of eight found, three are left out.
        if (session().db && session().db->IsOpen())
            LogWriter(QStringLiteral("数据库检查发现损坏：") + faults->mid(0, 5).join(QStringLiteral("；")));
    });
    quickCheck_->start(QThread::LowPriority);
}

// The last program of the user out removes the temporary folder; the
// working copies of another one still running stay.
void MainWindow::removeTempFolder()
{
    if (platform::ReleaseTempFolder())
        platform::RemoveTempFolder();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (leaving_ || MayClose()) {
        leaving_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::event(QEvent* event)
{
    // The operator's name is empty until the sign-in, so earlier activations do not count. The
    // flag is set before the help window is shown, because closing that window can activate this
    // one again.
    if (event->type() == QEvent::WindowActivate && !firstActivated_ && !session().OperatorName.isEmpty()) {
        firstActivated_ = true;
        if (platform::ReadConfig(QStringLiteral("xd"), QStringLiteral("qd"), QStringLiteral("0")) == QLatin1String("0")) {
            auto* help = new GettingStartedWindow(this);
            help->show();
        }
    }
    return QMainWindow::event(event);
}

}  // namespace mx
