// A quick-filter keystroke over an archive of 1,000,000 files with their
// contents, custom fields and remarks, typed into MainWindow's filter bar:
// the time until the first screen of the list is painted and the status
// bar shows the totals (ms for terms of three characters and more,
// ms_short for terms of one and two characters: 合同, 报告 ...), and until
// every row found is in the list (all_ms). The totals are those of the
// list condition, which a keystroke leaves as it was (totals=kept). The
// ratio is ours to the first screen over the bare SQLite walk of every
// match of the same statement (bare_ms), in the same run.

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

using namespace mx::bench;

namespace {

// MX_BENCH_ROWS runs it on a smaller archive (a quick comparison).
const int kRows = qEnvironmentVariableIntValue("MX_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("MX_BENCH_ROWS") : 1000000;
constexpr int kRounds = 3;
const char* const kLong[] = {"会议纪要", "陈晓明", "Plan v2", "20210305", "无此文件"};
const char* const kShort[] = {"合同", "报告", "纪", "Qz", "v2", "7"};

struct Typed {
    Samples first;
    Samples all;
    Samples bare;
    long long found = 0;
};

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
    QLineEdit* box = ReadyQuickFilter(window);
    list->listModel()->finishLoading();

    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    auto measure = [&](const char* term, Typed& into, bool counted) {
        const QString text = QString::fromUtf8(term);
        // Each term typed after an emptied box, as a new search is.
        box->setText(QString());
        list->listModel()->finishLoading();
        double shown = 0;
        const double all = TimeSeconds([&] {
            shown = TimeSeconds([&] {
                box->setText(text);
                list->repaint();
            });
            list->listModel()->finishLoading();
        });
        const mx::ListCondition condition = mx::ListCondition::QuickFilter(QStringLiteral("mc"), text);
        const BareStatement sql =
            SqliteStatement(db, mx::FullListStatement(db, QStringLiteral("wj"), fields, condition, mx::session().SortExpression));
        const double bare = BareWalk(SqliteHandle(db), sql);
        if (!counted)
            return;
        into.first.add(shown);
        into.all.add(all);
        into.bare.add(bare);
        into.found += list->rowCountNow();
    };
    Typed longTerms;
    Typed shortTerms;
    for (int round = 0; round <= kRounds; ++round) {  // the first round warms up
        for (const char* t : kLong)
            measure(t, longTerms, round > 0);
        for (const char* t : kShort)
            measure(t, shortTerms, round > 0);
    }
    auto mean = [](const Samples& v) {
        double sum = 0;
        for (double x : v.seconds)
            sum += x;
        return v.seconds.empty() ? 0 : sum / double(v.seconds.size());
    };
    PrintLine("filter_1m", mean(longTerms.first) / mean(longTerms.bare),
              {Num("ms", mean(longTerms.first) * 1000, 1), Num("ms_short", mean(shortTerms.first) * 1000, 1),
               Num("ms_max", longTerms.first.seconds.empty() ? 0 : *std::max_element(longTerms.first.seconds.begin(), longTerms.first.seconds.end()) * 1000, 1),
               Num("ms_short_max", shortTerms.first.seconds.empty() ? 0 : *std::max_element(shortTerms.first.seconds.begin(), shortTerms.first.seconds.end()) * 1000, 1),
               Num("all_ms", mean(longTerms.all) * 1000, 1), Num("all_ms_short", mean(shortTerms.all) * 1000, 1),
               Num("bare_ms", mean(longTerms.bare) * 1000, 1), Num("bare_ms_short", mean(shortTerms.bare) * 1000, 1),
               Num("ratio_short", mean(shortTerms.first) / mean(shortTerms.bare)),
               Int("found_per_term", longTerms.found / std::max<qsizetype>(1, longTerms.first.seconds.size())),
               Int("found_per_short_term", shortTerms.found / std::max<qsizetype>(1, shortTerms.first.seconds.size())),
               Int("rows", kRows), Int("rounds", kRounds), Text("totals", "kept")});
    s.db = nullptr;
    return 0;
}
