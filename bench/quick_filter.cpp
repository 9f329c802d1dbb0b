// The quick filter's reload of a 100,000-row archive per keystroke: the
// text box of MainWindow's filter bar gets one more character at a time,
// each change reloading the file list (and the counts). Against the bare
// SQLite query with the same condition, every cell's text read into a
// std::string, in the same run.

#include "bench_util.h"

#include "app/main_window.h"
#include "app/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "files/file_list_pane.h"
#include "files/file_list_store.h"
#include "files/quick_filter_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 3;
// Typed one character after the other: the first ones match every file.
const char* const kTyped = "报告第12";

[[noreturn]] void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "quick_filter: %s: %s\n", what, qPrintable(why));
    std::exit(1);
}

void FillArchive(mx::DocumentDatabase& db)
{
    sqlite3* raw = db.RawHandle();
    sqlite3_stmt* stmt = nullptr;
    if (!db.BeginTrans()
        || sqlite3_prepare_v2(raw, "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs) values (?,?,?,?,?,?,?,?,?,?)",
                              -1, &stmt, nullptr)
               != SQLITE_OK)
        Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
    const char* groups[] = {"人事/2020/合同", "人事/2021", "财务/报表", "行政/通知/2022", "技术/文档"};
    const char* types[] = {"pdf", "docx", "xlsx", "jpg", "txt"};
    for (int i = 1; i <= kRows; ++i) {
        const std::string bh = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toStdString();
        const std::string mc = QStringLiteral("年度工作报告第%1号").arg((i * 7919) % kRows).toStdString();
        const qint64 size = (i * 104729LL) % 5000000;
        const std::string dx = QStringLiteral("%1KB").arg(size / 1024).toStdString();
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, bh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, mc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, groups[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 5, types[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, dx.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 7, size);
        sqlite3_bind_text(stmt, 8, "Admin", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 9, "2021-03-05 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 10, i % 17);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (!db.CommitTrans())
        Fail("commit", db.LastError());
}

double BareQuery(sqlite3* raw, const QByteArray& sql)
{
    return mx::bench::TimeSeconds([&] {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            Fail("bare", QString::fromUtf8(sqlite3_errmsg(raw)));
        const int columns = sqlite3_column_count(stmt);
        std::string cell;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                cell.assign(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
            }
        }
        sqlite3_finalize(stmt);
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
    mx::PrepareOptions options;
    options.databasePath = dir.filePath(QStringLiteral("files.dat"));
    options.databasePassword = QStringLiteral("pw");
    options.adminPassword = QStringLiteral("admin");
    QString error;
    if (!mx::PrepareDatabase(options, &error))
        Fail("prepare", error);
    mx::DocumentDatabase db;
    if (db.NewOpenDatabase(options.databasePath, QStringLiteral("pw")) != 1)
        Fail("open", db.LastError());
    FillArchive(db);
    mx::Session& s = mx::session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.AllRights = true;
    s.DisplayMode = 1;

    mx::MainWindow window;
    window.resize(1280, 1000);
    window.show();
    mx::FileListPane* list = window.fileList();
    mx::QuickFilterBar* bar = window.quickFilter();
    mx::BuildListColumns(list, QStringLiteral("wj"));
    bar->FillFieldChooser();  // 文件名称 chosen
    QLineEdit* box = bar->textBox();
    app.processEvents();
    // The first click takes the placeholder away (and loads every file).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);

    const QString fields = mx::ListFieldText(mx::ReadListColumns(QStringLiteral("wj")));
    const QString typed = QString::fromUtf8(kTyped);
    mx::bench::Samples ours;
    mx::bench::Samples bare;
    for (int round = 0; round <= kRounds; ++round) {
        box->setText(QString());
        for (int n = 1; n <= typed.size(); ++n) {
            const QString text = typed.left(n);
            const double o = mx::bench::TimeSeconds([&] {
                box->setText(text);
                list->repaint();
            });
            const QString condition = QStringLiteral(" where mc like '%") + text + QStringLiteral("%'");
            const double b = BareQuery(db.RawHandle(), mx::FullListStatement(QStringLiteral("wj"), fields, condition).toUtf8());
            if (round > 0) {  // the first round warms up
                ours.add(o);
                bare.add(b);
            }
        }
    }
    double oursTotal = 0;
    double bareTotal = 0;
    for (double v : ours.seconds)
        oursTotal += v;
    for (double v : bare.seconds)
        bareTotal += v;
    const auto keystrokes = double(ours.seconds.size());
    mx::bench::PrintLine("quick_filter", oursTotal / bareTotal,
                         {mx::bench::Num("ms", oursTotal / keystrokes * 1000, 1),
                          mx::bench::Num("bare_ms", bareTotal / keystrokes * 1000, 1),
                          mx::bench::Num("ms_median", ours.median() * 1000, 1), mx::bench::Int("rows", kRows),
                          mx::bench::Int("keystrokes_per_round", typed.size()), mx::bench::Int("rounds", kRounds),
                          mx::bench::Int("last_rows", list->rowCountNow())});
    s.db = nullptr;
    return 0;
}
