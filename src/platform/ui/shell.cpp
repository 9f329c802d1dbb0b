// Shell services: open with the associated program, the shell copy with its
// progress dialog and replace question, associated icons, chunked copies.

#include "platform/ui/shell.h"

#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QStyle>
#include <QUrl>
#include <memory>
#include <mutex>

namespace mx::platform {

namespace {

// ShellCopy compares with a strict "greater than", so a file of exactly 4 MiB is still copied
// without a dialog.
constexpr qint64 kShowProgressFrom = 4 * 1024 * 1024;

struct ShellHookState {
    bool installed = false;
    bool noProgram = false;
    QStringList opened;
};

// A local static is built at first use, so the hook and OpenWithAssociatedProgram share one state
// whichever runs first.
ShellHookState& shellHook()
{
    static ShellHookState state;
    return state;
}

// Both icon functions call this before their first theme lookup; call_once keeps the folders and
// theme name from being set again.
void ensureIconThemeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // Some platforms (offscreen, minimal) search only ":/icons": add the
        // desktop's icon folders.
        QStringList searchPaths = QIcon::themeSearchPaths();
        QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (dataDirs.isEmpty())
            dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        // The user's own folder goes before the system ones, but paths Qt already searches stay
        // ahead of them all, since new ones are appended.
        dataDirs.prepend(dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome);
        for (const QString& dir : std::as_const(dataDirs)) {
            const QString icons = dir + QStringLiteral("/icons");
            if (!searchPaths.contains(icons) && QFileInfo(icons).isDir())
                searchPaths.append(icons);
        }
        QIcon::setThemeSearchPaths(searchPaths);
#endif
        const QString current = QIcon::themeName();
        // hicolor is only the common fallback theme, so it counts as having no theme chosen. A
        // real theme set on the desktop is kept.
        if (current.isEmpty() || current == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
    });
}

QIcon usableThemeIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QIcon icon = QIcon::fromTheme(name);
    // A theme icon can be non-null and still draw nothing. Rendering it at 32 pixels finds that
    // out, and the null result sends iconOfType on to its next choice.
    if (icon.isNull() || icon.availableSizes().isEmpty() || icon.pixmap(32).isNull())
        return {};
    return icon;
}

QString fallbackIconPath(const QMimeType& type)
{
    const QString name = type.name();
    if (name == QLatin1String("inode/directory"))
        return QStringLiteral(":/icons/folder.png");
    if (name.startsWith(QLatin1String("image/")))
        return QStringLiteral(":/icons/image.png");
    if (name.startsWith(QLatin1String("audio/")))
        return QStringLiteral(":/icons/audio.png");
    if (name.startsWith(QLatin1String("video/")))
        return QStringLiteral(":/icons/video.png");
    // The inherits test catches types such as scripts, whose names begin with application/
    // although their contents are plain text.
    if (name.startsWith(QLatin1String("text/")) || type.inherits(QStringLiteral("text/plain")))
        return QStringLiteral(":/icons/text.png");
    return QStringLiteral(":/icons/file.png");
}

// Used only when even our own icons are not there (resources not linked).
QIcon lastResortIcon()
{
    // Widget styles exist only under a QApplication; with another kind of application object, or
    // none, the cast gives null and the sheet below is painted instead.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QIcon icon = app->style()->standardIcon(QStyle::SP_FileIcon);
        if (!icon.isNull())
            return icon;
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x5a, 0x6e, 0x8c));
    painter.setBrush(Qt::white);
    painter.drawRect(6, 2, 20, 28);
    // Painting has to end before the pixmap is handed to the icon, because a pixmap must not be
    // copied while a painter is active on it.
    painter.end();
    return QIcon(pixmap);
}

// The theme's icon of the type, its generic one, our own, or a plain sheet.
QIcon iconOfType(const QMimeType& type)
{
    QIcon icon = usableThemeIcon(type.iconName());
    if (icon.isNull())
        icon = usableThemeIcon(type.genericIconName());
    if (icon.isNull())
        icon = QIcon(fallbackIconPath(type));
    // An icon made from a file name is not null even when that file cannot be loaded, so the
    // pixmap is tested as well.
    if (icon.isNull() || icon.pixmap(32).isNull())
        icon = QIcon(QStringLiteral(":/icons/file.png"));
    if (icon.isNull() || icon.pixmap(32).isNull())
        icon = lastResortIcon();
    return icon;
}

}  // namespace

bool OpenWithAssociatedProgram(const QString& path)
{
    // This comes before the hook, so a missing file fails in tests too and is not recorded.
    if (!QFileInfo::exists(path))
        return false;
    if (shellHook().installed) {
        qDebug().noquote() << "[ShellHook] open" << path;
        // The path is recorded even when noProgram makes the call fail, so a test can see the
        // attempt.
        shellHook().opened.append(path);
        return !shellHook().noProgram;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool ShellCopy(const QString& source, const QString& target, QWidget* parent, const CopiedBytes& seen)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile())
        return false;
    QString destination = target;
    // For example, source /a/x.txt with target /b, an existing folder, gives /b/x.txt; the checks
    // below look at that full path.
    if (QFileInfo(target).isDir())  // a folder: the copy keeps the source's name
        destination = QDir(target).filePath(sourceInfo.fileName());
    const QFileInfo destinationInfo(destination);
    if (destinationInfo.exists()) {
        // Canonical paths resolve symbolic links, so a target that links to the source counts as
        // the same file and is refused before any question is asked.
        if (destinationInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
            return false;
        if (destinationInfo.isDir())
            return false;
        const QString question = QStringLiteral("此位置已经包含同名文件“%1”。\n\n是否用正在复制的文件替换它？\n%2")
                                     .arg(destinationInfo.fileName(), QDir::toNativeSeparators(destination));
        if (MessageBox(question, QStringLiteral("确认文件替换"), Icon::Question, Buttons::YesNo) != AnswerYes)
            return false;
    }
    if (!MakeSureDirectoryPathExists(destination))
        return false;

    std::unique_ptr<QProgressDialog> dialog;
    // For smaller files the pointer stays null and the progress callback below just lets the copy
    // go on.
    if (sourceInfo.size() > kShowProgressFrom) {
        dialog = std::make_unique<QProgressDialog>(
            QStringLiteral("正在复制“%1”...").arg(sourceInfo.fileName()), QStringLiteral("取消"), 0, 1000,
            parent ? parent : QApplication::activeWindow());
        dialog->setWindowTitle(QStringLiteral("正在复制..."));
        dialog->setWindowModality(Qt::ApplicationModal);
        // By default the dialog waits a few seconds before it appears. Auto close and auto reset
        // are off so that reaching 1000 does not hide it while the copy call is still running; it
        // goes when this function returns.
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->show();
        dialog->setValue(0);
    }
    const bool copied = CopyFileWithProgress(source, destination, [&dialog](qint64 done, qint64 total) {
        if (!dialog)
            return true;
        if (dialog->wasCanceled())
            return false;
        // Progress is in thousandths: 5 MiB of 20 MiB gives 250, and a total of 0 shows as full.
        // For a modal dialog setValue also handles waiting events, so a click on Cancel may arrive
        // during this call, which is why the flag is read again afterwards.
        dialog->setValue(total > 0 ? int(done * 1000 / total) : 1000);
        return !dialog->wasCanceled();
    }, seen);
    return copied;
}

QIcon AssociatedIcon(const QString& path)
{
    ensureIconThemeOnce();
    const QMimeDatabase database;
    return iconOfType(database.mimeTypeForFile(path));
}

QIcon TypeIcon(const QString& extension)
{
    // Keys are lower case, so JPG and jpg share one entry. Entries are not dropped, so an icon
    // found once stays the same for the life of the program.
    static QHash<QString, QIcon> icons;
    const QString key = extension.toLower();
    auto it = icons.find(key);
    if (it == icons.end()) {
        ensureIconThemeOnce();
        const QMimeDatabase database;
        // Only the name is matched, so no such file has to exist: the key pdf is looked up as
        // x.pdf.
        it = icons.insert(key, iconOfType(database.mimeTypeForFile(QStringLiteral("x.") + key, QMimeDatabase::MatchExtension)));
    }
    return it.value();
}

void ShellHook::install()
{
    shellHook().installed = true;
    shellHook().noProgram = false;
    shellHook().opened.clear();
}

// The recorded paths stay readable after this; the next install or a clear empties them.
void ShellHook::uninstall()
{
    shellHook().installed = false;
}

bool ShellHook::installed()
{
    return shellHook().installed;
}

QStringList ShellHook::opened()
{
    return shellHook().opened;
}

void ShellHook::clear()
{
    shellHook().opened.clear();
}

void ShellHook::setNoProgram(bool none)
{
    shellHook().noProgram = none;
}

}  // namespace mx::platform
