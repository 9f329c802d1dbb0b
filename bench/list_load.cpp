// The file list's full load (LoadFileList mode 0) of 100,000 wj rows with
// the 8 columns shown by default, up to the list painted on screen, against
// a bare SQLite walk over the same select that reads every cell's text into
// a std::string, in the same run.

#include "bench_util.h"

#include "app/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "files/file_list_model.h"
#include "files/file_list_pane.h"
#include "files/file_list_store.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

[[noreturn]] void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "list_load: %s: %s\n", what, qPrintable(why));
    std::exit(1);
}

// The archive: kRows files in one transaction, names and groups varied.
void FillArchive(mx::DocumentDatabase& db)
{
    sqlite3* raw = db.RawHandle();
    const char* sql =
        "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs) values (?,?,?,?,?,?,?,?,?,?)";
    sqlite3_stmt* stmt = nullptr;
    if (!db.BeginTrans() || sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK)
        Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
    const char* groups[] = {"人事/2020/合同", "人事/2021", "财务/报表", "行政/通知/2022", "技术/文档"};
    const char* types[] = {"pdf", "docx", "xlsx", "jpg", "txt"};
    for (int i = 1; i <= kRows; ++i) {
        const std::string bh = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toStdString();
        const std::string mc = QStringLiteral("年度工作报告第%1号").arg((i * 7919) % kRows).toStdString();
        const qint64 size = (i * 104729LL) % 5000000;
        const std::string dx = QStringLiteral("%1KB").arg(size / 1024).toStdString();
        const std::string sj = QStringLiteral("2021-%1-%2 10:%3:00")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                                   .toStdString();
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, bh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, mc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, groups[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 5, types[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, dx.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 7, size);
        sqlite3_bind_text(stmt, 8, i % 3 ? "Admin" : "张三", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 9, sj.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 10, i % 17);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (!db.CommitTrans())
        Fail("commit", db.LastError());
}

// Every row of the statement stepped, every cell's text copied out.
double BareWalk(sqlite3* raw, const QByteArray& sql, long long* cells)
{
    return mx::bench::TimeSeconds([&] {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            Fail("bare", QString::fromUtf8(sqlite3_errmsg(raw)));
        const int columns = sqlite3_column_count(stmt);
        std::string cell;
        long long n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                cell.assign(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
                n += cell.empty() ? 0 : 1;
            }
        }
        sqlite3_finalize(stmt);
        *cells = n;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::UseFastPasswordHashing(true);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    const QString path = dir.filePath(QStringLiteral("files.dat"));
    mx::PrepareOptions options;
    options.databasePath = path;
    options.databasePassword = QStringLiteral("pw");
    options.adminPassword = QStringLiteral("admin");
    QString error;
    if (!mx::PrepareDatabase(options, &error))
        Fail("prepare", error);
    mx::DocumentDatabase db;
    if (db.NewOpenDatabase(path, QStringLiteral("pw")) != 1)
        Fail("open", db.LastError());
    FillArchive(db);

    mx::Session& s = mx::session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.AllRights = true;

    mx::FileListPane list;
    list.resize(1200, 800);
    list.SetListLook();
    list.show();
    mx::BuildListColumns(&list, QStringLiteral("wj"));
    if (list.columnCountNow() != 8)
        Fail("columns", QStringLiteral("%1 columns shown").arg(list.columnCountNow()));
    app.processEvents();

    const QString fields = mx::ListFieldText(mx::ReadListColumns(QStringLiteral("wj")));
    const QByteArray sql = mx::FullListStatement(QStringLiteral("wj"), fields, QString()).toUtf8();
    long long cells = 0;
    const auto [ours, bare] = mx::bench::Alternate(
        kRounds,
        [&] {
            return mx::bench::TimeSeconds([&] {
                mx::LoadFileList(&list, QStringLiteral("wj"), QString(), 0);
                list.repaint();  // the view shown with its first page of rows
            });
        },
        [&] { return BareWalk(db.RawHandle(), sql, &cells); });
    if (list.rowCountNow() != kRows)
        Fail("rows", QStringLiteral("%1 rows loaded").arg(list.rowCountNow()));

    const double memMb = double(list.listModel()->memoryBytes()) / (1024.0 * 1024.0);
    mx::bench::PrintLine("list_load", ours.median() / bare.median(),
                         {mx::bench::Num("mem_mb", memMb, 1), mx::bench::Num("ms", ours.median() * 1000, 1),
                          mx::bench::Num("bare_ms", bare.median() * 1000, 1),
                          mx::bench::Num("best_ratio", ours.best() / bare.best()), mx::bench::Int("rows", kRows),
                          mx::bench::Int("columns", list.columnCountNow()), mx::bench::Int("bare_cells", cells),
                          mx::bench::Int("rounds", kRounds)});
    s.db = nullptr;
    db.CloseDatabase();
    return 0;
}
