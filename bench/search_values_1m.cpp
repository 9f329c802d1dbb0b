// The search window's value box 组合框1 over an archive of 1,000,000 files:
// a text field chosen in 字段列表框 (its first page of values read), then
// texts typed into the box one key at a time, each key reading the values
// that begin with the text so far (as the input method commits it). ms is
// the median time per typed key until the box's model holds the narrowed
// values, for the names (mc, many values), the remarks (bz) and the
// department (b1, six values); choose_ms the median choice of a field. The
// ratio is ours per key over the bare SQLite walk of the statement of the
// same text, in the same run; ours reads no more once a read found every
// value that begins with the text so far (fewer than a page): the next
// keys narrow those in memory (narrowing=memory), the bare walk reads anew.

#include "bench_archive.h"

#include "search/ui/search_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>

using namespace mx::bench;

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 3;

struct Typing {
    const char* column;
    const char* text;
};
const Typing kTyping[] = {{"mc", "会议纪要第12"}, {"bz", "原件存档"}, {"b1", "人事部"}, {"mc", "Proj"}};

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
    mx::DocumentDatabase db;
    OpenSharedArchive(db, kRows, 64);
    mx::Session& s = SignInAsAdmin(db);

    mx::SearchWindow window(db, {});
    window.setWindowModality(Qt::NonModal);
    window.show();
    app.processEvents();
    auto* fields = window.findChild<QListWidget*>(QStringLiteral("字段列表框"));
    auto* box = window.findChild<QComboBox*>(QStringLiteral("组合框1"));
    if (!fields || !box)
        Fail("units", QStringLiteral("字段列表框 or 组合框1 missing"));

    Samples choose;
    Samples keys;
    Samples bare;
    long long shown = 0;
    for (int round = 0; round <= kRounds; ++round) {  // the first round warms up
        for (const Typing& t : kTyping) {
            const int position = int(window.SearchFieldColumns().indexOf(QLatin1String(t.column)));
            if (position < 0)
                Fail("field", QString::fromUtf8(t.column));
            fields->setCurrentRow(0);  // ID, a number field: each choice reads anew
            app.processEvents();
            const double c = TimeSeconds([&] {
                fields->setCurrentRow(position);
                app.processEvents();
            });
            if (round > 0)
                choose.add(c);
            box->setFocus();
            const QString text = QString::fromUtf8(t.text);
            for (qsizetype n = 1; n <= text.size(); ++n) {
                const double k = TimeSeconds([&] {
                    Type(box->lineEdit(), text.mid(n - 1, 1));
                    app.processEvents();
                });
                const QByteArray sql = SqliteStatement(
                    db, QStringLiteral("select distinct %1 from wj where %1 like '%2%' limit 1001").arg(QLatin1String(t.column), text.left(n)));
                const double bw = BareWalk(SqliteHandle(db), sql);
                if (round > 0) {
                    keys.add(k);
                    bare.add(bw);
                    shown += box->count();
                }
            }
        }
    }
    PrintLine("search_values_1m", keys.median() / bare.median(),
              {Num("ms", keys.median() * 1000, 1),
               Num("ms_max", *std::max_element(keys.seconds.begin(), keys.seconds.end()) * 1000, 1),
               Num("ms_mean", [&] { double sum = 0; for (double v : keys.seconds) sum += v; return sum / double(keys.seconds.size()); }() * 1000, 1),
               Num("bare_ms", bare.median() * 1000, 1), Num("choose_ms", choose.median() * 1000, 1),
               Num("choose_ms_max", *std::max_element(choose.seconds.begin(), choose.seconds.end()) * 1000, 1),
               Int("values_per_key", shown / qsizetype(keys.seconds.size())), Int("rows", kRows),
               Int("keys", qsizetype(keys.seconds.size())), Text("narrowing", "memory")});
    s.db = nullptr;
    return 0;
}
