// The content index on a server archive: under the server's guard an
// operator's own role queues, stores and finds texts (the index's tables
// are granted like the other shared tables, and the guard's check finds no
// table left unguarded); an archive made before the index gets its tables
// at the next open, every file queued. Needs the server of the test run.
#include "backend_choice.h"

#include "content/content_index_store.h"
#include "db/content_match.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/postgres/pg_roles.h"
#include "db/schema.h"
#include "stored_rows.h"

#include <QtTest>

#include <libpq-fe.h>

#include <memory>

using namespace mx;
using namespace mx::postgres;

// Each test prepares a server database of its own and is skipped on the other backend. Both use a
// direct libpq connection for what the program's own connection should not do, and close it before
// the archive is opened as the program would open it.
class ContentServerTest : public QObject {
    Q_OBJECT
private slots:
    void operatorRoleIndexesAndFinds()
    {
        if (!mxtest::OnPostgres())
            QSKIP("the guard is the server's");
        UseFastPasswordHashing(true);
        mxtest::ServerDatabase server;
        PrepareOptions options;
        options.databasePath = server.address();
        options.databasePassword = qEnvironmentVariable("PGPASSWORD");
        options.adminPassword = QStringLiteral("admin-口令");
        QString error;
        QVERIFY2(PrepareDatabase(options, &error), qPrintable(error));
        // The address is used without a password here; libpq takes it from PGPASSWORD by itself.
        PGconn* super = PQconnectdb(server.address().toUtf8().constData());
        QCOMPARE(PQstatus(super), CONNECTION_OK);
        // The operator's row has to exist first: his id becomes part of the role's name, and the
        // roles and his password are set up after it.
        PQclear(PQexec(super, "insert into czygl(yhm,zt,qx) values ('李四','可用','增加|打开文件|')"));
        QVERIFY2(InstallArchiveRoles(super, &error), qPrintable(error));
        QCOMPARE(ArchiveRoleFaults(super), QStringList());
        QVERIFY2(SetOperatorPassword(super, QStringLiteral("李四"), QStringLiteral("clerk-pw"), &error), qPrintable(error));
        PGresult* r = PQexec(super, "select id from czygl where yhm='李四'");
        // The value belongs to the result r, so it is turned into a number before PQclear frees
        // it.
        const qint64 operatorId = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
        PQfinish(super);

        DocumentDatabase db;
        // Opened under the operator's own role, with the password passed through RolePassword and
        // not as typed. Every call from here on has only the rights granted to that role, so a
        // table of the index without its grant would make the test fail.
        QCOMPARE(db.NewOpenDatabase(AddressAs(server.address(), OperatorRole(ArchiveRoleOf(server.address()), operatorId)),
                                    RolePassword(QStringLiteral("clerk-pw"))),
                 1);
        QVERIFY(HasContentIndex(db));
        qint64 id = 0;
        // The row names 李四 in scr, the operator who searches below without the right to see all.
        QVERIFY2(mxtest::InsertWithContents(db, QStringLiteral("insert into wj(mc,fz,scr,dxsz) values ('合同','组','李四',12)"),
                                            {}, QByteArray("采购合同"), &id),
                 qPrintable(db.LastError()));
        const std::vector<QueuedFile> queued = NextQueuedFiles(db, 10);
        QCOMPARE(int(queued.size()), 1);
        // The text is handed in and not extracted. 违约金 is not in the contents stored above, so a
        // hit can only come from the stored text.
        QVERIFY2(StoreExtractedText(db, queued.front(), Finished(QStringLiteral("采购合同的违约金"))), qPrintable(db.LastError()));
        qint64 total = 0;
        const std::vector<ContentHit> hits = FindFilesByContent(db, QStringLiteral("违约金"), QStringLiteral("李四"), false, {}, 0, &total);
        QCOMPARE(total, qint64(1));
        QCOMPARE(hits.front().id, id);
        QCOMPARE(hits.front().snippet, QStringLiteral("采购合同的【违约金】"));
        const auto check = CheckContentIndex(db);
        QVERIFY(check && check->ok());
    }

    // Makes an archive of the present kind, takes the index out of it again, and opens it to see
    // the tables, the queue and the triggers come back.
    void olderArchiveGetsTheIndex()
    {
        if (!mxtest::OnPostgres())
            QSKIP("the server's tables");
        UseFastPasswordHashing(true);
        mxtest::ServerDatabase server;
        PrepareOptions options;
        options.databasePath = server.address();
        options.databasePassword = qEnvironmentVariable("PGPASSWORD");
        options.adminPassword = QStringLiteral("admin");
        QString error;
        QVERIFY2(PrepareDatabase(options, &error), qPrintable(error));
        PGconn* super = PQconnectdb(server.address().toUtf8().constData());
        PQclear(PQexec(super, "insert into wj(mc) values ('一'), ('二')"));
        PQclear(PQexec(super, "drop table nrwbdl, nrwbsy, nrwb cascade"));
        // Dropping the functions with cascade also drops the triggers that call them, so the
        // archive is left with nothing that would queue a file.
        PQclear(PQexec(super, "drop function mx_nrwbdl_follow, mx_nrwb_follow_delete cascade"));
        PQfinish(super);
        DocumentDatabase db;
        QCOMPARE(db.NewOpenDatabase(server.address(), qEnvironmentVariable("PGPASSWORD")), 1);
        QVERIFY(HasContentIndex(db));
        // The two rows were inserted before the index was dropped, so opening the archive must
        // have queued them itself.
        QCOMPARE(QueuedFileCount(db), 2);
        // The triggers are there again.
        QVERIFY(db.ExecuteSql(QStringLiteral("insert into wj(mc) values ('三')")));
        // The third file is queued by its insert alone, with no new opening in between.
        QCOMPARE(QueuedFileCount(db), 3);
    }
};

QTEST_GUILESS_MAIN(ContentServerTest)
#include "test_content_server.moc"
