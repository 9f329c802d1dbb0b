// Test runs: postgres (what only a server has: a connection that can be lost, the trigram indexes).
// The "contains" searches on a server: served by the trigram indexes of a
// prepared archive (the database classes its characters as UTF-8, so
// Chinese makes trigrams), and finding exactly the rows the like scan
// finds, whatever the text holds (wildcards, quotes, case, short texts).

#include "common/sql_text.h"
#include "db/password_hash.h"
#include "db/postgres/pg_access.h"
#include "db_fixture.h"
#include "files/file_list_store.h"

#include <QTest>

using mx::testing::TempDatabase;

namespace {

// The ids the statement finds, in order.
QList<qint64> Ids(mx::DocumentDatabase& db, const QString& sql, const std::vector<mx::SqlParam>& params)
{
    QList<qint64> ids;
    const int h = db.OpenTable(sql, params);
    for (db.MoveFirst(h); h && !db.IsEOF(h); db.MoveNext(h))
        ids.append(db.ReadInt(h, 1));
    db.CloseTable(h);
    return ids;
}

void Set(mx::DocumentDatabase& db, const char* setting)
{
    PQclear(PQexec(mx::PostgresHandle(db), setting));
}

}  // namespace

class ServerContainsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> t_;

private slots:
    void initTestCase()
    {
        QVERIFY(mxtest::OnPostgres());
        mx::UseFastPasswordHashing(true);
        t_ = std::make_unique<TempDatabase>(QStringLiteral("pw"), TempDatabase::Prepared);
        const QStringList names{QStringLiteral("会议纪要 陈晓明"), QStringLiteral("会议记录"), QStringLiteral("劳动合同书"),
                                QStringLiteral("100% 完成"), QStringLiteral("a_b 说明"), QStringLiteral("O'Brien 函件"),
                                QStringLiteral("Plan V2 计划"), QStringLiteral("plan v2 草稿"), QStringLiteral("纪要")};
        for (int round = 0; round < 300; ++round) {
            for (const QString& name : names)
                t_->exec(QStringLiteral("insert into wj(bh,mc,fz) values (?,?,?)"),
                         {QString::number(round), name + QStringLiteral(" %1").arg(round), QStringLiteral("人事")});
        }
        Set(t_->db, "analyze wj");
    }
    void cleanupTestCase() { t_.reset(); }

    void sameRowsAsTheScan_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char* typed : {"会议纪要", "陈晓明", "劳动合同", "纪要", "会", "100%", "a_b", "O'Brien", "plan v2", "PLAN",
                                  "不在其中", " 7"})
            QTest::newRow(typed) << QString::fromUtf8(typed);
    }
    void sameRowsAsTheScan()
    {
        QFETCH(QString, typed);
        const mx::ListStatement where = mx::ListWhere(t_->db.Dialect(), mx::ListCondition::QuickFilter(QStringLiteral("mc"), typed), false);
        const QString sql = QStringLiteral("select id from wj") + where.sql + QStringLiteral(" order by id");
        const QList<qint64> served = Ids(t_->db, sql, where.params);
        Set(t_->db, "set enable_bitmapscan = off");
        Set(t_->db, "set enable_indexscan = off");
        const QList<qint64> scanned = Ids(t_->db, sql, where.params);
        Set(t_->db, "reset enable_bitmapscan");
        Set(t_->db, "reset enable_indexscan");
        QCOMPARE(served, scanned);
        QCOMPARE(served.isEmpty(), typed == QStringLiteral("不在其中"));
    }

    // A Chinese text of three characters is looked up in the index.
    void chineseIsLookedUpInTheIndex()
    {
        PGresult* r = PQexec(mx::PostgresHandle(t_->db), "select show_trgm('会议纪要')");
        QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
        QVERIFY2(QByteArray(PQgetvalue(r, 0, 0)) != "{}", PQgetvalue(r, 0, 0));
        PQclear(r);
        // (A table this small is read faster whole.)
        Set(t_->db, "set enable_seqscan = off");
        r = PQexec(mx::PostgresHandle(t_->db), "explain select id from wj where mc ilike '%会议纪要%' escape ''");
        QString plan;
        for (int i = 0; i < PQntuples(r); ++i)
            plan += QString::fromUtf8(PQgetvalue(r, i, 0)) + QLatin1Char('\n');
        PQclear(r);
        Set(t_->db, "reset enable_seqscan");
        QVERIFY2(plan.contains(QStringLiteral("wj_mc_trgm")), qPrintable(plan));
    }
};

QTEST_GUILESS_MAIN(ServerContainsTest)
#include "test_server_contains.moc"
