// GlobalParametersWindow: building the units, filling them, the banner and
// the upload settings.

#include "admin/ui/global_parameters_window.h"

#include "admin/global_settings_store.h"
#include "admin/ui/ocr_settings_box.h"
#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/workspace.h"
#include "files/ui/file_contents.h"
#include "platform/ui/dialogs.h"
#include "platform/paths.h"
#include "platform/ui/ui_helpers.h"
#include "recycle/ui/recycle_settings_row.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

#include <cmath>

// Lays out a fixed-size modal settings dialog in code, fills it from the database and writes it
// back in two independent saves, one for the banner and one for the upload rules. The constructor
// creates the units first and then calls load(), which copies the stored values into them. Edits
// to the banner run through setColour() or setPicture() into colour_ and picture_, and
// applyBanner() then emits the whole banner state, so the main window can follow before anything
// is stored. The save handlers write to the database first and touch the shared session only once
// that has succeeded. The display mode is the exception: it enters the session on the click
// itself.
static void InitBannerResources()
{
    // The macro declares a function named after the resource, which must be found at global scope.
    // Inside namespace mx it would refer to a function that does not exist, so this helper has to
    // stay outside.
    Q_INIT_RESOURCE(banner);
}

namespace mx {

namespace {

const QString kPictureFilter = QStringLiteral("图片文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
// The message in 选择图片超级按钮_clicked() spells out 200KB itself, so a new limit has to be changed
// there too.
constexpr qint64 kPictureLimitKB = 200;

// Stored colours are 0xBBGGRR values, as the colour picker gives them.
QColor ColourOf(qint64 value)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0x00, green 0x80, blue 0xFF. Bits above the
    // lowest 24 are ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The inverse of ColourOf(): QColor(0, 128, 255) gives 0 + 32768 + 16711680 = 0xFF8000. Alpha is
// dropped, and an invalid colour comes out as 0 because Qt gives it the RGB value (0, 0, 0).
qint64 ValueOf(const QColor& c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

// Read-only boxes keep the default (grey) background, editable ones white.
void ShowEditable(QWidget* box, bool editable)
{
    box->setStyleSheet(editable ? QStringLiteral("background-color: white;") : QString());
}

// The parent owns the new unit and deletes it, so the window's pointers need no clean-up. The
// geometry is relative to that parent, and the object name is what style sheet selectors such as
// the one in setColour() match.
template <typename T>
T* Unit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* unit = new T(parent);
    unit->setObjectName(QString::fromUtf8(name));
    unit->setGeometry(geometry);
    return unit;
}

// Works only for types with setText(). Group boxes take their text through setTitle(), so they use
// the overload without a caption.
template <typename T>
T* Unit(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    T* unit = Unit<T>(parent, name, geometry);
    unit->setText(QString::fromUtf8(caption));
    return unit;
}

// A link button: flat, underlined, with the hand cursor.
QPushButton* LinkButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* b = Unit<QPushButton>(parent, name, caption, geometry);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #1a56b0; text-decoration: underline; border: none;"
                                    " background: transparent; padding: 0px; min-width: 0px; }"
                                    "QPushButton:disabled { color: gray; }"));
    return b;
}

}  // namespace

QByteArray GlobalParametersWindow::DefaultBannerPicture()
{
    // Runs once, on the first call. The resource must be registered before the file is opened, and
    // a failed open leaves an empty array that later calls return as well.
    static const QByteArray bytes = [] {
        InitBannerResources();
        QFile f(QStringLiteral(":/banner/default_banner.jpg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

// An explicit parent wins over the workspace's window, and both may be null. load() has to come
// after the build methods because it writes to the units they create.
GlobalParametersWindow::GlobalParametersWindow(Workspace* workspace, QWidget* parent)
    : QDialog(parent ? parent : (workspace ? workspace->window : nullptr)), workspace_(workspace)
{
    setObjectName(QStringLiteral("GlobalParametersWindow"));
    setWindowTitle(QStringLiteral("全局参数"));
    setModal(true);
    setFixedSize(589, 436);
    buildBannerBox();
    buildUploadBox();
    buildMaintenanceBox();
    buildOtherBox();
    new OcrSettingsBox(this);
    load();
}

void GlobalParametersWindow::buildBannerBox()
{
    分组框1 = Unit<QGroupBox>(this, "分组框1", QRect(8, 6, 573, 156));
    分组框1->setTitle(QStringLiteral("个性设置"));
    QWidget* g = 分组框1;
    标签4 = Unit<QLabel>(g, "标签4", "主界面条幅：", QRect(12, 24, 86, 22));
    背景颜色单选框 = Unit<QRadioButton>(g, "背景颜色单选框", "背景颜色", QRect(100, 24, 80, 22));
    背景颜色选择器 = Unit<QPushButton>(g, "背景颜色选择器", QRect(182, 24, 60, 22));
    背景颜色选择器->setAccessibleName(QStringLiteral("背景颜色"));
    背景图片单选框 = Unit<QRadioButton>(g, "背景图片单选框", "背景图片", QRect(258, 24, 80, 22));
    选择图片超级按钮 = LinkButton(g, "选择图片超级按钮", "更换图片…", QRect(338, 24, 76, 22));
    分辨率标签 = Unit<QLabel>(g, "分辨率标签", "1024*56", QRect(418, 24, 64, 22));
    置默认图片超级按钮 = LinkButton(g, "置默认图片超级按钮", "置默认图片", QRect(484, 24, 80, 22));
    背景图片框 = Unit<QLabel>(g, "背景图片框", QRect(258, 52, 120, 24));
    背景图片框->setFrameShape(QFrame::Box);
    背景图片框->setScaledContents(true);
    标签5 = Unit<QLabel>(g, "标签5", "文字：", QRect(12, 86, 86, 22));
    文字编辑框 = Unit<QLineEdit>(g, "文字编辑框", QRect(100, 86, 360, 22));
    platform::SetCaption(标签5, 文字编辑框);
    标签7 = Unit<QLabel>(g, "标签7", "主界面模式：", QRect(12, 120, 86, 22));
    图片框1 = Unit<QLabel>(g, "图片框1", QRect(100, 114, 190, 32));
    // Qt stacks later siblings on top. The frame covers the same rectangle as the two mode
    // buttons, so it must be created before them or it would lie over them and keep clicks from
    // reaching them.
    外形框1 = Unit<QFrame>(g, "外形框1", QRect(100, 114, 190, 32));
    外形框1->setFrameShape(QFrame::StyledPanel);
    模式一单选框 = Unit<QRadioButton>(g, "模式一单选框", "模式一", QRect(110, 119, 80, 22));
    模式二单选框 = Unit<QRadioButton>(g, "模式二单选框", "模式二", QRect(200, 119, 80, 22));
    选择框1 = Unit<QCheckBox>(g, "选择框1", "不记录文件阅览次数", QRect(304, 119, 160, 22));
    个性保存按钮 = Unit<QPushButton>(g, "个性保存按钮", "保存", QRect(480, 117, 80, 26));

    // The two groups of radio buttons are separate choices.
    for (QRadioButton* r : {背景颜色单选框, 背景图片单选框, 模式一单选框, 模式二单选框})
        r->setAutoExclusive(false);
    // The buttons are connected through clicked, which setChecked() does not emit. load() and the
    // handlers can therefore set the buttons without starting the handlers again.
    connect(背景颜色选择器, &QPushButton::clicked, this, &GlobalParametersWindow::背景颜色选择器_clicked);
    connect(背景图片单选框, &QRadioButton::clicked, this, &GlobalParametersWindow::背景图片单选框_clicked);
    connect(背景颜色单选框, &QRadioButton::clicked, this, &GlobalParametersWindow::背景颜色单选框_clicked);
    connect(选择图片超级按钮, &QPushButton::clicked, this, &GlobalParametersWindow::选择图片超级按钮_clicked);
    connect(置默认图片超级按钮, &QPushButton::clicked, this, &GlobalParametersWindow::置默认图片超级按钮_clicked);
    // Unlike clicked, textChanged also fires for setText() from code, so each keystroke updates
    // the banner but load() has to block the signal.
    connect(文字编辑框, &QLineEdit::textChanged, this, [this] { applyBanner(); });
    connect(模式一单选框, &QRadioButton::clicked, this, [this] { 模式单选框_clicked(1); });
    connect(模式二单选框, &QRadioButton::clicked, this, [this] { 模式单选框_clicked(2); });
    connect(个性保存按钮, &QPushButton::clicked, this, &GlobalParametersWindow::个性保存按钮_clicked);
}

void GlobalParametersWindow::buildUploadBox()
{
    分组框2 = Unit<QGroupBox>(this, "分组框2", QRect(8, 166, 370, 152));
    分组框2->setTitle(QStringLiteral("文件类型"));
    QWidget* g = 分组框2;
    标签1 = Unit<QLabel>(g, "标签1", "上传文件类型：", QRect(12, 22, 100, 22));
    无限制单选框 = Unit<QRadioButton>(g, "无限制单选框", "无限制", QRect(116, 22, 70, 22));
    有限制单选框 = Unit<QRadioButton>(g, "有限制单选框", "有限制", QRect(190, 22, 70, 22));
    文件类型编辑框 = Unit<QPlainTextEdit>(g, "文件类型编辑框", QRect(12, 48, 288, 56));
    platform::SetCaption(标签1, 文件类型编辑框);
    标签2 = Unit<QLabel>(g, "标签2", "存库文件尺寸<", QRect(12, 116, 96, 22));
    文件尺寸编辑框 = Unit<QLineEdit>(g, "文件尺寸编辑框", QRect(108, 116, 70, 22));
    // This value stays in the box when load() has no database or cannot read the upload settings.
    文件尺寸编辑框->setText(QStringLiteral("0"));
    platform::SetCaption(标签2, 文件尺寸编辑框);
    标签3 = Unit<QLabel>(g, "标签3", "MB", QRect(182, 116, 30, 22));
    文件类型保存按钮 = Unit<QPushButton>(g, "文件类型保存按钮", "保存", QRect(282, 114, 76, 26));
    // Routes the box's events through eventFilter(), which shows the hint and handles the key that
    // unlocks the box.
    文件尺寸编辑框->installEventFilter(this);
    connect(无限制单选框, &QRadioButton::clicked, this, [this] {
        // With auto-exclusion off, a click on a checked radio button would uncheck it. Setting
        // both buttons explicitly keeps exactly one checked after a click; the other radio
        // handlers do the same.
        无限制单选框->setChecked(true);
        有限制单选框->setChecked(false);
        showFilterEditable(false);
    });
    connect(有限制单选框, &QRadioButton::clicked, this, [this] {
        有限制单选框->setChecked(true);
        无限制单选框->setChecked(false);
        showFilterEditable(true);
    });
    connect(文件类型保存按钮, &QPushButton::clicked, this, &GlobalParametersWindow::文件类型保存按钮_clicked);
}

void GlobalParametersWindow::buildMaintenanceBox()
{
    分组框3 = Unit<QGroupBox>(this, "分组框3", QRect(386, 166, 195, 152));
    分组框3->setTitle(QStringLiteral("数据维护"));
    // Five buttons one above the other in 24 px each, whatever a skin pads.
    分组框3->setStyleSheet(QStringLiteral("QPushButton { padding-top: 0px; padding-bottom: 0px; min-height: 0px; }"));
    QWidget* g = 分组框3;
    压缩按钮 = Unit<QPushButton>(g, "压缩按钮", "压缩优化数据库", QRect(14, 20, 166, 24));
    备份按钮 = Unit<QPushButton>(g, "备份按钮", "备份数据库", QRect(14, 46, 166, 24));
    恢复按钮 = Unit<QPushButton>(g, "恢复按钮", "恢复数据库", QRect(14, 72, 166, 24));
    重建按钮 = Unit<QPushButton>(g, "重建按钮", "重建数据库", QRect(14, 98, 166, 24));
    阅览量清零按钮 = Unit<QPushButton>(g, "阅览量清零按钮", "阅览次数清零", QRect(14, 124, 166, 24));
    connect(压缩按钮, &QPushButton::clicked, this, &GlobalParametersWindow::压缩按钮_clicked);
    connect(备份按钮, &QPushButton::clicked, this, &GlobalParametersWindow::备份按钮_clicked);
    connect(恢复按钮, &QPushButton::clicked, this, &GlobalParametersWindow::恢复按钮_clicked);
    connect(重建按钮, &QPushButton::clicked, this, &GlobalParametersWindow::重建按钮_clicked);
    connect(阅览量清零按钮, &QPushButton::clicked, this, &GlobalParametersWindow::阅览量清零按钮_clicked);
}

void GlobalParametersWindow::buildOtherBox()
{
    分组框4 = Unit<QGroupBox>(this, "分组框4", QRect(8, 324, 573, 104));
    分组框4->setTitle(QStringLiteral("其他设置"));
    QWidget* g = 分组框4;
    修改自定义项按钮 = Unit<QPushButton>(g, "修改自定义项按钮", "自定义项管理", QRect(14, 40, 100, 28));
    权限管理按钮 = Unit<QPushButton>(g, "权限管理按钮", "权限管理", QRect(126, 40, 100, 28));
    修改口令按钮 = Unit<QPushButton>(g, "修改口令按钮", "修改口令", QRect(238, 40, 100, 28));
    操作日志按钮 = Unit<QPushButton>(g, "操作日志按钮", "系统日志", QRect(350, 40, 100, 28));
    排序方式按钮 = Unit<QPushButton>(g, "排序方式按钮", "排序方式", QRect(462, 40, 100, 28));
    connect(修改自定义项按钮, &QPushButton::clicked, this, &GlobalParametersWindow::修改自定义项按钮_clicked);
    // runMenuEntry() is given the name of an entry, which need not match the button's own name:
    // 操作日志按钮 passes 系统日志.
    connect(权限管理按钮, &QPushButton::clicked, this, [this] { runMenuEntry(QStringLiteral("权限管理")); });
    connect(修改口令按钮, &QPushButton::clicked, this, [this] { runMenuEntry(QStringLiteral("修改口令")); });
    connect(操作日志按钮, &QPushButton::clicked, this, [this] { runMenuEntry(QStringLiteral("系统日志")); });
    connect(排序方式按钮, &QPushButton::clicked, this, &GlobalParametersWindow::排序方式按钮_clicked);
    // The recycle bin's days and the versions kept (recycle/ui/recycle_settings_row.h).
    (new RecycleSettingsRow(g))->setGeometry(14, 74, 548, 26);
}

// Without a database, or when a read fails, the units concerned keep what they already show. The
// banner and the upload settings are read separately, so one can fail without holding back the
// other.
void GlobalParametersWindow::load()
{
    分辨率标签->setText(QString::number(platform::ScreenWidth()) + QStringLiteral("*56"));
    DocumentDatabase* db = session().db;
    BannerSettings banner;
    if (db && ReadBannerSettings(*db, &banner)) {
        // Only 1 means mode one; any other stored value counts as mode two. bjfs works the same
        // way: 1 is the plain colour, anything else the picture.
        模式一单选框->setChecked(banner.ms == 1);
        模式二单选框->setChecked(banner.ms != 1);
        const bool plain = banner.bjfs == 1;
        背景颜色单选框->setChecked(plain);
        背景图片单选框->setChecked(!plain);
        选择图片超级按钮->setEnabled(!plain);
        置默认图片超级按钮->setEnabled(!plain);
        背景颜色选择器->setEnabled(plain);
        setColour(ColourOf(banner.bjys));
        {
            // Without the blocker, setText() would run applyBanner() while picture_ still holds
            // the previous picture, since setPicture() comes only afterwards.
            const QSignalBlocker quiet(文字编辑框);
            文字编辑框->setText(banner.wz);
        }
        setPicture(banner.bjtp);
        选择框1->setChecked(banner.ylcs != 0);
    }
    UploadSettings upload;
    bool known = false;
    if (db && ReadUploadSettings(*db, &upload, &known)) {
        文件类型编辑框->setPlainText(upload.filter);
        // When the read does not report a known restriction, neither radio button is touched and
        // the filter box keeps its present state.
        if (known) {
            无限制单选框->setChecked(!upload.restricted);
            有限制单选框->setChecked(upload.restricted);
            showFilterEditable(upload.restricted);
        }
        // A limit stored above the largest one counts as the largest.
        const bool over = TruncatedNumber(upload.sizeText) > kLargestSizeLimitMB;
        // Only the displayed text is capped here; the stored value changes when the user saves. A
        // value within the limit is shown exactly as it was stored.
        文件尺寸编辑框->setText(over ? QString::number(kLargestSizeLimitMB) : upload.sizeText);
    }
    // Each load locks the size box again, even if it was unlocked before. Ctrl+F12 in
    // eventFilter() opens it for editing.
    文件尺寸编辑框->setReadOnly(true);
    文件尺寸编辑框->setValidator(nullptr);
    ShowEditable(文件尺寸编辑框, false);
}

void GlobalParametersWindow::showFilterEditable(bool editable)
{
    文件类型编辑框->setReadOnly(!editable);
    ShowEditable(文件类型编辑框, editable);
}

// Only records and shows the colour. Callers that want the main window to follow must call
// applyBanner() afterwards, as with setPicture().
void GlobalParametersWindow::setColour(const QColor& colour)
{
    colour_ = colour;
    // The selector must equal the object name given in buildBannerBox(), otherwise the button
    // shows no colour. colour.name() yields the #rrggbb form.
    背景颜色选择器->setStyleSheet(QStringLiteral("#背景颜色选择器 { background-color: %1; }").arg(colour.name()));
}

void GlobalParametersWindow::setPicture(const QByteArray& bytes)
{
    // The undecoded bytes are kept because they are what gets emitted and stored, so a picture is
    // never re-encoded. Bytes that cannot be decoded leave the preview empty but still remain in
    // picture_.
    picture_ = bytes;
    QPixmap pixmap;
    pixmap.loadFromData(bytes);
    背景图片框->setPixmap(pixmap);
}

// The banner of MainWindow as the units now show it.
void GlobalParametersWindow::applyBanner()
{
    const bool plain = 背景颜色单选框->isChecked();
    // The kind uses the same coding as bjfs, 1 for colour and 2 for picture. In colour mode an
    // empty array is sent, but picture_ itself is kept, so switching back brings the picture up
    // again.
    Q_EMIT bannerChanged(文字编辑框->text(), plain ? 1 : 2, ValueOf(colour_), plain ? QByteArray() : picture_);
}

void GlobalParametersWindow::背景颜色选择器_clicked()
{
    QColor chosen = colour_;
    // Cancelling the picker leaves the colour as it was and emits nothing.
    if (!platform::GetColor(this, QString(), &chosen) || !chosen.isValid())
        return;
    setColour(chosen);
    applyBanner();
}

void GlobalParametersWindow::背景图片单选框_clicked()
{
    背景图片单选框->setChecked(true);
    背景颜色单选框->setChecked(false);
    背景颜色选择器->setEnabled(false);
    选择图片超级按钮->setEnabled(true);
    置默认图片超级按钮->setEnabled(true);
    applyBanner();
}

void GlobalParametersWindow::背景颜色单选框_clicked()
{
    背景颜色单选框->setChecked(true);
    背景图片单选框->setChecked(false);
    选择图片超级按钮->setEnabled(false);
    置默认图片超级按钮->setEnabled(false);
    背景颜色选择器->setEnabled(true);
    applyBanner();
}

void GlobalParametersWindow::选择图片超级按钮_clicked()
{
    const QString path = platform::GetOpenFileName(this, QString(), platform::ProgramFolder() + QStringLiteral("/Pic"),
                                                   DialogFilterText(kPictureFilter));
    if (path.isEmpty())
        return;
    const qint64 size = QFileInfo(path).size();
    // Checked before the file is read, so a huge file is never loaded. 204800 bytes is exactly 200
    // KB, the difference is 0 and the file passes; 204801 bytes exceeds the limit by about 0.00098
    // and is refused.
    if (double(size) / 1024.0 - double(kPictureLimitKB) > 0.0000001) {
        platform::MessageBox(QStringLiteral("图片文件太大，不能大于200KB！"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // The size comparison catches a failed open or a partial read, and decoding catches a file
    // that is no picture whatever its extension says. An empty file passes the first test but
    // fails the second. The old picture stays in place until both succeed.
    if (bytes.size() != size || QImage::fromData(bytes).isNull()) {
        platform::MessageBox(QStringLiteral("无法读取图片文件：") + QFileInfo(path).fileName(), QStringLiteral("提示"),
                             platform::Icon::Error);
        return;
    }
    setPicture(bytes);
    applyBanner();
}

void GlobalParametersWindow::置默认图片超级按钮_clicked()
{
    setPicture(DefaultBannerPicture());
    applyBanner();
}

void GlobalParametersWindow::模式单选框_clicked(int mode)
{
    模式一单选框->setChecked(mode == 1);
    模式二单选框->setChecked(mode != 1);
    // The session is set before the signal goes out, so a slot that reads DisplayMode already
    // finds the new mode.
    session().DisplayMode = mode;
    Q_EMIT displayModeChanged(mode);
}

void GlobalParametersWindow::个性保存按钮_clicked()
{
    BannerSettings s;
    s.ms = 模式一单选框->isChecked() ? 1 : 2;
    s.bjfs = 背景颜色单选框->isChecked() ? 1 : 2;
    s.bjys = ValueOf(colour_);
    s.wz = 文字编辑框->text();
    s.ylcs = 选择框1->isChecked() ? 1 : 0;
    // The picture is stored even when the plain colour is chosen, so the choice of picture is not
    // lost.
    s.bjtp = picture_;
    // A missing database is reported like a failed write, and in both cases the session and the
    // menu stay unchanged.
    if (!session().db || !StoreBannerSettings(*session().db, s)) {
        platform::MessageBox(QStringLiteral("保存失败!"));
        return;
    }
    // View counting takes effect only here, after a successful save, whereas the banner and the
    // display mode have already followed the clicks.
    session().ViewCountSwitch = s.ylcs;
    if (workspace_) {
        // Keeps the menu's check marks in step with the stored mode. An action that is not found
        // is skipped.
        if (QAction* one = workspace_->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一")))
            one->setChecked(s.ms == 1);
        if (QAction* two = workspace_->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二")))
            two->setChecked(s.ms != 1);
    }
    platform::MessageBox(QStringLiteral("个性设置保存成功! 并且已经生效"), QStringLiteral("提示"),
                         platform::Icon::Information);
}

bool GlobalParametersWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == 文件尺寸编辑框) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QToolTip::showText(文件尺寸编辑框->mapToGlobal(QPoint(0, 文件尺寸编辑框->height())),
                               QStringLiteral("限制入库文件尺寸，建议不大于5M"), 文件尺寸编辑框);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag is masked out so that it cannot spoil the exact comparison below.
            // Other extra modifiers do: Ctrl+Shift+F12 does not unlock the box.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_F12 && mods == Qt::ControlModifier) {
                文件尺寸编辑框->setReadOnly(false);
                ShowEditable(文件尺寸编辑框, true);
                auto* numbers = new QDoubleValidator(0, 1e9, 6, 文件尺寸编辑框);
                numbers->setNotation(QDoubleValidator::StandardNotation);
                numbers->setLocale(QLocale::c());
                文件尺寸编辑框->setValidator(numbers);
                文件尺寸编辑框->selectAll();
                // Consumes the key so the line edit does not see it. Everything else goes on to
                // the base class and the box.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GlobalParametersWindow::文件类型保存按钮_clicked()
{
    const QString sizeText = 文件尺寸编辑框->text();
    bool number = false;
    // n serves only the checks below, with unreadable text counting as 0. What is stored and
    // passed to SizeLimitFromText() is the text itself.
    double n = sizeText.trimmed().toDouble(&number);
    if (!number || std::isnan(n))
        n = 0;
    if (n > double(kLargestSizeLimitMB)) {
        platform::MessageBox(QStringLiteral("存库文件尺寸不能大于%1MB（数据库能保存的最大文件），"
                                            "更大的文件总是保存在数据库之外的文件夹 Data/Lf 中。")
                                 .arg(kLargestSizeLimitMB),
                             QStringLiteral("提示"), platform::Icon::Warning);
        文件尺寸编辑框->setFocus();
        文件尺寸编辑框->selectAll();
        return;
    }
    // The user is asked only for a positive limit: "5" brings up the question, "0" or an empty box
    // goes straight to saving.
    if (n > 0.0000001) {
        // A positive limit keeps every larger file outside the database.
        const int answer = platform::MessageBox(
            QStringLiteral("存库文件将占用数据库体积，确定将小于") + sizeText
                + QStringLiteral("MB的文件保存到数据库吗!\n大于此尺寸的文件将保存在数据库之外的文件夹 Data/Lf 中。"),
            QStringLiteral("提示"), platform::Icon::Question, platform::Buttons::OkCancel);
        if (answer != platform::AnswerOk) {
            文件尺寸编辑框->setFocus();
            return;
        }
    }
    UploadSettings s;
    // Whatever is not explicitly unrestricted is stored as restricted, including the case where
    // neither button is checked.
    s.restricted = !无限制单选框->isChecked();
    // Line breaks are removed without putting anything in their place, so "ab" and "cd" on two
    // lines become "abcd". A separator between entries has to be typed.
    s.filter = 文件类型编辑框->toPlainText().remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    s.sizeText = sizeText;
    if (!session().db || !StoreUploadSettings(*session().db, s)) {
        platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    platform::MessageBox(QStringLiteral("文件类型设置保存完成! 并且已经生效"), QStringLiteral("提示"),
                         platform::Icon::Information);
    // An unrestricted session gets no filter, while the typed list is still stored with the
    // settings.
    session().UploadFilter = 无限制单选框->isChecked() ? QString() : s.filter;
    session().SizeLimitMB = SizeLimitFromText(sizeText);
}
}  // namespace mx
