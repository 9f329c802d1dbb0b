// A click on a group of the tree over an archive of 1,000,000 files: the
// steps of the click (the group's list condition, the list filled with its
// files and its first screen painted, the totals counted for the status
// bar) on MainWindow's list, for a group of about 37,000 files, a parent of
// six groups and a parent of nine; ms until the first screen and the
// totals show, all_ms until every file of the group is in the list.
// Before every click a write elsewhere in the archive (outside the time)
// has the totals counted anew (counts=fresh). The ratio is ours to the
// first screen over the bare SQLite walk of every row of the same
// statement, in the same run.

#include "bench_files.h"

#include "app/main_window.h"
#include "common/ui/workspace.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "groups/group_store.h"

#include <QApplication>

using namespace mx::bench;

namespace {

// MX_BENCH_ROWS runs it on a smaller archive (a quick comparison).
const int kRows = qEnvironmentVariableIntValue("MX_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("MX_BENCH_ROWS") : 1000000;
constexpr int kRounds = 3;
const char* const kGroups[] = {"人事/2020/合同", "财务", "人事", "技术/Source"};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::DocumentDatabase db;
    OpenSharedArchive(db, kRows, 64);
    mx::Session& s = SignInAsAdmin(db);
    s.DisplayMode = 1;

    mx::MainWindow window;
    mx::FileListPane* list = ShowMainWindow(window);
    app.processEvents();

    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    Samples first;
    Samples all;
    Samples bare;
    long long found = 0;
    for (int round = 0; round <= kRounds; ++round) {  // the first round warms up
        for (const char* group : kGroups) {
            if (!db.ExecuteSql(QStringLiteral("update wj set ylcs=ylcs where id=1")))
                Fail("write", db.LastError());
            const mx::ListCondition condition = mx::ListCondition::Group(QString::fromUtf8(group));
            double shown = 0;
            const double whole = TimeSeconds([&] {
                shown = TimeSeconds([&] {
                    list->setListCondition(condition);
                    mx::LoadFileList(list, QStringLiteral("wj"), condition, 0);
                    mx::ShowFileCounts(window.workspace());
                    list->repaint();
                });
                list->listModel()->finishLoading();
            });
            const BareStatement sql =
                SqliteStatement(db, mx::FullListStatement(db, QStringLiteral("wj"), fields, condition, s.SortExpression));
            const double b = BareWalk(SqliteHandle(db), sql);
            if (round > 0) {
                first.add(shown);
                all.add(whole);
                bare.add(b);
                found += list->rowCountNow();
            }
        }
    }
    PrintLine("group_click_1m", first.median() / bare.median(),
              {Num("ms", first.median() * 1000, 1), Num("ms_max", *std::max_element(first.seconds.begin(), first.seconds.end()) * 1000, 1),
               Num("all_ms", all.median() * 1000, 1), Num("bare_ms", bare.median() * 1000, 1),
               Int("found_per_click", found / qsizetype(first.seconds.size())), Int("rows", kRows),
               Int("rounds", kRounds), Text("counts", "fresh")});
    s.db = nullptr;
    return 0;
}
