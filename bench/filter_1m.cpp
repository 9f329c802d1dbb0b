// A quick-filter keystroke over an archive of 1,000,000 files with their
// contents, for texts of three characters and more: the list refilled
// (LoadFileList mode 0 with the quick filter's condition, its first screen
// painted) and the totals counted (ratio and ms; all_ms until every row
// found is in the list), against the bare like query walked on SQLite
// (every cell's text read), in the same run.

#include "bench_files.h"

#include "files/file_list_store.h"
#include "files/quick_filter_condition.h"
#include "files/ui/file_list_model.h"

#include <QApplication>

using namespace mx::bench;

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 3;
const char* const kTyped[] = {"会议纪要", "陈晓明", "Plan v2", "20210305"};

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

    double ours = 0;  // until the first screen and the totals show
    double all = 0;   // until every row found is in the list
    double bare = 0;
    long long found = 0;
    int keystrokes = 0;
    for (int round = 0; round <= kRounds; ++round) {
        for (const char* typed : kTyped) {
            const QString condition = mx::QuickFilterCondition(QStringLiteral("mc"), QString::fromUtf8(typed), {});
            double shown = 0;
            const double o = TimeSeconds([&] {
                shown = TimeSeconds([&] {
                    mx::LoadFileList(&list, QStringLiteral("wj"), condition, 0);
                    list.repaint();
                    if (!mx::ReadFileCounts(db, condition))
                        Fail("counts", db.LastError());
                });
                list.listModel()->finishLoading();
            });
            const QByteArray sql = mx::FullListStatement(QStringLiteral("wj"), fields, condition, mx::SessionListViewer()).toUtf8();
            const double b = BareWalk(SqliteHandle(db), sql);
            if (round > 0) {  // the first round warms up
                ours += shown;
                all += o;
                bare += b;
                found += list.rowCountNow();
                ++keystrokes;
            }
        }
    }
    mx::bench::PrintLine("filter_1m", ours / bare,
                         {mx::bench::Num("ms", ours / keystrokes * 1000, 1),
                          mx::bench::Num("all_ms", all / keystrokes * 1000, 1),
                          mx::bench::Num("bare_ms", bare / keystrokes * 1000, 1),
                          mx::bench::Int("rows_found_per_keystroke", found / keystrokes), mx::bench::Int("rows", kRows),
                          mx::bench::Int("keystrokes", keystrokes)});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
