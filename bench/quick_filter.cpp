// The quick filter's reload of a 100,000-row archive per keystroke: the
// text box of MainWindow's filter bar gets one more character at a time,
// each change reloading the file list, the whole keystroke timed (first
// screen painted, the totals of the unchanged list condition shown, every
// row found read into the list). Against the bare SQLite statement the
// program runs (the same condition with the index's companion condition),
// every cell's text read into a std::string, in the same run. first_ms is
// the keystroke up to the first screen. The totals are of the list
// condition, which a keystroke leaves as it was: kept, not counted again
// (totals=kept), so the baseline counts nothing either.

#include "bench_files.h"

#include "app/main_window.h"
#include "files/file_list_store.h"
#include "files/list_condition.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/quick_filter_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 3;
// Typed one character after the other: the first ones match every file.
const char* const kTyped = "报告第12";

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    mx::DocumentDatabase db;
    OpenArchive(db, dir, kRows, false);
    mx::Session& s = mx::session();
    s.DisplayMode = 1;

    mx::MainWindow window;
    mx::FileListPane* list = ShowMainWindow(window);
    QLineEdit* box = ReadyQuickFilter(window);

    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    const QString typed = QString::fromUtf8(kTyped);
    Samples ours;
    Samples first;
    Samples bare;
    for (int round = 0; round <= kRounds; ++round) {
        box->setText(QString());
        list->listModel()->finishLoading();
        for (int n = 1; n <= typed.size(); ++n) {
            const QString text = typed.left(n);
            double shown = 0;
            const double o = TimeSeconds([&] {
                shown = TimeSeconds([&] {
                    box->setText(text);
                    list->repaint();
                });
                list->listModel()->finishLoading();
            });
            const BareStatement sql = SqliteStatement(
                db, mx::FullListStatement(db, QStringLiteral("wj"), fields, mx::ListCondition::QuickFilter(QStringLiteral("mc"), text),
                                          mx::session().SortExpression));
            const double b = BareWalk(SqliteHandle(db), sql);
            if (round > 0) {  // the first round warms up
                ours.add(o);
                first.add(shown);
                bare.add(b);
            }
        }
    }
    double oursTotal = 0;
    double bareTotal = 0;
    double firstTotal = 0;
    for (size_t i = 0; i < ours.seconds.size(); ++i) {
        oursTotal += ours.seconds[i];
        bareTotal += bare.seconds[i];
        firstTotal += first.seconds[i];
    }
    const auto keystrokes = double(ours.seconds.size());
    PrintLine("quick_filter", oursTotal / bareTotal,
              {Num("ms", oursTotal / keystrokes * 1000, 1), Num("bare_ms", bareTotal / keystrokes * 1000, 1),
               Num("first_ms", firstTotal / keystrokes * 1000, 1), Num("ms_median", ours.median() * 1000, 1),
               Int("rows", kRows), Int("keystrokes_per_round", typed.size()), Int("rounds", kRounds),
               Int("last_rows", list->rowCountNow()), Text("totals", "kept")});
    s.db = nullptr;
    return 0;
}
