// The file list's full load (LoadFileList mode 0) of the root list of
// 100,000 wj rows on PostgreSQL, with the 8 columns shown by default, as a
// clerk's role under the server's policies, until every row is in the
// list, against the bare query on libpq as the superuser (the same
// statement as the server gets it) with every cell's text copied out.

#include "bench_files.h"
#include "pg_bench.h"

#include "common/ui/workspace.h"
#include "db/postgres/pg_dialect.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"

#include <QApplication>

#include <string>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

// 100,000 rows of the archive's kinds, made on the server in one statement.
void Fill(const ServerArchive& archive)
{
    PGconn* conn = PgConnect(archive.address);
    PgExec(conn,
           "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs)"
           " select i, lpad(i::text,10,'0'), '文件名称 ' || (i * 7919 % 100003), '人事/' || (i % 27),"
           " (array['pdf','docx','xlsx','jpg','txt'])[1 + i % 5], (i % 900 + 1) || 'KB', (i % 900 + 1) * 1024,"
           " case when i % 3 = 0 then '张三' else 'Admin' end,"
           " '2021-' || lpad((1 + i % 12)::text,2,'0') || '-' || lpad((1 + i % 28)::text,2,'0') || ' 10:00:00', i % 17"
           " from generate_series(1,100000) as g(i)");
    PgExec(conn, "analyze wj");
    PQfinish(conn);
}

double BareQuery(PGconn* conn, const QByteArray& sql, long long* cells)
{
    return TimeSeconds([&] {
        PGresult* r = PgRun(conn, sql.constData());
        const int rows = PQntuples(r);
        const int columns = PQnfields(r);
        std::string cell;
        long long n = 0;
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < columns; ++c) {
                cell.assign(PQgetvalue(r, row, c), size_t(PQgetlength(r, row, c)));
                n += cell.empty() ? 0 : 1;
            }
        }
        PQclear(r);
        *cells = n;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ServerArchive archive;
    Fill(archive);
    archive.guard(QStringLiteral("打开文件|"));
    mx::DocumentDatabase db;
    archive.openAsClerk(db);

    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    ShowList(list, db);
    if (list.columnCountNow() != 8)
        Fail("columns", QStringLiteral("%1 columns shown").arg(list.columnCountNow()));
    app.processEvents();

    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    const QString jet =
        mx::FullListStatement(db, QStringLiteral("wj"), fields, mx::ListCondition::All(), mx::session().SortExpression).sql;
    const std::vector<mx::postgres::PgStep> steps =
        mx::postgres::TranslateStatement(jet, {}, true, [](const QString& table) { return table == QLatin1String("wj"); });
    const QByteArray sql = steps.front().sql.toUtf8();
    PGconn* bare = PgConnect(archive.address);
    long long cells = 0;
    const auto [ours, base] = Alternate(
        kRounds,
        [&] {
            return TimeSeconds([&] {
                mx::LoadFileList(&list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
                list.repaint();
                list.listModel()->finishLoading();
            });
        },
        [&] { return BareQuery(bare, sql, &cells); });
    if (list.rowCountNow() != kRows)
        Fail("rows", QStringLiteral("%1 rows loaded").arg(list.rowCountNow()));
    PQfinish(bare);
    PrintLine("pg_list_load", ours.median() / base.median(),
              {Num("ms", ours.median() * 1000, 1), Num("bare_ms", base.median() * 1000, 1),
               Num("best_ratio", ours.best() / base.best()), Int("rows", kRows), Int("columns", list.columnCountNow()),
               Int("bare_cells", cells), Int("rounds", kRounds)});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
