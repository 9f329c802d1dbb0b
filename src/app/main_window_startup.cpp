// MainWindow's created event: the start-up sequence.
#include "app/content_indexing.h"
#include "app/main_window.h"

#include "admin/data_folder.h"
#include "admin/skin_files.h"
#include "admin/startup_settings.h"
#include "admin/ui/field_titles.h"
#include "app/keyboard_shortcuts.h"
#include "auth/ui/login_window.h"
#include "common/session.h"
#include "common/size_text.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/quick_filter_bar.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/temp_claim.h"
#include "common/ui/session_checks.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/skin.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace mx {

namespace {

void readSettings(MainWindow* window)
{
    Session& s = session();
    DocumentDatabase& db = *s.db;
    if (const std::optional<InterfaceSettings> settings = ReadInterfaceSettings(db)) {
        s.SortExpression = settings->sortExpression;
        s.ViewCountSwitch = settings->viewCountSwitch;
        s.DisplayMode = settings->displayMode;
        window->ApplyBanner(settings->bannerText, settings->bannerKind, settings->bannerColour, settings->bannerPicture);
    }
    const QString filter = ReadNumberingValue(db, QStringLiteral("文件类型")).value_or(QString());
    if (filter.startsWith(QLatin1Char('B')))
        s.UploadFilter = filter.mid(1);
    if (const std::optional<QString> limit = ReadNumberingValue(db, QStringLiteral("文件尺寸")))
        s.SizeLimitMB = SizeLimitFromText(*limit);
}

// Config.ini with a password in it (dbpwd, or one in the server address)
// readable or writable by others than its owner gets mode 0600; true when
// it was changed (said in the log, now and once signed in).
bool TightenConfigHoldingPassword(const QString& password, const QString& databasePath)
{
    const bool holdsPassword = !password.isEmpty()
                               || (platform::IsServerAddress(databasePath) && !QUrl(databasePath).password().isEmpty());
    const QString config = platform::ConfigPath();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(config);
    if (!holdsPassword || !(now & others))
        return false;
    if (!QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qWarning().noquote() << "[Start] the mode of" << config << "cannot be tightened to 0600";
        return false;
    }
    qInfo().noquote() << "[Start] tightened the mode of" << config << "to 0600: it holds a password";
    return true;
}

}  // namespace

bool MainWindow::Start()
{
    Session& s = session();
    // 1. The screen.
    if (platform::ScreenWidth() < 1024) {
        platform::MessageBox(QStringLiteral("建议：使用本系统的最佳屏幕分辨率为1024*768或更高，请重新调整。"),
                             QStringLiteral("提示"), platform::Icon::Information);
        return false;
    }
    // 2. The database file.
    const QString path = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"),
                                                  platform::ProgramFolder() + QStringLiteral("/Data/files.dat"));
    // An archive on a server is shared by the workstations: no file to
    // find, lock or keep to its owner here.
    const bool onServer = platform::IsServerAddress(path);
    const auto notFound = [] {
        platform::MessageBox(QStringLiteral("启动失败：指定数据库未找到，重新安装本系统可修复此错误。"),
                             QStringLiteral("错误信息"), platform::Icon::Error);
        return false;
    };
    struct ReleaseUnlessStarted {
        platform::FolderLock& lock;
        bool started = false;
        ~ReleaseUnlessStarted()
        {
            if (!started)
                lock.Release();
        }
    } lockGuard{dataLock_};
    // One program at a time on an archive: a second one would hand out the
    // same file numbers. The lock is taken before anything is tidied (after
    // a restore that was cut off, Data is put back in order then), and let
    // go again when the start-up stops.
    if (onServer) {
        RecoverDataFolder(platform::ProgramFolder());
    } else if (LockAndRecoverData(platform::ProgramFolder(), path, dataLock_) == platform::FolderLock::Result::Busy) {
        startRefused_ = true;
        platform::MessageBox(QStringLiteral("数据库正在被另一个程序使用。"), QStringLiteral("错误信息"),
                             platform::Icon::Error);
        return false;
    }
    if (!onServer && !QFileInfo(path).isFile())
        return notFound();
    // Working copies a killed run left in the private temporary folder go,
    // unless another program of this user still holds the folder.
    platform::ClaimTempFolder();
    s.DatabasePath = path;
    // Where files above the size limit go: Data/Lf for an archive in a file;
    // for one on a server the shared folder of Config.ini, which must be
    // reachable (no workstation falls back to a folder of its own that the
    // others cannot open), else the server itself.
    QString why;
    if (!SetOutsideKeepingFor(path, &why)) {
        platform::MessageBox(QStringLiteral("启动失败：共享文件夹 %1 %2，请检查网络连接或 Config.ini 中的 lfdir 设置。")
                                 .arg(QDir::toNativeSeparators(ConfiguredSharedFolder()), why),
                             QStringLiteral("错误信息"), platform::Icon::Error);
        return false;
    }
    // An archive open to other local users is kept to its owner from now on
    // (said in the log once the operator has signed in).
    const QStringList tightened = onServer ? QStringList() : platform::TightenDataModes(path);
    // 3. The skin.
    platform::SkinH_AttachEx(ReadSkinSetting(), QString());
    // 4. The connection. The password is a setting of Config.ini.
    const QString password = platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"));
    // A Config.ini that holds a password is kept to its owner (one written
    // by hand may be open to every local user).
    const bool configTightened = TightenConfigHoldingPassword(password, path);
    if (外部数据库1->NewOpenDatabase(s.DatabasePath, password) != 1) {
        // The cause (the server down, a wrong password, ...) on screen and in the log.
        const QString why = 外部数据库1->LastError();
        qWarning().noquote() << "[Start] the database cannot be opened:" << why;
        platform::MessageBox(QStringLiteral("打开数据库失败。\n") + why, QStringLiteral("错误信息"), platform::Icon::Error);
        return false;
    }
    // A database without the archive's tables (on a server, one that
    // mx_prepare never made ready) has no operator to sign in.
    if (!HoldsArchive(*外部数据库1)) {
        外部数据库1->CloseDatabase();
        return notFound();
    }
    s.db = 外部数据库1.get();
    // Outside copies an add, change or delete left half done when the
    // program was stopped are finished or undone as the rows say (said in
    // the log once the operator has signed in).
    const OutsideRecovery recovered = RecoverOutsideCopies(*s.db);
    // 5. to 7. Interface settings and numbering values.
    readSettings(this);
    // 8. The sign-in.
    {
        LoginWindow login(this);
        if (login.exec() != QDialog::Accepted)
            return false;
    }
    if (configTightened)
        LogWriter(QStringLiteral("收紧配置文件权限：") + platform::ConfigPath());
    if (!tightened.isEmpty())
        LogWriter(QStringLiteral("收紧数据文件权限：") + tightened.join(QStringLiteral("，")));
    if (!recovered.empty())
        LogWriter(recovered.LogText());
    // 9. to 15. The panes.
    文件超级列表框->SetListLook();
    s.TreeLastItem = 树型框1->LoadGroupTree(QStringLiteral("wjfz"));
    BuildListColumns(文件超级列表框, QStringLiteral("wj"));
    LoadFieldTitles(外形框1);
    外形框1->ShowViewState();
    外形框2->FillFieldChooser();
    外形框2->ReadEnterSetting();
    menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->setChecked(s.DisplayMode == 1);
    menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->setChecked(s.DisplayMode != 1);
    ApplyDisplayMode();
    // 16. The welcome text.
    SetStatusPart(0, QStringLiteral(" 欢迎回来 ") + s.OperatorName);
    // 17. Tooltips.
    const QString menuTip = QStringLiteral("右键弹出操作菜单");
    文件超级列表框->setToolTip(menuTip);
    图标超级列表框->setToolTip(menuTip);
    树型框1->setToolTip(menuTip);
    const char* const tips[][2] = {{"增加透明标签", "增加一个文件"}, {"删除透明标签", "删除当前文件"},
                                   {"修改透明标签", "修改当前文件"}, {"保存透明标签", "保存"},
                                   {"取消透明标签", "取消"},         {"搜索透明标签", "搜索文件"},
                                   {"设置透明标签", "系统设置"},     {"关于透明标签", "关于本系统"},
                                   {"退出透明标签", "退出系统"}};
    for (const auto& t : tips) {
        if (auto* label = findChild<platform::ClickLabel*>(QString::fromUtf8(t[0])))
            label->setToolTip(TipWithKey(QString::fromUtf8(t[1]), QString::fromUtf8(t[0])));
    }
    透明标签1->setToolTip(QStringLiteral("右键切换显示界面"));
    时钟1_tick();
    时钟1->start();
    // 18. The text of files queued for the content index, in the background.
    StartContentIndexing(this, *s.db, workspace_);
    lockGuard.started = true;
    s.DataLock = dataLock_.Held() ? &dataLock_ : nullptr;
    if (!onServer)
        startQuickCheck(s.DatabasePath, password);
    return true;
}

}  // namespace mx
