// The file list's full load (LoadFileList mode 0) of 100,000 wj rows with
// the 8 columns shown by default, up to the list painted on screen and
// until every row is in the list (ratio and ms: the whole load), against
// a bare SQLite walk over the same select that reads every cell's text into
// a std::string, in the same run.

#include "bench_files.h"

#include "common/ui/workspace.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    mx::DocumentDatabase db;
    PrepareAndOpen(db, dir.filePath(QStringLiteral("files.dat")));
    FillArchive(db, kRows, true);

    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    ShowList(list, db);
    if (list.columnCountNow() != 8)
        Fail("columns", QStringLiteral("%1 columns shown").arg(list.columnCountNow()));
    app.processEvents();

    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    const QByteArray sql =
        mx::FullListStatement(db, QStringLiteral("wj"), fields, mx::ListCondition::All(), mx::session().SortExpression).sql.toUtf8();
    long long cells = 0;
    mx::bench::Samples first;
    const auto [ours, bare] = mx::bench::Alternate(
        kRounds,
        [&] {
            return mx::bench::TimeSeconds([&] {
                first.add(mx::bench::TimeSeconds([&] {
                    mx::LoadFileList(&list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
                    list.repaint();  // the view shown with its first page of rows
                }));
                list.listModel()->finishLoading();  // and every row in the list
            });
        },
        [&] { return BareWalk(SqliteHandle(db), sql, &cells); });
    if (list.rowCountNow() != kRows)
        Fail("rows", QStringLiteral("%1 rows loaded").arg(list.rowCountNow()));

    const double memMb = double(list.listModel()->memoryBytes()) / (1024.0 * 1024.0);
    mx::bench::PrintLine("list_load", ours.median() / bare.median(),
                         {mx::bench::Num("mem_mb", memMb, 1), mx::bench::Num("ms", ours.median() * 1000, 1),
                          mx::bench::Num("first_ms", first.median() * 1000, 1),
                          mx::bench::Num("bare_ms", bare.median() * 1000, 1),
                          mx::bench::Num("best_ratio", ours.best() / bare.best()), mx::bench::Int("rows", kRows),
                          mx::bench::Int("columns", list.columnCountNow()), mx::bench::Int("bare_cells", cells),
                          mx::bench::Int("rounds", kRounds)});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
