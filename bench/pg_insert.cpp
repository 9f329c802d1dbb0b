// Inserting files one transaction each on PostgreSQL: 2,000 rows with
// 10 KB contents through DocumentDatabase (the Jet statement of the row,
// then its contents as a large object), as a clerk's role under the server's
// policies, against the same statements on bare libpq as the superuser
// (the row, then its contents from the same parameter), in the same run,
// each into a fresh archive on the same server.

#include "pg_bench.h"

#include <QRandomGenerator>

using namespace mx::bench;

namespace {

constexpr int kRows = 2000;
constexpr int kBytes = 10 * 1024;
constexpr int kRounds = 5;

QString InsertText(int i)
{
    return QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,lj) values (%1,'%2','file%1','人事/2020/合同',"
                          "'pdf','10KB',%3,'Admin','2021-03-05 10:00:00','')")
        .arg(i)
        .arg(i, 10, 10, QLatin1Char('0'))
        .arg(kBytes);
}

double Ours(const QByteArray& contents)
{
    ServerArchive archive;
    archive.guard(QStringLiteral("增加|打开文件|"));
    mx::DocumentDatabase db;
    archive.openAsClerk(db);
    const double seconds = TimeSeconds([&] {
        for (int i = 1; i <= kRows; ++i) {
            if (!db.BeginTrans() || !db.ExecuteSql(InsertText(i)) || !db.PutContents(db.LastInsertId(), contents)
                || !db.CommitTrans())
                Fail("insert", db.LastError());
        }
    });
    if (db.LastInsertId() != kRows)
        Fail("ids", QString::number(db.LastInsertId()));
    db.CloseDatabase();
    return seconds;
}

double Bare(const QByteArray& contents)
{
    ServerArchive archive;
    PGconn* conn = PgConnect(archive.address);
    const double seconds = TimeSeconds([&] {
        for (int i = 1; i <= kRows; ++i) {
            const QByteArray sql = (InsertText(i) + QStringLiteral(" returning id")).toUtf8();
            PgExec(conn, "BEGIN");
            PQclear(PgRun(conn, sql.constData()));
            const char* values[] = {contents.constData()};
            const int lengths[] = {int(contents.size())};
            const int formats[] = {1};
            const Oid types[] = {17};
            PGresult* r = PQexecParams(conn,
                                       "insert into wjnr(id,wj) values (currval(pg_get_serial_sequence('wj','id')),"
                                       "lo_from_bytea(0,$1))",
                                       1, types, values, lengths, formats, 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                Fail("bare insert", QString::fromUtf8(PQresultErrorMessage(r)));
            PQclear(r);
            PgExec(conn, "COMMIT");
        }
    });
    PQfinish(conn);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QByteArray contents(kBytes, Qt::Uninitialized);
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(contents.data()), kBytes / 4);
    const auto [ours, bare] = Alternate(kRounds, [&] { return Ours(contents); }, [&] { return Bare(contents); });
    PrintLine("pg_insert", ours.median() / bare.median(),
              {Num("rows_per_s", kRows / ours.median(), 0), Num("bare_rows_per_s", kRows / bare.median(), 0),
               Num("ours_best_ms", ours.best() * 1000, 1), Num("bare_best_ms", bare.best() * 1000, 1),
               Num("best_ratio", ours.best() / bare.best()), Int("rows", kRows), Int("bytes_per_row", kBytes),
               Int("rounds", kRounds)});
    return 0;
}
