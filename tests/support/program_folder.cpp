/*
 * Sets up everything a test needs to run program code against a folder of its own: process-wide
 * paths, Config.ini, a prepared database and the global session. The constructor prepares the
 * database but opens no connection; openSession() or the first db() call does that, and the query
 * helpers go through db(). Paths and session are shared by the whole process, so one folder is in
 * use at a time. The rest lets tests observe dialogs and shell calls and answer modal windows.
 */
#include "program_folder.h"

#include "common/session.h"
#include "db/password_hash.h"
#include "db/permission_names.h"
#include "db/schema.h"
#include "files/file_contents_paths.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/ui/window_manners.h"
#include "viewers/ui/thumbnails.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

// The icons and pictures compiled into the program's resources.
static void initResources()
{
    // The macro declares a function, so it has to be used outside a namespace; hence this helper
    // at file level.
    Q_INIT_RESOURCE(resources);
}

namespace mxtest {

QString AllRightsText()
{
    return mx::AllPermissionsText();
}

ProgramFolder::ProgramFolder(bool prepare)
{
    initResources();
    mx::UseFastPasswordHashing(true);
    // Drops what an earlier test in the same process left in the session.
    mx::ResetSession();
    const QString root = dir_.path();
    // Made before the first dbPath() call, which returns the server address once server_ is set
    // and the file path otherwise.
    if (OnPostgres())
        server_ = std::make_unique<ServerDatabase>();
    mx::platform::SetProgramFolder(root);
    mx::platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    mx::Thumbnails::SetFolder(root + QStringLiteral("/thumbnails"));
    QDir().mkpath(root + QStringLiteral("/Data/Lf"));
    QDir().mkpath(root + QStringLiteral("/Hf"));
    const QString config = mx::platform::ConfigPath();
    mx::platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("db"), dbPath());
    mx::platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("dbpwd"), DbPassword());
    mx::platform::IniFile::Write(config, QStringLiteral("xd"), QStringLiteral("qd"), QStringLiteral("1"));
    // On a server the outside copies go to the shared folder, here the
    // program folder's own Data: the paths the tests look at stay the same
    // on both backends, while the server's runs work with the shared
    // folder's areas of one workstation.
    if (OnPostgres())
        mx::platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("lfdir"), QStringLiteral("Data"));
    mx::SetOutsideKeepingFor(dbPath());
    if (!prepare) {
        valid_ = true;
        return;
    }
    // The same address and password as written to Config.ini above, so the program's own start-up
    // finds this database.
    mx::PrepareOptions options;
    options.databasePath = dbPath();
    options.databasePassword = DbPassword();
    options.adminPassword = QString::fromUtf8(kAdminPassword);
    QString error;
    valid_ = mx::PrepareDatabase(options, &error);
    if (!valid_)
        qWarning("prepare failed: %s", qPrintable(error));
}

ProgramFolder::~ProgramFolder()
{
    // The session may point at another database by now, so its pointer is cleared only when it is
    // this one. The members then go in reverse order: the connection, the server database, the
    // folder.
    if (db_) {
        if (mx::session().db == db_.get())
            mx::session().db = nullptr;
        db_->CloseDatabase();
    }
    mx::ResetSession();
}

QString ProgramFolder::path() const
{
    return dir_.path();
}

QString ProgramFolder::dbPath() const
{
    if (server_)
        return server_->address();
    return dir_.path() + QStringLiteral("/Data/files.dat");
}

// The connection is opened once; a later call keeps it and changes just the session, which is how
// a test switches operators. Null rights mean every right, while an empty non-null string means
// none listed. allRights is a separate flag, so a test of limited rights passes false as well.
bool ProgramFolder::openSession(const QString& operatorName, const QString& rights, bool allRights)
{
    if (!db_) {
        db_ = std::make_unique<mx::DocumentDatabase>();
        if (db_->NewOpenDatabase(dbPath(), DbPassword()) != 1)
            return false;
    }
    mx::Session& s = mx::session();
    s.db = db_.get();
    s.DatabasePath = dbPath();
    s.OperatorName = operatorName;
    s.OperatorRights = rights.isNull() ? AllRightsText() : rights;
    s.AllRights = allRights;
    s.SizeLimitMB = 10;
    s.DisplayMode = 1;
    return true;
}

// Renews the connection and the session's pointer to it; operator and rights stay as they were.
// References taken from db() earlier are dead afterwards.
bool ProgramFolder::reopen()
{
    if (db_)
        db_->CloseDatabase();
    db_ = std::make_unique<mx::DocumentDatabase>();
    if (db_->NewOpenDatabase(dbPath(), DbPassword()) != 1)
        return false;
    mx::session().db = db_.get();
    return true;
}

// Signs in Admin with all rights when nothing is open yet, so a test that needs another operator
// calls openSession() itself.
mx::DocumentDatabase& ProgramFolder::db()
{
    if (!db_)
        openSession();
    return *db_;
}

// A handle of 0 means the statement failed. That gives the same empty text as no row, and count()
// turns both into 0. Columns are numbered from 1.
QString ProgramFolder::scalar(const QString& sql)
{
    mx::DocumentDatabase& d = db();
    const int h = d.OpenTable(sql);
    if (!h)
        return {};
    d.MoveFirst(h);
    const QString value = d.IsEOF(h) ? QString() : d.ReadColByIndex(h, 1).toString();
    d.CloseTable(h);
    return value;
}

bool ProgramFolder::exec(const QString& sql)
{
    // A refusing trigger is written in SQLite's form; AddRefusal makes it
    // on either backend.
    if (sql.trimmed().startsWith(QLatin1String("create trigger"), Qt::CaseInsensitive))
        return AddRefusal(db(), sql);
    // What remains after the two words is the trigger's name: "drop trigger t1" passes "t1".
    if (sql.trimmed().startsWith(QLatin1String("drop trigger"), Qt::CaseInsensitive))
        return DropRefusal(db(), sql.trimmed().mid(int(qstrlen("drop trigger"))).trimmed());
    // A database that takes no more writes, on the server too.
    if (OnPostgres() && sql.startsWith(QLatin1String("pragma query_only=")))
        return db().ExecuteSql(QStringLiteral("set default_transaction_read_only=") + (sql.endsWith(QLatin1Char('1')) ? "on" : "off"));
    return db().ExecuteSql(sql);
}

QString ProgramFolder::writeSource(const QString& name, const QByteArray& bytes) const
{
    const QString dir = path() + QStringLiteral("/sources/");
    QDir().mkpath(dir);
    QFile f(dir + name);
    // A short write counts as a failure. An existing file of that name is replaced.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

void InstallHooks()
{
    mx::platform::DialogHook::install();
    // Cleared after installing, so a test does not see dialogs recorded by an earlier one.
    mx::platform::DialogHook::clearShown();
    mx::platform::ShellHook::install();
    mx::platform::ShellHook::clear();
    // The windows behave as in the program.
    mx::platform::InstallWindowManners();
}

// Returns at once. The timer fires inside the modal window's own event loop, so this must be
// called before the code that opens the window and blocks.
void WhenModal(const std::function<void(QWidget*)>& f, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, f, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before f runs: f may open a further modal window, and another tick would
            // then answer that one too. The timer is deleted later because this code runs from its
            // own signal.
            timer->stop();
            timer->deleteLater();
            delete clock;
            f(modal);
            return;
        }
        // On a timeout f is not run and the test learns of it by the warning alone.
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            qWarning("WhenModal: no modal window appeared");
        }
    });
    timer->start(20);
}

}  // namespace mxtest
