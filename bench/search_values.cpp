// The search window's value box 组合框1 for a field with 100,000 distinct
// values (the custom field b1, a serial text in every row): the field
// chosen in 字段列表框, the first page of its values read into the box's
// model, and its list popped up and painted, against the bare statement of
// that page ("select distinct b1 from wj where b1 like '%' limit 1001")
// stepped on the SQLite connection with every value's text copied out, in
// the same run. Typing into the box afterwards (each key reads the values
// that begin with the text so far; the completer runs) is timed too.

#include "bench_archive.h"

#include "search/ui/search_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

// A key typed into the box's edit line as an input method commits it.
void Type(QLineEdit* line, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(line, &event);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    mx::DocumentDatabase db;
    OpenArchive(db, dir, kRows, false);
    if (!db.ExecuteSql(QStringLiteral("update wj set b1='档案' || substr('00000' || id, -6)")))
        Fail("b1", db.LastError());
    mx::Session& s = mx::session();

    mx::SearchWindow window(db, {});
    window.setWindowModality(Qt::NonModal);
    window.show();
    app.processEvents();
    auto* fields = window.findChild<QListWidget*>(QStringLiteral("字段列表框"));
    auto* box = window.findChild<QComboBox*>(QStringLiteral("组合框1"));
    if (!fields || !box)
        Fail("units", QStringLiteral("字段列表框 or 组合框1 missing"));

    long long cells = 0;
    const auto [ours, bare] = Alternate(
        kRounds,
        [&] {
            fields->setCurrentRow(0);  // ID, a number field: each round refills anew
            app.processEvents();
            return TimeSeconds([&] {
                fields->setCurrentRow(5);  // b1
                box->showPopup();
                box->view()->repaint();
                box->hidePopup();
            });
        },
        [&] {
            return BareWalk(SqliteHandle(db), QByteArrayLiteral("select distinct b1 from wj where b1 like '%' limit 1001"),
                            &cells);
        });
    if (box->count() != 1000)
        Fail("values", QStringLiteral("%1 values in the box").arg(box->count()));

    // Keys typed one after the other; each runs the box's completer.
    const QString typed = QStringLiteral("档案01234");
    Samples keys;
    box->setFocus();
    for (int round = 0; round < 3; ++round) {
        box->clearEditText();
        for (const QChar c : typed)
            keys.add(TimeSeconds([&] {
                Type(box->lineEdit(), QString(c));
                app.processEvents();
            }));
    }

    PrintLine("search_values", ours.median() / bare.median(),
              {Num("ms", ours.median() * 1000, 1), Num("bare_ms", bare.median() * 1000, 1),
               Num("best_ratio", ours.best() / bare.best()), Int("values", box->count()), Int("bare_values", cells),
               Num("key_ms_median", keys.median() * 1000, 2),
               Num("key_ms_worst", *std::max_element(keys.seconds.begin(), keys.seconds.end()) * 1000, 2),
               Int("rounds", kRounds)});
    s.db = nullptr;
    db.CloseDatabase();
    return 0;
}
