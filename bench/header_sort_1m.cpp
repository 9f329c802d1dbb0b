// A click on a column header of MainWindow's file list holding all
// 1,000,000 files of the archive: the rows reordered in the program's own
// order (HeaderClicked: the trimmed texts by their characters' codes, ID
// by number) and the first screen painted; ms is the median over the
// columns 文件名称, 上传时间, 文件分组, 文件大小 and 文件编号, each clicked
// once ascending and once descending. The baseline is the plain work on
// the same keys (a std::stable_sort of the row numbers by the column's
// texts), in the same run. first_max and again_max are the worst first
// click on a column (its keys taken) and the worst click reversing it.

#include "bench_files.h"

#include "app/main_window.h"
#include "files/list_sort.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"

#include <QApplication>

#include <cstdio>
#include <numeric>

using namespace mx::bench;

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 2;
const char* const kTitles[] = {"文件名称", "上传时间", "文件分组", "文件大小", "文件编号"};

double PlainSort(const mx::FileListPane* list, int column)
{
    const mx::FileListModel* model = list->listModel();
    const int rows = model->rowCount();
    return TimeSeconds([&] {
        std::vector<QStringView> keys(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            keys[size_t(r)] = mx::TrimBlanks(model->cellView(r, column));
        std::vector<std::uint32_t> order(static_cast<size_t>(rows));
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
        if (order.size() != size_t(rows))
            Fail("sort", QString());
    });
}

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
    mx::LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
    list->listModel()->finishLoading();
    app.processEvents();
    if (list->rowCountNow() != kRows)
        Fail("list", QStringLiteral("%1 rows").arg(list->rowCountNow()));

    Samples ours;
    Samples plain;
    double firstWorst = 0;  // the first click on a column (its keys taken), the worst
    double againWorst = 0;  // the click that reverses it (its keys kept)
    for (int round = 0; round <= kRounds; ++round) {  // the first round warms up
        for (const char* title : kTitles) {
            int column = -1;
            for (int c = 0; c < list->columnCountNow(); ++c) {
                if (list->columnTitle(c) == QString::fromUtf8(title))
                    column = c;
            }
            if (column < 0)
                Fail("column", QString::fromUtf8(title));
            for (int twice = 0; twice < 2; ++twice) {
                const double o = TimeSeconds([&] {
                    list->HeaderClicked(column);
                    list->repaint();
                });
                const double b = PlainSort(list, column);
                if (round > 0) {
                    ours.add(o);
                    plain.add(b);
                    if (qEnvironmentVariableIsSet("MX_BENCH_VERBOSE"))
                        fprintf(stderr, "%s %s %.1f ms\n", title, twice ? "again" : "first", o * 1000);
                    double& worst = twice == 0 ? firstWorst : againWorst;
                    worst = std::max(worst, o);
                }
            }
        }
    }
    PrintLine("header_sort_1m", ours.median() / plain.median(),
              {Num("ms", ours.median() * 1000, 1),
               Num("ms_max", *std::max_element(ours.seconds.begin(), ours.seconds.end()) * 1000, 1),
               Num("first_max", firstWorst * 1000, 1), Num("again_max", againWorst * 1000, 1),
               Num("plain_ms", plain.median() * 1000, 1), Int("rows", kRows), Int("clicks", qsizetype(ours.seconds.size()))});
    s.db = nullptr;
    return 0;
}
