// A five-condition search (text, number, date, joined by 并且 and 或者) over
// 100,000 wj rows: the whole click of 搜索按钮 (SearchWindow's statement,
// the main window's list filled, its first screen painted, the totals of
// the status bar counted, and every row found read into the list), against
// the bare SQLite statements the program runs (the list's select with
// every cell's text read into a std::string, and the count), in the same
// run. first_ms is the click up to the first screen and the totals.

#include "bench_archive.h"

#include "app/main_window.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "search/ui/search_command.h"
#include "search/ui/search_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;

struct Condition {
    int field;  // position in 字段列表框
    const char* op;
    const char* value;
    const char* relation;
};

// 文件名称 包含 报告 并且 文件大小 > 1000000 并且 上传时间 > 2021-06-01
// 或者 文件名称 包含 合同 并且 阅览次数 < 5
const Condition kConditions[] = {{2, "包含", "报告", ""},
                                 {4, ">", "1000000", "并且"},
                                 {23, ">", "2021-06-01", "并且"},
                                 {2, "包含", "合同", "或者"},
                                 {26, "<", "5", "并且"}};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    mx::DocumentDatabase db;
    OpenArchive(db, dir, kRows, true);
    mx::Session& s = mx::session();
    s.DisplayMode = 1;

    mx::MainWindow main;
    main.resize(1280, 1000);
    main.show();
    mx::FileListPane* list = main.fileList();
    mx::BuildListColumns(list, QStringLiteral("wj"));
    mx::SearchWindow window(db, mx::SearchHooksFor(main.workspace()), &main);
    window.setWindowModality(Qt::NonModal);
    window.show();
    app.processEvents();

    auto* fields = window.findChild<QListWidget*>(QStringLiteral("字段列表框"));
    auto* ops = window.findChild<QComboBox*>(QStringLiteral("条件组合框"));
    auto* relation = window.findChild<QComboBox*>(QStringLiteral("关系组合框"));
    auto* text = window.findChild<QComboBox*>(QStringLiteral("组合框1"));
    auto* number = window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    auto* date = window.findChild<QDateEdit*>(QStringLiteral("日期框1"));
    auto* add = window.findChild<QPushButton*>(QStringLiteral("增加按钮"));
    auto* search = window.findChild<QPushButton*>(QStringLiteral("搜索按钮"));
    for (const Condition& c : kConditions) {
        fields->setCurrentRow(c.field);
        ops->setCurrentText(QString::fromUtf8(c.op));
        if (*c.relation)
            relation->setCurrentText(QString::fromUtf8(c.relation));
        const QString value = QString::fromUtf8(c.value);
        text->setEditText(value);
        number->setText(value);
        date->setDate(QDate::fromString(value, Qt::ISODate));
        add->click();
    }
    if (window.conditionFragments().size() != 5)
        Fail("conditions", window.conditionFragments().join(QLatin1Char('\n')));

    // The statement of the bare query: the list's own select of the condition.
    search->click();
    const mx::ListCondition condition = main.fileList()->listCondition();
    const QString fields_ = mx::ListFieldText(mx::ReadListColumns(db, QStringLiteral("wj")));
    const BareStatement bareSql = SqliteStatement(
        db, mx::FullListStatement(db, QStringLiteral("wj"), fields_, condition.withLimits(mx::SessionListLimits()),
                                  s.SortExpression));
    long long cells = 0;
    Samples first;
    const auto [click, bare] = Alternate(
        kRounds,
        [&] {
            // A write first (outside the time), as a save between two searches
            // is: the totals are counted anew in every click, as the baseline
            // counts them.
            if (!db.ExecuteSql(QStringLiteral("update wj set ylcs=ylcs where id=1")))
                Fail("write", db.LastError());
            double shown = 0;
            const double whole = TimeSeconds([&] {
                shown = TimeSeconds([&] {
                    search->click();
                    list->repaint();
                });
                list->listModel()->finishLoading();
            });
            first.add(shown);
            return whole;
        },
        [&] { return BareWalk(SqliteHandle(db), bareSql, &cells) + BareCount(db, condition); });

    PrintLine("search_run", click.median() / bare.median(),
              {Num("ms", click.median() * 1000, 1), Num("bare_ms", bare.median() * 1000, 1),
               Num("first_ms", first.median() * 1000, 1), Num("best_ratio", click.best() / bare.best()),
               Int("rows", kRows), Int("found", list->rowCountNow()),
               Int("conditions", window.conditionFragments().size()), Int("bare_cells", cells),
               Int("rounds", kRounds), Text("counts", "fresh")});
    s.db = nullptr;
    return 0;
}
