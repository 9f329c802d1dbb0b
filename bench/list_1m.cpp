// Clicking the root of an archive of 1,000,000 files with their contents:
// the list (LoadFileList mode 0, its first screen painted) and the totals of
// the status bar until the first screen shows (first_ms), and until every
// row is in the list (done), against a bare SQLite walk over the list's
// select that reads every cell's text, in the same run (ratio = done / bare).

#include "bench_files.h"

#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"

#include <QApplication>

using namespace mx::bench;

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 3;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::DocumentDatabase db;
    OpenSharedArchive(db, kRows, 64);

    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    ShowList(list, db);
    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    const QByteArray sql =
        mx::FullListStatement(db, QStringLiteral("wj"), fields, mx::ListCondition::All(), mx::session().SortExpression).sql.toUtf8();

    const double before = PeakMb();
    Samples first;
    qint64 count = 0;
    const auto [done, bare] = mx::bench::Alternate(
        kRounds,
        [&] {
            double shown = 0;
            const double all = TimeSeconds([&] {
                shown = TimeSeconds([&] {
                    mx::LoadFileList(&list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
                    list.repaint();
                    const std::optional<mx::FileCounts> counts = mx::ReadFileCounts(db, mx::ListCondition::All());
                    count = counts ? counts->count : -1;
                });
                list.listModel()->finishLoading();
            });
            first.add(shown);
            return all;
        },
        [&] { return BareWalk(SqliteHandle(db), sql); });
    if (list.rowCountNow() != kRows || count != kRows)
        Fail("rows", QStringLiteral("%1 rows loaded, %2 counted").arg(list.rowCountNow()).arg(count));

    mx::bench::PrintLine("list_1m", done.median() / bare.median(),
                         {mx::bench::Num("first_ms", first.median() * 1000, 1),
                          mx::bench::Num("done_ms", done.median() * 1000, 1),
                          mx::bench::Num("bare_ms", bare.median() * 1000, 1),
                          mx::bench::Num("mem_mb", double(list.listModel()->memoryBytes()) / (1024.0 * 1024.0), 1),
                          mx::bench::Num("peak_gain_mb", PeakMb() - before, 1), mx::bench::Int("rows", kRows),
                          mx::bench::Int("rounds", kRounds)});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
