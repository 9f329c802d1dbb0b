// Opening SystemLogWindow on 100,000 log entries of the current month (the
// operators read, the opening query walked into the grid's rows, the window
// shown and its first page painted) against a bare SQLite walk over the same
// select that copies every cell's text into a std::string, in the same run.

#include "bench_archive.h"

#include "admin/log_model.h"
#include "admin/ui/system_log_window.h"
#include "common/log_store.h"
#include "db/sql_dialect.h"
#include "db/sqlite/sqlite_access.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <string>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

// All rows go in through one prepared statement inside one transaction, which spares a commit per
// row.
void FillLog(mx::DocumentDatabase& db, int rows)
{
    sqlite3* raw = mx::SqliteHandle(db);
    sqlite3_stmt* stmt = nullptr;
    if (!db.BeginTrans()
        || sqlite3_prepare_v2(raw, "insert into rz(sj,czy,nr) values (?,?,?)", -1, &stmt, nullptr) != SQLITE_OK)
        Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
    const QDate today = QDate::currentDate();
    const char* operators[] = {"Admin", "张三", "李四"};
    for (int i = 0; i < rows; ++i) {
        // Days run from the 1st to today and never past it, so each entry falls in the range the
        // window is asked for. On the 15th, entry 20 gets day 1 + 20 % 15 = 6.
        const QDate day(today.year(), today.month(), 1 + i % today.day());
        // The time of day is i taken as seconds, wrapping after 24 hours: entry 3725 gets
        // 01:02:05, and so does entry 90125.
        const std::string sj = (day.toString(QStringLiteral("yyyy-MM-dd"))
                                + QStringLiteral(" %1:%2:%3")
                                      .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                                      .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(i % 60, 2, 10, QLatin1Char('0')))
                                   .toStdString();
        // 7919 shares no factor with 100,000, so each document number occurs once, in scattered
        // order: entry 20 gets 158380 % 100000 = 58380. The product is an int; at 100,000 rows it
        // stays below 792 million, but a much larger row count would overflow it.
        const std::string nr = QStringLiteral("阅览文件：%1，年度工作报告第%2号.docx")
                                   .arg(i + 1, 10, 10, QLatin1Char('0'))
                                   .arg((i * 7919) % rows)
                                   .toStdString();
        // SQLite must take its own copy of this text, as the string ends with the loop's pass. The
        // operator names are literals that outlive the statement, so they are bound without a
        // copy.
        sqlite3_bind_text(stmt, 1, sj.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, operators[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, nr.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
        // The statement has to be reset before it can be bound and run for the next entry.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (!db.CommitTrans())
        Fail("commit", db.LastError());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    mx::DocumentDatabase db;
    PrepareAndOpen(db, dir.filePath(QStringLiteral("files.dat")));
    // The row count checked at the end must equal kRows exactly, so entries already in the table
    // have to go first.
    if (!db.ExecuteSql(QStringLiteral("delete from rz")))
        Fail("clear", db.LastError());
    FillLog(db, kRows);
    mx::Session& s = SignInAsAdmin(db);

    const QDate today = QDate::currentDate();
    // The window's statement of this month with its two days written in (the
    // bare walk binds nothing).
    const mx::LogCondition month =
        mx::LogRangeCondition(mx::SqliteDialect(), QDate(today.year(), today.month(), 1), today);
    QString where = month.where;
    // Each pass replaces the first question mark still left, so the values land in the order of
    // their placeholders. A date put in holds no question mark itself and cannot be mistaken for
    // the next one.
    for (const QString& day : month.values)
        where.replace(where.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + day + QLatin1Char('\''));
    const QByteArray sql = mx::LogSelectStatement(where).toUtf8();
    long long cells = 0;
    int shown = 0;
    const auto [ours, bare] = Alternate(
        kRounds,
        [&] {
            // Declared outside the timed part, so that destroying the window is not counted. Each
            // round opens a new one.
            std::unique_ptr<mx::SystemLogWindow> window;
            const double seconds = TimeSeconds([&] {
                window = std::make_unique<mx::SystemLogWindow>(db);
                window->show();
                window->repaint();  // the grid shown with its first page of entries
            });
            // Read after the clock has stopped. Each round overwrites it, so the check below sees
            // the last window's count.
            shown = window->logModel()->rowCount();
            return seconds;
        },
        [&] { return BareWalk(mx::SqliteHandle(db), sql, &cells); });
    if (shown != kRows)
        Fail("rows", QStringLiteral("%1 entries shown").arg(shown));

    PrintLine("log_load", ours.median() / bare.median(),
              {Num("ms", ours.median() * 1000, 1), Num("bare_ms", bare.median() * 1000, 1),
               Num("best_ratio", ours.best() / bare.best()), Int("rows", kRows), Int("bare_cells", cells),
               Int("rounds", kRounds)});
    // The session still points at this local database, so the pointer is cleared before the
    // database is closed and goes out of scope.
    s.db = nullptr;
    db.CloseDatabase();
    return 0;
}
