// The quick filter's reload of a 100,000-row archive per keystroke: the
// text box of MainWindow's filter bar gets one more character at a time,
// each change reloading the file list (and the counts). Against the bare
// SQLite query with the same condition, every cell's text read into a
// std::string, in the same run.

#include "bench_archive.h"

#include "app/main_window.h"
#include "files/file_list_store.h"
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

    const QString fields = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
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
            const QByteArray sql =
                mx::FullListStatement(QStringLiteral("wj"), fields, condition, mx::SessionListViewer()).toUtf8();
            const double b = BareWalk(SqliteHandle(db), sql);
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
