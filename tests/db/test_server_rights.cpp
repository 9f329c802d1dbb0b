// Test runs: sqlite (makes its own server archives).
// The server's guard over a shared archive, tried from outside the program:
// libpq connections as each kind of operator (and as the gate before the
// sign-in) read bytes, read and change czygl, add and delete files, delete
// and edit the log, change another operator's password; the forbidden fail
// on the server, the allowed work. The log is written by the server; two
// operators store, open and delete each other's files; a dump restored into
// another database passes the checks and mx_tool verify's. Needs the server of the test run.
#include "backend_choice.h"

#include "admin/archive_verify.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/postgres/pg_roles.h"
#include "db/schema.h"
#include "db/server_sign_in.h"
#include "groups/group_password.h"
#include "platform/ini_file.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <libpq-fe.h>

#include <memory>

using namespace mx;
using namespace mx::postgres;

namespace {

// PQfinish also frees a connection that failed to open, so a Conn may hold either kind. A Conn
// made inside an expression closes at the end of that statement, which is how the sign-in checks
// below leave no session behind.
struct ConnFree {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnFree>;

// Opens a connection and hands it back whether or not it worked; the caller must look at PQstatus.
// With an empty password the entry is null, which libpq takes as not given, so it falls back to
// its own sources such as PGPASSWORD.
Conn connectTo(const QString& address, const QString& password = {})
{
    // Kept in locals because the arrays below hold bare pointers into them, which must stay valid
    // until PQconnectdbParams returns.
    const QByteArray db = address.toUtf8();
    const QByteArray secret = password.toUtf8();
    const char* keys[] = {"dbname", "password", nullptr};
    const char* values[] = {db.constData(), password.isEmpty() ? nullptr : secret.constData(), nullptr};
    // The 1 lets the dbname value be a whole connection string, not just a name. Later keys
    // override earlier ones, so a password passed in wins over one inside the address.
    Conn c(PQconnectdbParams(keys, values, 1));
    // Swallows the server's notices, which libpq would otherwise print to stderr among the test
    // output.
    PQsetNoticeProcessor(c.get(), [](void*, const char*) {}, nullptr);
    return c;
}

// The rows a statement returned or changed; -1 when the server refused it.
int rowsOf(PGconn* c, const QString& sql)
{
    // Three kinds of answer must be kept apart. A select gives its row count, even when a policy
    // hides every row (0). A command gives its affected rows, or 0 where it has no count, as for
    // begin or drop table, since the empty text converts to 0. Anything else, a lost connection
    // included, gives -1.
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    int n = -1;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        n = PQntuples(r);
    else if (PQresultStatus(r) == PGRES_COMMAND_OK)
        n = QByteArray(PQcmdTuples(r)).toInt();
    PQclear(r);
    return n;
}

// The first column of the first row. "<refused>" stands for an error and equally for a select that
// found no row, and an SQL null comes back as empty text. Use rowsOf where refused and not found
// must be told apart.
QString valueOf(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // The text is copied into a QString here because PQgetvalue points into the result, which
    // PQclear frees.
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                                                                 : QStringLiteral("<refused>");
    PQclear(r);
    return v;
}

// One czygl row as UTF-8 text. The rights are a list with a '|' after each entry, and the state is
// 可用 (enabled) or 停用 (disabled). 赵六 has wide rights but is disabled, so a refused sign-in there
// comes from the state and not from missing rights.
struct Operator {
    const char* name;
    const char* rights;
    const char* state;
};

// Admin holds every right (PrepareDatabase).
const Operator kOperators[] = {
    {"张三", "打开文件|", "可用"},
    {"李四", "增加|删除|打开文件|", "可用"},
    {"王五", "搜索文件|", "可用"},
    {"赵六", "增加|删除|打开文件|系统日志|", "停用"},
    {"日志员", "系统日志|", "可用"},
    {"孙七", "设置密码|文件分组|打开文件|", "可用"},
};

// Gives each operator a different password that any test can work out again from the name. The
// digest in czygl and the password of the server role both start from this text, so the two agree.
QString passwordOf(const QString& name)
{
    return name + QStringLiteral("-口令7");
}

}  // namespace

// The slots share one archive and Qt Test runs them in the order they are declared, after
// initTestCase has filled it. super_ prepares rows and checks what is really stored, while
// short-lived connections act as the operators. Several checks count rows, so a slot that adds
// operators, groups or files has to remove them again or the later counts go wrong.
class TestServerRights : public QObject {
    Q_OBJECT

    std::unique_ptr<mxtest::ServerDatabase> server_;
    Conn super_;  // the installer's connection (the test run's superuser)
    QString archive_;
    // The file stored before the roles were installed. The table of actions aims at it, so it must
    // still exist after every case.
    qint64 fileId_ = 0;
    qint64 logId_ = 0;
    qint64 binnedId_ = 0;   // a file in the recycle bin (hsz)
    qint64 versionId_ = 0;  // an earlier version of fileId_ (wjbb)

    // Asks through super_, which sees every operator row. The name is pasted into the SQL, so it
    // must hold no quote. An unknown name makes valueOf return "<refused>", which converts to id
    // 0.
    qint64 idOf(const QString& name)
    {
        return valueOf(super_.get(), QStringLiteral("select id from czygl where yhm='%1'").arg(name)).toLongLong();
    }
    // The role name is built from the archive's role and the row id, not from the operator's name,
    // so it outlives a rename. It needs archive_, which initTestCase sets only after the roles are
    // installed.
    QString roleOf(const QString& name) { return OperatorRole(archive_, idOf(name)); }
    // Opens a new session as the operator's own role. The password goes through RolePassword
    // first, so the server is not sent the text as typed. The connection may have failed; callers
    // check it.
    Conn signIn(const QString& name)
    {
        return connectTo(AddressAs(server_->address(), roleOf(name)), RolePassword(passwordOf(name)));
    }

private slots:
    // The order matters: operators, files, a version and a log entry are stored first, then the
    // roles are installed over them, and only then do the operators get role passwords. This way
    // the tests also cover an archive that was in use before it had roles.
    void initTestCase()
    {
        UseFastPasswordHashing(true);
        server_ = std::make_unique<mxtest::ServerDatabase>();
        PrepareOptions options;
        options.databasePath = server_->address();
        options.databasePassword = qEnvironmentVariable("PGPASSWORD");
        options.adminPassword = passwordOf(QStringLiteral("Admin"));
        QString error;
        QVERIFY2(PrepareDatabase(options, &error), qPrintable(error));
        super_ = connectTo(server_->address());
        QCOMPARE(PQstatus(super_.get()), CONNECTION_OK);
        // The same digest goes into mm and qrmm. All four values are given to one arg call, which
        // fills the marks in a single pass, so a '%' inside a value is not taken for another mark.
        for (const Operator& o : kOperators) {
            QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values ('%1','%2','%2','%3','','%4')")
                                              .arg(QString::fromUtf8(o.name), HashPassword(passwordOf(QString::fromUtf8(o.name))),
                                                   QString::fromUtf8(o.state), QString::fromUtf8(o.rights))),
                     1);
        }
        // A file and a log entry stored before the roles came.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wj(mc,fz,dxsz) values ('合同','合同',12)")), 1);
        // super_ is the only writer at this point, so the highest id is the row just inserted. The
        // same holds for the other max(id) lookups in this slot.
        fileId_ = valueOf(super_.get(), QStringLiteral("select max(id) from wj")).toLongLong();
        // The 0 lets the server choose the number of the large object, and the wjnr row then names
        // it. The superuser makes the object before the roles exist, yet operators must be able to
        // read it later through mx_contents.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wjnr(id,wj) values (%1, lo_from_bytea(0, 'secret bytes'))")
                                          .arg(fileId_)),
                 1);
        // A binned file, and a version of the file.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wj(mc,fz) values ('旧合同','合同')")), 1);
        binnedId_ = valueOf(super_.get(), QStringLiteral("select max(id) from wj")).toLongLong();
        // The bin row keeps the id of the file. The file therefore goes into wj first to get an
        // id, is copied to hsz under it, and is then deleted from wj.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into hsz(id,mc,fz,hsr,hssj) select id,mc,fz,'Admin','2024-01-01 09:00:00'"
                                                     " from wj where id=%1").arg(binnedId_)),
                 1);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("delete from wj where id=%1").arg(binnedId_)), 1);
        // zy is the SHA-256 of no bytes at all, which matches the empty object stored for this
        // version just below.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wjbb(wjid,bbh,mc,fz,zy) values (%1,1,'合同','合同',encode(sha256(''),'hex'))").arg(fileId_)), 1);
        versionId_ = valueOf(super_.get(), QStringLiteral("select max(id) from wjbb")).toLongLong();
        // The binned file keeps its contents under its own id, the version under its id with a
        // minus sign: version 1 is stored as -1, so it cannot meet file 1 in the same table.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wjnr(id,wj) values (%1, lo_from_bytea(0, '')), (%2, lo_from_bytea(0, ''))")
                                          .arg(binnedId_)
                                          .arg(-versionId_)),
                 2);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into rz(sj,czy,nr) values ('2024-01-01 08:00:00','Admin','登录')")), 1);
        logId_ = valueOf(super_.get(), QStringLiteral("select max(id) from rz")).toLongLong();

        QVERIFY2(InstallArchiveRoles(super_.get(), &error), qPrintable(error));
        // Again on an archive that has them: brought up to date, no fault.
        QVERIFY2(InstallArchiveRoles(super_.get(), &error), qPrintable(error));
        QCOMPARE(ArchiveRoleFaults(super_.get()), QStringList());
        QVERIFY(HasArchiveRoles(super_.get()));
        // A table made later without a guard, and a policy gone, are faults.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("create table wjlater (id bigserial primary key)")), 0);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("drop policy rz_remove on rz")), 0);
        // One fault for the new table and one for the dropped policy. Installing again puts the
        // policy back, but the extra table has to be dropped by hand first for the list to come
        // out empty.
        QCOMPARE(ArchiveRoleFaults(super_.get()).size(), 2);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("drop table wjlater")), 0);
        QVERIFY2(InstallArchiveRoles(super_.get(), &error), qPrintable(error));
        QCOMPARE(ArchiveRoleFaults(super_.get()), QStringList());
        // The role name is worked out from the address alone, and the next line proves it right by
        // comparing it with the actual owner of wj. From here on roleOf and signIn can be used.
        archive_ = ArchiveRoleOf(server_->address());
        QCOMPARE(valueOf(super_.get(), QStringLiteral("select tableowner from pg_tables where tablename='wj'")), archive_);
        // 赵六 gets a password too, though disabled. Without one the refused sign-in tested later
        // would prove nothing about the disabled state.
        for (const char* name : {"Admin", "张三", "李四", "王五", "赵六", "日志员", "孙七"}) {
            QVERIFY2(SetOperatorPassword(super_.get(), QString::fromUtf8(name), passwordOf(QString::fromUtf8(name)), &error),
                     qPrintable(error));
        }
    }

    void cleanupTestCase()
    {
        // The connection closes before the database object goes, since PostgreSQL by default will
        // not drop a database that still has a session.
        super_.reset();
        server_.reset();
    }

    void signInNeedsTheOperatorsPassword()
    {
        // This good sign-in comes first to show that the address and role work. The CONNECTION_BAD
        // results below would look the same if the server could not be reached at all.
        QCOMPARE(PQstatus(signIn(QStringLiteral("张三")).get()), CONNECTION_OK);
        const Conn wrong = connectTo(AddressAs(server_->address(), roleOf(QStringLiteral("张三"))),
                                     RolePassword(QStringLiteral("猜的")));
        QCOMPARE(PQstatus(wrong.get()), CONNECTION_BAD);
        // A disabled operator cannot sign in, nor can the role of a deleted one.
        QCOMPARE(PQstatus(signIn(QStringLiteral("赵六")).get()), CONNECTION_BAD);
        // The shared role of the start-up connection holds no password of
        // the workstation's: without one the server refuses the archive role.
        const Conn archive = connectTo(AddressAs(server_->address(), archive_), QStringLiteral("x"));
        QCOMPARE(PQstatus(archive.get()), CONNECTION_BAD);
    }

    void gateSeesNamesOnly()
    {
        // The gate's password is computed from the archive's role name, so this connection needs
        // nothing typed by an operator.
        const Conn gate = connectTo(AddressAs(server_->address(), GateRole(archive_)), GatePassword(archive_));
        QCOMPARE(PQstatus(gate.get()), CONNECTION_OK);
        // Six is Admin plus the five enabled entries of kOperators; 赵六 is left out. The next line
        // asks for a column the gate may not read, and the server then refuses the whole statement
        // instead of leaving the column blank.
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select yhm from czygl")), 6);  // the enabled ones
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select mm from czygl")), -1);
        // Counting is allowed, so one row comes back, but its value is 0 although wj holds a file:
        // the rows are hidden from the gate. Naming a column, as in the mc select below, is
        // refused outright.
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select count(*) from wj")), 1);
        QCOMPARE(valueOf(gate.get(), QStringLiteral("select count(*) from wj")), QStringLiteral("0"));
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select mc from wj")), -1);
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select lo_get(%1)").arg(valueOf(super_.get(), QStringLiteral("select wj from wjnr")))), -1);
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select * from rz")), -1);
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("select pxfs from zcbj")), 1);
        QCOMPARE(rowsOf(gate.get(), QStringLiteral("insert into mmcw(lb,dx,cs,dd) values ('czy','x',1,0)")), 1);
    }

    // 26 actions for five operators make 130 cases. The flags stand in the order Admin, 张三, 李四,
    // 王五, 日志员. A new action also needs its branch in the test below: without one, done stays -1
    // and a row with only false flags would pass without trying anything.
    void actionsOutsideTheProgram_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("allowed");
        const struct {
            const char* action;
            bool admin, reader, clerk, none, logger;
        } rows[] = {
            {"readBytes", true, true, true, false, false},
            {"openObjectDirectly", false, false, false, false, false},
            {"writeBytes", true, false, false, false, false},
            {"writeObjectDirectly", false, false, false, false, false},
            {"makeObject", true, false, true, false, false},
            {"nameOthersObject", false, false, false, false, false},
            {"readOthersDigest", true, false, false, false, false},
            {"readOwnRow", true, true, true, true, true},
            {"grantOwnRights", true, false, false, false, false},
            {"insertFile", true, false, true, false, false},
            {"deleteFile", true, false, true, false, false},
            {"renameFile", true, false, false, false, false},
            {"countView", true, true, true, false, false},
            {"deleteLog", true, false, false, false, true},
            {"editLog", false, false, false, false, false},
            {"readLog", true, false, false, false, true},
            {"binFile", true, false, true, false, false},
            {"readBin", true, true, true, true, true},
            {"restoreFromBin", true, false, true, false, false},
            {"purgeFromBin", true, false, true, false, false},
            {"renameInBin", true, false, false, false, false},
            {"keepVersion", true, false, false, false, false},
            {"pruneVersion", true, false, true, false, false},
            {"changeOthersPassword", true, false, false, false, false},
            {"changeOwnPassword", true, true, true, true, true},
            {"addOperator", true, false, false, false, false},
        };
        for (const auto& r : rows) {
            const std::pair<const char*, bool> who[] = {
                {"Admin", r.admin}, {"张三", r.reader}, {"李四", r.clerk}, {"王五", r.none}, {"日志员", r.logger}};
            // The row name joins action and operator, as in "deleteLog 日志员", so a failure says
            // which pair went wrong.
            for (const auto& [name, allowed] : who)
                QTest::addRow("%s %s", r.action, name) << QString::fromUtf8(name) << QString::fromUtf8(r.action) << allowed;
        }
    }

    // Each action in a transaction of its own, rolled back.
    void actionsOutsideTheProgram()
    {
        QFETCH(QString, who);
        QFETCH(QString, action);
        QFETCH(bool, allowed);
        const Conn c = signIn(who);
        QCOMPARE(PQstatus(c.get()), CONNECTION_OK);
        QCOMPARE(rowsOf(c.get(), QStringLiteral("begin")), 0);
        // The target of the two actions on someone else's row or password. It must differ from the
        // one signed in, so Admin is given 张三 and everyone else Admin.
        const QString other = who == QLatin1String("Admin") ? QStringLiteral("张三") : QStringLiteral("Admin");
        int done = -1;
        QString error;
        // Looked up by super_ so that every operator tries the real object number, even one who
        // could not read it from wjnr. A refusal then concerns the object itself and not a wrong
        // number.
        const QString object = valueOf(super_.get(), QStringLiteral("select wj from wjnr where id=%1").arg(fileId_));
        if (action == QLatin1String("readBytes"))
            done = rowsOf(c.get(), QStringLiteral("select mx_contents(id) from wjnr where id=%1").arg(fileId_));
        else if (action == QLatin1String("openObjectDirectly"))
            done = rowsOf(c.get(), QStringLiteral("select lo_get(%1)").arg(object));
        else if (action == QLatin1String("writeBytes"))
            done = rowsOf(c.get(), QStringLiteral("select mx_contents_write(%1, %2, 0, 'x')").arg(fileId_).arg(object));
        else if (action == QLatin1String("writeObjectDirectly"))
            done = rowsOf(c.get(), QStringLiteral("select lo_put(%1, 0, 'x')").arg(object));
        else if (action == QLatin1String("makeObject"))
            done = rowsOf(c.get(), QStringLiteral("select mx_lo_from_bytea('新的')"));
        else if (action == QLatin1String("nameOthersObject")) {
            // A new file whose contents row names another file's object.
            done = rowsOf(c.get(), QStringLiteral("insert into wj(mc,fz) values ('借','合同')")) == 1
                       ? rowsOf(c.get(), QStringLiteral("insert into wjnr(id,wj) values (currval(pg_get_serial_sequence('wj','id')), %1)")
                                             .arg(object))
                       : rowsOf(c.get(), QStringLiteral("update wjnr set wj=%1 where id<>%2").arg(object).arg(fileId_));
        }
        else if (action == QLatin1String("readOthersDigest"))
            done = rowsOf(c.get(), QStringLiteral("select mm from czygl where yhm='%1'").arg(other));
        else if (action == QLatin1String("readOwnRow"))
            done = rowsOf(c.get(), QStringLiteral("select mm,qx from czygl where yhm='%1'").arg(who));
        else if (action == QLatin1String("grantOwnRights"))
            done = rowsOf(c.get(), QStringLiteral("update czygl set qx='权限管理|' where yhm='%1'").arg(who));
        else if (action == QLatin1String("insertFile"))
            done = rowsOf(c.get(), QStringLiteral("insert into wj(mc,fz) values ('新','合同')"));
        else if (action == QLatin1String("deleteFile"))
            done = rowsOf(c.get(), QStringLiteral("delete from wj where id=%1").arg(fileId_));
        else if (action == QLatin1String("renameFile"))
            done = rowsOf(c.get(), QStringLiteral("update wj set mc='改名' where id=%1").arg(fileId_));
        else if (action == QLatin1String("countView"))
            done = rowsOf(c.get(), QStringLiteral("update wj set ylcs=ylcs+1 where id=%1").arg(fileId_));
        else if (action == QLatin1String("deleteLog"))
            done = rowsOf(c.get(), QStringLiteral("delete from rz where id=%1").arg(logId_));
        else if (action == QLatin1String("editLog"))
            done = rowsOf(c.get(), QStringLiteral("update rz set nr='无事' where id=%1").arg(logId_));
        else if (action == QLatin1String("readLog"))
            done = rowsOf(c.get(), QStringLiteral("select nr from rz where id=%1").arg(logId_));
        else if (action == QLatin1String("binFile"))
            done = rowsOf(c.get(), QStringLiteral("insert into hsz(id,mc,fz,hsr,hssj) select id,mc,fz,'x','2024-02-01 09:00:00'"
                                                  " from wj where id=%1").arg(fileId_));
        else if (action == QLatin1String("readBin"))
            done = rowsOf(c.get(), QStringLiteral("select mc from hsz where id=%1").arg(binnedId_));
        else if (action == QLatin1String("restoreFromBin"))
            done = rowsOf(c.get(), QStringLiteral("insert into wj(id,mc,fz) select id,mc,fz from hsz where id=%1").arg(binnedId_));
        else if (action == QLatin1String("purgeFromBin"))
            done = rowsOf(c.get(), QStringLiteral("delete from hsz where id=%1").arg(binnedId_));
        else if (action == QLatin1String("renameInBin"))
            done = rowsOf(c.get(), QStringLiteral("update hsz set mc='改名' where id=%1").arg(binnedId_));
        else if (action == QLatin1String("keepVersion"))
            done = rowsOf(c.get(), QStringLiteral("insert into wjbb(wjid,bbh,mc,fz) values (%1,2,'合同','合同')").arg(fileId_));
        else if (action == QLatin1String("pruneVersion"))
            done = rowsOf(c.get(), QStringLiteral("delete from wjbb where id=%1").arg(versionId_));
        else if (action == QLatin1String("changeOthersPassword"))
            done = SetOperatorPassword(c.get(), other, QStringLiteral("新口令"), &error) ? 1 : -1;
        else if (action == QLatin1String("changeOwnPassword"))
            done = SetOperatorPassword(c.get(), who, QStringLiteral("新口令"), &error) ? 1 : -1;
        else if (action == QLatin1String("addOperator"))
            done = rowsOf(c.get(), QStringLiteral("insert into czygl(yhm,zt,qx) values ('新人','可用','权限管理|')"));
        // Undoes whatever the action did, so the next case finds the same file, bin row, version
        // and log entry. A changed role password is undone as well, since PostgreSQL treats it as
        // part of the transaction; later sign-ins rely on this.
        rowsOf(c.get(), QStringLiteral("rollback"));
        // Both ways of being stopped count as not allowed: -1 when the server refuses the
        // statement, and 0 when a policy hides the row so that an update or delete runs but
        // touches nothing.
        QCOMPARE(done > 0, allowed);
    }

    // A protected group and its sub-group stay closed to an operator until
    // the session opens it with its password; an administrator sees them.
    void protectedGroupsStayClosed()
    {
        const QString form = GroupPasswordForm(QStringLiteral("组口令"));
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'机密',1,2,'')")), 1);
        // A sub-group names its parent by position, counted from 0. The tree holds three rows once
        // both groups are in, as the copy further down shows, so here the count is 2 and the
        // parent's number is 1.
        const QString node = valueOf(super_.get(), QStringLiteral("select count(*) - 1 from wjfz"));
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (%1,'子',1,2,'')").arg(node)), 1);
        // The key is handed to the server first and the matching form is written to the tree row
        // after it. The two must belong together: further down, a form the server has not accepted
        // for the group is refused.
        QCOMPARE(valueOf(super_.get(), QStringLiteral("select mx_keep_group_key('机密', '', '组口令', '%1')").arg(form)),
                 QStringLiteral("t"));
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("update wjfz set mm='%1',tpid=3,xztp=3 where xmmc='机密'").arg(form)), 1);
        // The file sits in the sub-group, whose own mm is empty. It is closed only because the
        // path starts with the protected parent.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wj(mc,fz) values ('密件','机密/子')")), 1);
        const QString id = valueOf(super_.get(), QStringLiteral("select max(id) from wj"));
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wjnr(id,wj) values (%1, mx_lo_from_bytea('secret'))").arg(id)), 1);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into nrwb(id,wb) values (%1,'机密文字')").arg(id)), 1);
        // A file outside the group, with its text, for a delete while the group is closed.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into wj(mc,fz) values ('公文','')")), 1);
        const QString open = valueOf(super_.get(), QStringLiteral("select max(id) from wj"));
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into nrwb(id,wb) values (%1,'公开文字')").arg(open)), 1);
        // Four ways to reach the same file: its row, its extracted text, its bytes and the number
        // of its object. Each is tried closed, and all but the object number again once the group
        // is open.
        const QString row = QStringLiteral("select mc from wj where id=%1").arg(id);
        const QString text = QStringLiteral("select wb from nrwb where id=%1").arg(id);
        const QString bytes = QStringLiteral("select mx_contents(%1)").arg(id);
        const QString named = QStringLiteral("select wj from wjnr where id=%1").arg(id);

        const Conn admin = signIn(QStringLiteral("Admin"));
        QCOMPARE(rowsOf(admin.get(), row), 1);
        QCOMPARE(rowsOf(admin.get(), bytes), 1);
        const Conn reader = signIn(QStringLiteral("张三"));
        // A hidden row is no error: the select works and finds nothing, hence 0. The functions
        // that return contents must fail instead, hence -1 below.
        QCOMPARE(rowsOf(reader.get(), row), 0);
        QCOMPARE(rowsOf(reader.get(), named), 0);
        QCOMPARE(rowsOf(reader.get(), text), 0);
        // The text of a file outside the group stays readable, which shows that the empty results
        // above come from the group and not from a missing right on nrwb.
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("select wb from nrwb where id=%1").arg(open)), 1);
        QCOMPARE(rowsOf(reader.get(), bytes), -1);
        // The inner select finds no row for this operator, so the object number passed is null.
        // The call must still fail: a null answer would count as one row.
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("select mx_contents_part(%1, (select wj from wjnr where id=%1), 0, 6)").arg(id)), -1);
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("select mx_contents_size(%1)").arg(id)), -1);
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("select * from mx_group_keys")), -1);
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("select * from pg_temp.mx_opened")), -1);
        // A forged list of opened groups is not the server's.
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("create temp table mx_opened (mm text primary key)")), 0);
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("insert into pg_temp.mx_opened values ('%1')").arg(form)), 1);
        QCOMPARE(rowsOf(reader.get(), row), 0);
        // The forged table goes before the real opening, so that the rows seen afterwards can only
        // be due to mx_open_group.
        QCOMPARE(rowsOf(reader.get(), QStringLiteral("drop table pg_temp.mx_opened")), 0);
        // A wrong password is answered with false and not with an error. rowsOf would give 1
        // either way, so the value itself is compared.
        QCOMPARE(valueOf(reader.get(), QStringLiteral("select mx_open_group('机密', '猜的')")), QStringLiteral("f"));
        QCOMPARE(rowsOf(reader.get(), row), 0);
        QCOMPARE(valueOf(reader.get(), QStringLiteral("select mx_open_group('机密', '组口令')")), QStringLiteral("t"));
        QCOMPARE(rowsOf(reader.get(), row), 1);
        QCOMPARE(rowsOf(reader.get(), text), 1);
        QCOMPARE(valueOf(reader.get(), QStringLiteral("select convert_from(mx_contents(%1),'UTF8')").arg(id)), QStringLiteral("secret"));
        // A file deleted while another group is closed takes its text with it.
        QCOMPARE(rowsOf(signIn(QStringLiteral("李四")).get(), QStringLiteral("delete from wj where id=%1").arg(open)), 1);
        // Asked through super_, which no policy limits, so 0 means the text is really gone and not
        // just hidden.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("select id from nrwb where id=%1").arg(open)), 0);
        // Opened for that session only.
        QCOMPARE(rowsOf(signIn(QStringLiteral("张三")).get(), row), 0);

        // The group's password is not taken away or replaced by one who has
        // not opened it, even holding 设置密码.
        const Conn setter = signIn(QStringLiteral("孙七"));
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("update wjfz set mm='' where xmmc='机密'")), -1);
        const QString other = GroupPasswordForm(QStringLiteral("我的"));
        // The arguments are the group, its present password, the new one and the form of the new
        // one. A wrong present password gives false and leaves the key as it was, so the update
        // with that form a few lines below is refused.
        QCOMPARE(valueOf(setter.get(), QStringLiteral("select mx_keep_group_key('机密', '猜的', '我的', '%1')").arg(other)),
                 QStringLiteral("f"));
        QCOMPARE(valueOf(setter.get(), QStringLiteral("select mx_keep_group_key('机密/子', '', '我的', '%1')").arg(form)),
                 QStringLiteral("f"));  // a check on another group's form
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("update wjfz set mm='%1' where xmmc='机密'").arg(other)), -1);
        QCOMPARE(rowsOf(setter.get(), row), 0);
        // Nor renamed or moved, which would leave its files outside it.
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("update wjfz set xmmc='公开' where xmmc='机密'")), -1);
        // The tree rewritten (every row deleted and inserted again) keeps it.
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("begin")), 0);
        // A create table as reports the number of rows copied, here the three of the tree. Copying
        // in id order matters because sub-groups refer to their parent by position.
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("create temp table t as select fxmid,xmmc,tpid,xztp,mm from wjfz order by id")), 3);
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("delete from wjfz")), 3);
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) select * from t")), 3);
        // For a moment the protected group is missing from the tree. A check that the server
        // leaves until the commit would show up here as -1; it passes because the same group and
        // form are back by then.
        QCOMPARE(rowsOf(setter.get(), QStringLiteral("commit")), 0);
        QCOMPARE(rowsOf(setter.get(), row), 0);
        // Through the program's call with the right password: changed.
        DocumentDatabase db;
        QCOMPARE(db.NewOpenDatabase(AddressAs(server_->address(), roleOf(QStringLiteral("孙七"))),
                                    RolePassword(passwordOf(QStringLiteral("孙七")))),
                 1);
        // The new key and the new form go in one transaction, so the archive never holds one
        // without the other. The update is accepted this time because the right present password
        // was given in the same session.
        QVERIFY(db.BeginTrans());
        QVERIFY(KeepGroupPasswordOnServer(db, QStringLiteral("机密"), QStringLiteral("组口令"), QStringLiteral("我的"), other));
        QVERIFY2(db.ExecuteSql(QStringLiteral("update wjfz set mm=? where xmmc='机密'"), {other}), qPrintable(db.LastError()));
        QVERIFY2(db.CommitTrans(), qPrintable(db.LastError()));
        QVERIFY(!OpenGroupOnServer(db, QStringLiteral("机密"), QStringLiteral("组口令")));
        const Conn later = signIn(QStringLiteral("张三"));
        QCOMPARE(valueOf(later.get(), QStringLiteral("select mx_open_group('机密', '组口令')")), QStringLiteral("f"));
        QCOMPARE(valueOf(later.get(), QStringLiteral("select mx_open_group('机密', '我的')")), QStringLiteral("t"));
        QCOMPARE(rowsOf(later.get(), row), 1);
        // Removes what this slot added. The verify report in the last slot counts the stored
        // contents, and a file left here would raise that number.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("delete from wj where id=%1").arg(id)), 1);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("delete from wjfz where xmmc in ('机密','子')")), 2);
    }

    void logIsWrittenByTheServer()
    {
        const Conn c = signIn(QStringLiteral("李四"));
        QCOMPARE(rowsOf(c.get(), QStringLiteral("insert into rz(sj,czy,nr) values ('1999-01-01 00:00:00','Admin','改过的')")), 1);
        // Joins four columns into one value for valueOf. A boolean cast to text reads "true", not
        // "t", which is what the last part is compared with.
        const QString row = valueOf(super_.get(), QStringLiteral("select sj||'|'||czy||'|'||js||'|'||(dz<>'')::text from rz"
                                                                 " where nr='改过的'"));
        const QStringList parts = row.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 4);
        QVERIFY2(!parts[0].startsWith(QLatin1String("1999")), qPrintable(row));
        QCOMPARE(QDateTime::fromString(parts[0], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), true);
        // The insert claimed to be from Admin in 1999. The server put in its own time and the
        // operator who is signed in, and js names the role, which would still tell who it was
        // after a rename.
        QCOMPARE(parts[1], QStringLiteral("李四"));
        QCOMPARE(parts[2], roleOf(QStringLiteral("李四")));
        QCOMPARE(parts[3], QStringLiteral("true"));
        // Through the program's statements (an insert returns its id), by an
        // operator who may not read the log.
        DocumentDatabase reader;
        QCOMPARE(reader.NewOpenDatabase(AddressAs(server_->address(), roleOf(QStringLiteral("张三"))),
                                        RolePassword(passwordOf(QStringLiteral("张三")))),
                 1);
        // 张三 has no right to the log, yet may add to it and must get the new id back. The row is
        // then read through super_, where the claimed 'x' has become the operator's name.
        QVERIFY2(reader.ExecuteSql(QStringLiteral("insert into rz(sj,czy,nr) values ('2000-01-01 00:00:00','x','打开文件')")),
                 qPrintable(reader.LastError()));
        QVERIFY(reader.LastInsertId() > 0);
        QCOMPARE(valueOf(super_.get(), QStringLiteral("select czy from rz where id=%1").arg(reader.LastInsertId())),
                 QStringLiteral("张三"));
        // Deleting log rows writes an entry of its own.
        const Conn logger = signIn(QStringLiteral("日志员"));
        QCOMPARE(rowsOf(logger.get(), QStringLiteral("delete from rz where nr='改过的'")), 1);
        // The newest entry carries the name of the one who deleted and the number of rows removed,
        // here 1.
        QCOMPARE(valueOf(super_.get(), QStringLiteral("select czy||'|'||nr from rz order by id desc limit 1")),
                 QStringLiteral("日志员|删除系统日志 1 条"));
    }

    void operatorRolesFollowTheirRows()
    {
        QString error;
        const Conn admin = signIn(QStringLiteral("Admin"));
        QCOMPARE(rowsOf(admin.get(), QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values ('钱七','','','可用','','打开文件|')")), 1);
        QVERIFY2(SetOperatorPassword(admin.get(), QStringLiteral("钱七"), passwordOf(QStringLiteral("钱七")), &error), qPrintable(error));
        // Taken now because roleOf looks the operator up by name. After the rename below, 钱七 would
        // no longer be found and the lookup would end at id 0.
        const QString role = roleOf(QStringLiteral("钱七"));
        QCOMPARE(PQstatus(signIn(QStringLiteral("钱七")).get()), CONNECTION_OK);
        // A new name keeps the role; disabling ends the sign-in.
        QCOMPARE(rowsOf(admin.get(), QStringLiteral("update czygl set yhm='钱八' where yhm='钱七'")), 1);
        QCOMPARE(PQstatus(connectTo(AddressAs(server_->address(), role), RolePassword(passwordOf(QStringLiteral("钱七")))).get()),
                 CONNECTION_OK);
        QCOMPARE(rowsOf(admin.get(), QStringLiteral("update czygl set zt='停用' where yhm='钱八'")), 1);
        QCOMPARE(PQstatus(connectTo(AddressAs(server_->address(), role), RolePassword(passwordOf(QStringLiteral("钱七")))).get()),
                 CONNECTION_BAD);
        QCOMPARE(rowsOf(admin.get(), QStringLiteral("delete from czygl where yhm='钱八'")), 1);
        // The role has to go along with the row. pg_roles covers the whole server, not one
        // database, so a role left behind would outlast this archive.
        QCOMPARE(valueOf(super_.get(), QStringLiteral("select count(*) from pg_roles where rolname='%1'").arg(role)), QStringLiteral("0"));
    }

    // After a migration the roles have no password: mx_tool role-password
    // gives one, read from standard input, and only the operator's own.
    void toolGivesARolePassword()
    {
        // The row goes in with a digest but SetOperatorPassword is not called, so the role exists
        // without a password and the sign-in fails. This is the state the tool is meant for.
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values ('周九','%1','%1','可用','','打开文件|')")
                                          .arg(HashPassword(passwordOf(QStringLiteral("周九"))))),
                 1);
        QCOMPARE(PQstatus(signIn(QStringLiteral("周九")).get()), CONNECTION_BAD);
        // Runs the tool once and returns its exit code: 3 for a password that does not match, 0
        // once the role has one. Closing the write channel gives the tool the end of its input.
        auto run = [&](const QString& password) {
            QProcess tool;
            tool.start(qEnvironmentVariable("MX_TOOL_EXE"), {QStringLiteral("role-password"), server_->address(), QStringLiteral("周九")});
            tool.write((password + QLatin1Char('\n')).toUtf8());
            tool.closeWriteChannel();
            tool.waitForFinished(60000);
            return tool.exitCode();
        };
        QCOMPARE(run(QStringLiteral("猜的")), 3);
        // The failed run must leave the role as it was, still without a password.
        QCOMPARE(PQstatus(signIn(QStringLiteral("周九")).get()), CONNECTION_BAD);
        QCOMPARE(run(passwordOf(QStringLiteral("周九"))), 0);
        QCOMPARE(PQstatus(signIn(QStringLiteral("周九")).get()), CONNECTION_OK);
        QCOMPARE(rowsOf(super_.get(), QStringLiteral("delete from czygl where yhm='周九'")), 1);
    }

    // Two operators, each with a role of their own, through the program's
    // own statements: each opens and deletes the other's file.
    void twoOperatorsShareTheirFiles()
    {
        DocumentDatabase a, b;
        QCOMPARE(a.NewOpenDatabase(AddressAs(server_->address(), roleOf(QStringLiteral("Admin"))),
                                   RolePassword(passwordOf(QStringLiteral("Admin")))),
                 1);
        QCOMPARE(b.NewOpenDatabase(AddressAs(server_->address(), roleOf(QStringLiteral("李四"))),
                                   RolePassword(passwordOf(QStringLiteral("李四")))),
                 1);
        // Two contents for two ways of storing: 70000 bytes handed over in one piece by
        // PutContents, and a short text streamed by StoreContents. Sizes are in bytes, so the five
        // Chinese characters of the second count as 15.
        const QByteArray bytesA(70000, 'a'), bytesB("李四的文件");
        // The file row and its contents are committed together, so the other operator never sees a
        // file that has no contents yet.
        QVERIFY(a.BeginTrans());
        QVERIFY2(a.ExecuteSql(QStringLiteral("insert into wj(mc,fz,dxsz) values ('甲','合同',70000)")), qPrintable(a.LastError()));
        const qint64 idA = a.LastInsertId();
        QVERIFY2(a.PutContents(idA, bytesA), qPrintable(a.LastError()));
        QVERIFY(a.CommitTrans());
        // As the program stores: the contents streamed in before the commit.
        QVERIFY(b.BeginTrans());
        QVERIFY2(b.ExecuteSql(QStringLiteral("insert into wj(mc,fz,dxsz) values ('乙','合同',?)"),
                              {QString::number(bytesB.size())}),
                 qPrintable(b.LastError()));
        const qint64 idB = b.LastInsertId();
        // QBuffer needs an array it may change, and bytesB is const. The original also stays
        // untouched for the comparison later.
        QByteArray copy = bytesB;
        QBuffer source(&copy);
        source.open(QIODevice::ReadOnly);
        QVERIFY2(b.StoreContents(idB, source, bytesB.size()), qPrintable(b.LastError()));
        QVERIFY(b.CommitTrans());
        QBuffer readB, readA;
        readB.open(QIODevice::WriteOnly);
        QVERIFY2(a.ReadContents(idB, readB), qPrintable(a.LastError()));
        QCOMPARE(readB.data(), bytesB);
        readA.open(QIODevice::WriteOnly);
        QVERIFY2(b.ReadContents(idA, readA), qPrintable(b.LastError()));
        QCOMPARE(readA.data(), bytesA);
        QCOMPARE(ArchiveRoleFaults(super_.get()), QStringList());

        // A dump restored into another database keeps the roles and passes.
        {
            // Declared before copyConn, so at the end of the block the connection is closed first
            // and the database object goes after it.
            mxtest::ServerDatabase restored;
            QTemporaryDir dir;
            const QString dump = dir.filePath(QStringLiteral("archive.dump"));
            // The custom format is one that pg_restore can read. A dump of one database holds no
            // roles, as they belong to the whole server; the restored owners and policies find the
            // ones already there.
            QCOMPARE(QProcess::execute(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), dump,
                                                                   QStringLiteral("-d"), server_->name()}),
                     0);
            QCOMPARE(QProcess::execute(QStringLiteral("pg_restore"), {QStringLiteral("-d"), restored.name(), dump}), 0);
            const Conn copyConn = connectTo(restored.address());
            QCOMPARE(ArchiveRoleFaults(copyConn.get()), QStringList());
            // mx_tool verify's check of a program folder on the copy.
            QTemporaryDir folder;
            const QString config = folder.filePath(QStringLiteral("Config.ini"));
            // VerifyArchive is given only a folder, so it learns the address and password of the
            // copy from this Config.ini.
            platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("db"), restored.address());
            platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("dbpwd"), qEnvironmentVariable("PGPASSWORD"));
            const ArchiveReport report = VerifyArchive(folder.path());
            QVERIFY2(report.sound(), qPrintable(report.faults.join(QLatin1Char('\n'))));
            QCOMPARE(report.inRow, 5);  // three files, the binned one, the version
            QCOMPARE(valueOf(copyConn.get(), QStringLiteral("select convert_from(lo_get(wj),'UTF8') from wjnr where id=%1").arg(idB)),
                     QString::fromUtf8(bytesB));
        }

        QVERIFY2(b.ExecuteSql(QStringLiteral("delete from wj where id=") + QString::number(idA)), qPrintable(b.LastError()));
        // The count matters as much as the success: a delete of a row hidden by a policy also
        // succeeds, but changes 0 rows.
        QCOMPARE(b.ChangedRows(), 1);
        QVERIFY2(a.ExecuteSql(QStringLiteral("delete from wj where id=") + QString::number(idB)), qPrintable(a.LastError()));
        QCOMPARE(a.ChangedRows(), 1);
        // Looks for large objects that no wjnr row names. PostgreSQL does not remove an object
        // when the row naming it goes, so 0 shows that the deletes took the objects along and that
        // the rolled-back actions left none.
        QCOMPARE(valueOf(super_.get(), QStringLiteral("select count(*) from pg_largeobject_metadata m where not exists"
                                                       " (select from wjnr where wj = m.oid)")),
                 QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestServerRights)
#include "test_server_rights.moc"
