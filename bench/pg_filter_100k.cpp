// A "contains" search of three characters and more over 100,000 wj rows on
// PostgreSQL: the list refilled with the quick filter's condition (its first
// screen painted) and the totals counted, served by the trigram indexes,
// against the bare like scan on the server (the same list and count
// statements as the server gets them, every cell's text copied out, with
// the indexes left aside) in the same run. The rows found are the same.

#include "bench_files.h"
#include "pg_bench.h"

#include "common/ui/workspace.h"
#include "db/postgres/pg_dialect.h"
#include "files/file_list_store.h"
#include "files/list_condition.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"

#include <QApplication>

#include <string>

using namespace mx::bench;

namespace {

constexpr int kRounds = 3;
const char* const kTyped[] = {"会议纪要", "陈晓明", "劳动合同", "Plan v2"};

// 100,000 names as an office gives them: a kind of paper, a person or a
// project, a year and a number; each typed text is in a few hundred.
void Fill(const ServerArchive& archive)
{
    PGconn* conn = PgConnect(archive.address);
    PgExec(conn,
           "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs)"
           " select i, lpad(i::text,10,'0'),"
           " (array['会议纪要','请示报告','通知','合同书','劳动合同','发票','工作总结','项目计划','Plan v2','报价单',"
           "  '验收单','函件','简报','预算表','说明书','申请表','审批单','纪要','备忘录','年报'])[1 + i % 20] || ' '"
           " || (array['陈晓明','王建国','李娜','张伟','刘洋','赵敏','孙丽','周杰','吴芳','郑强','冯涛','钱进',"
           "  '何静','高峰','林涛','黄磊','罗兰','梁晨','宋雨','唐宁','韩雪','曹阳','彭飞','邓超','许晴'])[1 + (i / 20) % 25]"
           " || ' ' || (2010 + i % 13) || '-' || (i * 7919 % 100003),"
           " '人事/' || (i % 27), (array['pdf','docx','xlsx','jpg','txt'])[1 + i % 5], (i % 900 + 1) || 'KB',"
           " (i % 900 + 1) * 1024, case when i % 3 = 0 then '张三' else 'Admin' end,"
           " '2021-' || lpad((1 + i % 12)::text,2,'0') || '-' || lpad((1 + i % 28)::text,2,'0') || ' 10:00:00', i % 17"
           " from generate_series(1,100000) as g(i)");
    // A search of a word found often, but not in one row of five.
    PgExec(conn, "update wj set mc = mc || ' 备用' where id % 97 <> 0 and mc like '会议纪要%'");
    PgExec(conn, "update wj set mc = replace(mc, '会议纪要', '会议记录') where id % 13 <> 0 and mc like '会议纪要%'");
    PgExec(conn, "update wj set mc = replace(mc, '劳动合同', '劳务合同') where id % 11 <> 0 and mc like '劳动合同%'");
    PgExec(conn, "update wj set mc = replace(mc, 'Plan v2', 'Plan v1') where id % 7 <> 0 and mc like 'Plan v2%'");
    PgExec(conn, "update wj set mc = replace(mc, '陈晓明', '陈小明') where id % 9 <> 0 and mc like '%陈晓明%'");
    PgExec(conn, "vacuum analyze wj");
    PQfinish(conn);
}

// The statement as the server gets it, with its text values.
struct ServerStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
};
ServerStatement ServerForm(const mx::ListStatement& statement)
{
    const std::vector<mx::postgres::ParamKind> kinds(statement.params.size(), mx::postgres::ParamKind::Text);
    const std::vector<mx::postgres::PgStep> steps = mx::postgres::TranslateStatement(
        statement.sql, kinds, true, [](const QString& table) { return table == QLatin1String("wj"); });
    ServerStatement out{steps.front().sql.toUtf8(), {}};
    for (int which : steps.front().params)
        out.values.push_back(std::get<QString>(statement.params[size_t(which)]).toUtf8());
    return out;
}

// Runs the query and copies out every cell's text; the rows.
int BareQuery(PGconn* conn, const ServerStatement& statement)
{
    std::vector<const char*> values;
    for (const QByteArray& v : statement.values)
        values.push_back(v.constData());
    PGresult* r = PQexecParams(conn, statement.sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        Fail("bare", QString::fromUtf8(PQresultErrorMessage(r)));
    const int rows = PQntuples(r);
    const int columns = PQnfields(r);
    std::string cell;
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c)
            cell.assign(PQgetvalue(r, row, c), size_t(PQgetlength(r, row, c)));
    }
    PQclear(r);
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ServerArchive archive;
    Fill(archive);
    mx::DocumentDatabase db;
    archive.open(db);
    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    ShowList(list, db);
    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    // The bare scan: the planner may not use an index.
    PGconn* bare = PgConnect(archive.address);
    PgExec(bare, "set enable_bitmapscan = off");
    PgExec(bare, "set enable_indexscan = off");
    PgExec(bare, "set enable_indexonlyscan = off");

    double ours = 0;
    double base = 0;
    long long found = 0;
    int searches = 0;
    for (int round = 0; round <= kRounds; ++round) {  // the first round warms up
        for (const char* typed : kTyped) {
            const mx::ListCondition condition = mx::ListCondition::QuickFilter(QStringLiteral("mc"), QString::fromUtf8(typed));
            const double o = TimeSeconds([&] {
                mx::LoadFileList(&list, QStringLiteral("wj"), condition, 0);
                list.repaint();
                if (!mx::ReadFileCounts(db, condition))
                    Fail("counts", db.LastError());
            });
            const ServerStatement listSql =
                ServerForm(mx::FullListStatement(db, QStringLiteral("wj"), fields, condition, mx::session().SortExpression));
            mx::ListStatement count = mx::ListWhere(db.Dialect(), condition, false);
            count.sql = QStringLiteral("select count(*),sum(dxsz) from wj") + count.sql;
            const ServerStatement countSql = ServerForm(count);
            int rows = 0;
            const double b = TimeSeconds([&] {
                rows = BareQuery(bare, listSql);
                BareQuery(bare, countSql);
            });
            list.listModel()->finishLoading();
            if (list.rowCountNow() != rows)
                Fail("rows", QStringLiteral("%1: %2 rows listed, the scan finds %3").arg(QString::fromUtf8(typed)).arg(list.rowCountNow()).arg(rows));
            if (rows == 0)
                Fail("rows", QStringLiteral("%1 is in no row").arg(QString::fromUtf8(typed)));
            if (round > 0) {
                ours += o;
                base += b;
                found += rows;
                ++searches;
            }
        }
    }
    PQfinish(bare);
    PrintLine("pg_filter_100k", ours / base,
              {Num("ms", ours / searches * 1000, 1), Num("bare_ms", base / searches * 1000, 1),
               Int("rows_found_per_search", found / searches), Int("rows", 100000), Int("searches", searches)});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
