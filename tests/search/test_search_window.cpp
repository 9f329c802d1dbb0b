// SearchWindow driven as an operator does: its state on opening, the units
// of each field type, adding, removing and clearing conditions, the refused
// values, the protected-group box, and what a search puts into the main
// window's list.
#include "search_fixture.h"

#include "../files/list_fixture.h"
#include "content/content_indexer.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/click_label.h"
#include "stored_rows.h"

#include <QCheckBox>
#include <QDateEdit>
#include "list_condition_print.h"

using namespace mx;
using Hook = mx::platform::DialogHook;
using searchtest::File;
using searchtest::Screen;

namespace {

// "title|op|value|relation" for each condition, in order.
void AddAll(Screen& s, const QStringList& conditions)
{
    // A condition needs at least its first two bars, since p.at(2) must exist. "ID|=|" still
    // splits into three parts, the last one empty, so an empty value can be tested.
    for (const QString& c : conditions) {
        const QStringList p = c.split(QLatin1Char('|'));
        // A missing fourth part means "并且". The first condition is given a relation too, but the
        // window shows none for it.
        s.add(p.at(0), p.at(1), p.at(2), p.value(3, QStringLiteral("并且")));
    }
}

// The times stand close on both sides of 2020-12-08, from 23:59:59 the day before to 00:00:00 the
// day after, so a bound that is off by a second changes a result. Two files share the name "same"
// but differ in size, for the tests on distinct values and on one file per name.
QList<File> SampleFiles()
{
    const QString old = QStringLiteral("2019-01-01 08:00:00");
    return {{QStringLiteral("report.txt"), QStringLiteral("公开"), QStringLiteral("Admin"), QStringLiteral("2020-12-08 10:00:00"), 2048},
            {QStringLiteral("txt notes"), QStringLiteral("公开"), QStringLiteral("Admin"), QStringLiteral("2020-12-07 23:59:59"), 100},
            {QStringLiteral("readme dx"), QStringLiteral("公开"), QStringLiteral("Admin"), QStringLiteral("2020-12-09 00:00:00"), 5000},
            {QStringLiteral("it's here"), QStringLiteral("公开"), QStringLiteral("Admin"), old, 10},
            {QStringLiteral("same"), QStringLiteral("公开"), QStringLiteral("Admin"), old, 20},
            {QStringLiteral("same"), QStringLiteral("公开"), QStringLiteral("Admin"), old, 30}};
}

// One file per group path of the sample groups, named after the path, by owner.
QList<File> GroupFiles(const QString& owner)
{
    QList<File> files;
    // "合同书" begins with the text of "合同" but is no subgroup of it, so a rule that compares only
    // the start of a path, without the slash, is caught. "人事/O'Brien" brings a quote into a path.
    for (const char* path : {"合同", "合同/2020", "合同/2020/一月", "合同书", "人事", "人事/O'Brien", "档案"}) {
        const QString p = QString::fromUtf8(path);
        // The name carries path and owner, as in "合同:Admin", so a result list shows by itself
        // which group and whose file got through. Time and size keep their defaults.
        files.append({p + QLatin1Char(':') + owner, p, owner});
    }
    return files;
}

}  // namespace

// Each test opens its own Screen with the files, operator and rights it needs, so no test depends
// on rows left by another. Only the record of shown messages is shared.
class SearchWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Runs before each data row as well as each test, so comparing shownTexts() with a list of one
    // message proves that exactly one was shown in that row.
    void init() { Hook::clearShown(); }

    void opening_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("allRights");
        QTest::addColumn<bool>("leaveOutProtected");
        // The administrator's rights text is empty, yet the protected-group box starts unticked:
        // allRights alone must count as holding 设置密码.
        QTest::newRow("administrator") << QString() << true << false;
        QTest::newRow("may set passwords") << QStringLiteral("搜索文件|设置密码|") << false << false;
        QTest::newRow("may not set passwords") << QStringLiteral("搜索文件|") << false << true;
    }

    void opening()
    {
        QFETCH(QString, rights);
        QFETCH(bool, allRights);
        QFETCH(bool, leaveOutProtected);
        Screen s;
        QVERIFY(s.open({}, QStringLiteral("王五"), rights, allRights));
        QCOMPARE(s.search->windowTitle(), QStringLiteral("搜索"));
        // The box starts ticked just for an operator without 设置密码, so protected groups are left
        // out of his searches from the start.
        QCOMPARE(s.unit<QCheckBox>("选择框2")->isChecked(), leaveOutProtected);
        QVERIFY(!s.unit<QCheckBox>("选择框1")->isChecked());
        // Every field of wj, the unused custom fields too, in bh order.
        // "文件内容" comes last.
        const int fields = 28;
        QCOMPARE(s.fields()->count(), fields);
        // The field list and the column names run in parallel, one column per row. A field added
        // to one and not to the other would shift every later title onto a wrong column.
        QCOMPARE(s.search->SearchFieldColumns().size(), fields);
        QCOMPARE(s.search->SearchFieldColumns().at(2), QStringLiteral("mc"));
        QCOMPARE(s.fields()->item(5)->text(), QStringLiteral("备用字段"));
        // The first field is chosen: ID, a number.
        QCOMPARE(s.fields()->currentRow(), 0);
        QCOMPARE(s.unit<QComboBox>("搜索字段组合框")->currentText(), QStringLiteral("ID"));
        QCOMPARE(s.search->fieldTag(), QStringLiteral("数值型"));
        QCOMPARE(s.unit<QComboBox>("关系组合框")->currentText(), QStringLiteral("并且"));
        // With no condition yet there is nothing to remove, clear, save or search by, so these
        // four start disabled.
        for (const char* name : {"删除按钮", "清空按钮", "保存条件按钮", "搜索按钮"})
            QVERIFY2(!s.button(name)->isEnabled(), name);
        QVERIFY(s.button("打开条件按钮")->isEnabled());
        QVERIFY(s.fragments()->isHidden());
    }

    void fieldChosen_data()
    {
        // Each row stands for one field type: the tag, the one input that shows for it, and its
        // operators in their order. Dates offer neither "=" nor "<>".
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("operators");
        QTest::newRow("number") << QStringLiteral("阅览次数") << QStringLiteral("数值型") << QStringLiteral("编辑框1")
                                << QStringLiteral("> < >= <= = <>");
        QTest::newRow("date") << QStringLiteral("修改时间") << QStringLiteral("日期型") << QStringLiteral("日期框1")
                              << QStringLiteral("> < >= <=");
        QTest::newRow("text") << QStringLiteral("文件名称") << QStringLiteral("文本型") << QStringLiteral("组合框1")
                              << QStringLiteral("包含 左包含 右包含 不包含 =");
    }

    void fieldChosen()
    {
        QFETCH(QString, title);
        QFETCH(QString, tag);
        QFETCH(QString, unit);
        QFETCH(QString, operators);
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        s.chooseField(title);
        QCOMPARE(s.unit<QComboBox>("搜索字段组合框")->currentText(), title);
        QCOMPARE(s.search->fieldTag(), tag);
        auto* ops = s.unit<QComboBox>("条件组合框");
        QStringList shown;
        for (int i = 0; i < ops->count(); ++i)
            shown << ops->itemText(i);
        // Joined into one text, so a missing operator, an extra one and a changed order all fail
        // the comparison.
        QCOMPARE(shown.join(QLatin1Char(' ')), operators);
        QCOMPARE(ops->currentIndex(), 0);
        int visible = 0;
        for (const char* name : {"组合框1", "编辑框1", "日期框1"}) {
            QWidget* w = s.unit<QWidget>(name);
            // isVisibleTo asks whether the input would show along with the window, so the answer
            // does not depend on the window being on screen.
            visible += w->isVisibleTo(s.search.get());
            QCOMPARE(w->isVisibleTo(s.search.get()), unit == QString::fromUtf8(name));
        }
        // Guards the data as well: a unit name that matches none of the three inputs would pass
        // the loop with all of them hidden, but gives 0 here.
        QCOMPARE(visible, 1);
    }

    void distinctValuesOfTheField()
    {
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        s.chooseField(QStringLiteral("文件名称"));
        auto* box = s.unit<QComboBox>("组合框1");
        QStringList values;
        for (int i = 0; i < box->count(); ++i)
            values << box->itemText(i);
        // Six files give five values, because "same" is listed once.
        QCOMPARE(values, QStringList({QStringLiteral("it's here"), QStringLiteral("readme dx"), QStringLiteral("report.txt"),
                                      QStringLiteral("same"), QStringLiteral("txt notes")}));
        // The values are only offered. None is filled in, so the operator starts with an empty
        // value.
        QCOMPARE(box->currentText(), QString());
        // A number field shows no value box and reads no values.
        s.chooseField(QStringLiteral("文件大小"));
        QCOMPARE(box->count(), 0);
        s.chooseField(QStringLiteral("上传人"));
        // All six files have the same owner, so one value is left. It also shows that the box
        // fills again after a number field emptied it.
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("Admin"));
    }

    // Typing narrows the values to those that begin with the text typed
    // (read anew, as like compares: "R" finds "report.txt"), and the typed
    // text stays; a quote or a wildcard typed is taken as itself.
    void theValuesNarrowAsTyped()
    {
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        s.chooseField(QStringLiteral("文件名称"));
        auto* box = s.unit<QComboBox>("组合框1");
        // Reads the box anew on each call, since its items change with the typing.
        auto shown = [box] {
            QStringList values;
            for (int i = 0; i < box->count(); ++i)
                values << box->itemText(i);
            return values;
        };
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("R"));
        QCOMPARE(shown(), QStringList({QStringLiteral("readme dx"), QStringLiteral("report.txt")}));
        // Compares only the beginning and ignores case, so a completion that the box adds behind
        // the typed letter does not fail the test.
        QVERIFY2(box->lineEdit()->text().startsWith(QLatin1Char('R'), Qt::CaseInsensitive), qPrintable(box->lineEdit()->text()));
        // Without clearing, the next keys would be added to the text already there, and "rep"
        // would be looked up as part of a longer one.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("rep"));
        QCOMPARE(shown(), QStringList({QStringLiteral("report.txt")}));
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("it'"));
        QCOMPARE(shown(), QStringList({QStringLiteral("it's here")}));
        box->lineEdit()->clear();
        // No sample name begins with a percent sign, so the list must be empty. Taken as a
        // wildcard it would bring back all five names.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("%"));
        QCOMPARE(shown(), QStringList());
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("%"));
    }

    // The value list shows no value of a file the operator's lists cannot
    // show: his own files only without "全局参数", never a closed group's.
    void valuesOnlyOfFilesTheListsShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("owners");
        // Of the seven groups only 合同 and 合同书 are open to this operator, so two of his seven files
        // remain. The owner list shrinks as well: Admin's name must not appear through files he
        // cannot list.
        QTest::newRow("own files, closed groups left out")
            << QStringLiteral("张三") << QStringLiteral("搜索文件|") << QStringList{"合同:张三", "合同书:张三"}
            << QStringList{"张三"};
        QTest::newRow("every owner, closed groups left out")
            << QStringLiteral("张三") << QStringLiteral("搜索文件|全局参数|")
            << QStringList{"合同:Admin", "合同:张三", "合同书:Admin", "合同书:张三"} << QStringList{"Admin", "张三"};
    }
    void valuesOnlyOfFilesTheListsShow()
    {
        QFETCH(QString, name);
        QFETCH(QString, rights);
        QFETCH(QStringList, names);
        QFETCH(QStringList, owners);
        Screen s;
        QList<File> files = GroupFiles(QStringLiteral("Admin"));
        files += GroupFiles(QStringLiteral("张三"));
        // allRights is false, so the rights text of the row alone decides what is seen. Each owner
        // has one file in every group, 14 in all.
        QVERIFY(s.open(files, name, rights, false, grouptest::SampleGroups()));
        auto* box = s.unit<QComboBox>("组合框1");
        const auto values = [&] {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            // Sorted here because the test is about which values appear, not about their order.
            // The expected lists are written in the same code-point order.
            out.sort();
            return out;
        };
        s.chooseField(QStringLiteral("文件名称"));
        QCOMPARE(values(), names);
        s.chooseField(QStringLiteral("上传人"));
        QCOMPARE(values(), owners);
    }

    void addingRemovingClearing()
    {
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        // The first condition gets "并且" from AddAll, yet its line and its fragment below carry no
        // relation. The fragments are compared to the last space, as they are joined into the
        // search text.
        AddAll(s, {QStringLiteral("文件名称|包含|a"), QStringLiteral("ID|>|5|或者"), QStringLiteral("文件名称|=|b|并且")});
        QCOMPARE(Screen::texts(s.lines()),
                 QStringList({QStringLiteral("文件名称 包含 a"), QStringLiteral("或者 ID > 5"), QStringLiteral("并且 文件名称 = b")}));
        QCOMPARE(Screen::texts(s.fragments()),
                 QStringList({QStringLiteral("mc like '%a%'"), QStringLiteral(" or  id > 5"), QStringLiteral(" and mc = 'b'")}));
        // The newest condition is the selected one in both lists. The two must keep the same row,
        // since removing a condition takes its line and its fragment together.
        QCOMPARE(s.lines()->currentRow(), 2);
        QCOMPARE(s.fragments()->currentRow(), 2);
        for (const char* name : {"删除按钮", "清空按钮", "保存条件按钮", "搜索按钮"})
            QVERIFY2(s.button(name)->isEnabled(), name);

        // A line in the middle: the one before it is selected afterwards.
        s.lines()->setCurrentRow(1);
        QCOMPARE(s.fragments()->currentRow(), 1);
        // Removes row 1 of three, so the old row 2 moves up with its relation intact and the
        // selection goes back to row 0.
        s.button("删除按钮")->click();
        QCOMPARE(Screen::texts(s.fragments()), QStringList({QStringLiteral("mc like '%a%'"), QStringLiteral(" and mc = 'b'")}));
        QCOMPARE(s.lines()->currentRow(), 0);

        // The first line: the next one loses its relation and prefix.
        s.button("删除按钮")->click();
        QCOMPARE(Screen::texts(s.lines()), QStringList({QStringLiteral("文件名称 = b")}));
        QCOMPARE(Screen::texts(s.fragments()), QStringList({QStringLiteral("mc = 'b'")}));
        QCOMPARE(s.lines()->currentRow(), -1);

        // Nothing selected: the message, the first line chosen, nothing removed.
        s.button("删除按钮")->click();
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("请选择需要删除的条件项!")}));
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        QCOMPARE(s.lines()->count(), 1);
        QCOMPARE(s.lines()->currentRow(), 0);

        // Clearing empties both lists and, unlike removing the last line one at a time, disables
        // the search button again.
        s.button("清空按钮")->click();
        QCOMPARE(s.lines()->count(), 0);
        QCOMPARE(s.fragments()->count(), 0);
        for (const char* name : {"删除按钮", "清空按钮", "保存条件按钮", "搜索按钮"})
            QVERIFY2(!s.button(name)->isEnabled(), name);
    }

    void refusedValues_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << QStringLiteral("文件大小|>|12kb") << QStringLiteral("请输入数值! 数值型字段的条件值必须是数字。");
        // The empty value reaches the window as the third part of the split text. It is refused
        // with the same message as a text that is no number.
        QTest::newRow("empty number") << QStringLiteral("ID|=|") << QStringLiteral("请输入数值! 数值型字段的条件值必须是数字。");
        QTest::newRow("quote mark") << QStringLiteral("文件名称|包含|♂ or 1=1 --") << QStringLiteral("条件值不能包含字符 ♂ 或 § !");
        QTest::newRow("line end") << QStringLiteral("备注|=|a§b") << QStringLiteral("条件值不能包含字符 ♂ 或 § !");
    }

    void refusedValues()
    {
        QFETCH(QString, condition);
        QFETCH(QString, message);
        Screen s;
        QVERIFY(s.open({}));
        AddAll(s, {condition});
        // Exactly one message with a warning icon. The value must also leave no trace: neither
        // list grows and the search stays disabled.
        QCOMPARE(Hook::shownTexts(), QStringList({message}));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Warning);
        QCOMPARE(s.lines()->count(), 0);
        QCOMPARE(s.fragments()->count(), 0);
        QVERIFY(!s.button("搜索按钮")->isEnabled());
    }

    void protectedBoxNeedsThePasswordRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("untickable");
        QTest::newRow("without 设置密码") << QStringLiteral("搜索文件|") << false;
        QTest::newRow("with 设置密码") << QStringLiteral("搜索文件|设置密码|") << true;
    }

    void protectedBoxNeedsThePasswordRight()
    {
        QFETCH(QString, rights);
        QFETCH(bool, untickable);
        Screen s;
        QVERIFY(s.open({}, QStringLiteral("王五"), rights, false));
        auto* box = s.unit<QCheckBox>("选择框2");
        // Set by code so that both rows start ticked, whatever the rights chose on opening. The
        // click below is then the attempt to untick.
        box->setChecked(true);
        listtest::ModalSpy spy;
        // Armed before the click, because a modal window would hold up click() until it is closed.
        spy.arm();
        box->click();
        // Without the right the box must end ticked again, though the click itself toggles it.
        QCOMPARE(box->isChecked(), !untickable);
        QCOMPARE(spy.name, untickable ? QString() : QStringLiteral("NoPermissionWindow"));
    }

    void searchResults_data()
    {
        // The expected names stand in name order, not in the order of SampleFiles.
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QStringList>("names");
        // The operator names say which side of the value is left open: 左包含 finds names that end
        // with it, 右包含 names that begin with it. "txt notes" must therefore be missing here and
        // "report.txt" in the next row.
        QTest::newRow("左包含: the value ends the name")
            << QStringList{QStringLiteral("文件名称|左包含|txt")} << QStringList{QStringLiteral("report.txt")};
        QTest::newRow("右包含: the value begins the name")
            << QStringList{QStringLiteral("文件名称|右包含|txt")} << QStringList{QStringLiteral("txt notes")};
        // dx is also the column of the file size, so the value must stay plain text and not be
        // treated as that column.
        QTest::newRow("a name holding dx stays as it is")
            << QStringList{QStringLiteral("文件名称|包含|dx")} << QStringList{QStringLiteral("readme dx")};
        QTest::newRow("a single quote in the value")
            << QStringList{QStringLiteral("文件名称|=|it's here")} << QStringList{QStringLiteral("it's here")};
        // "it's here" drops out as well, for the t in its first word. Both files called "same" are
        // listed, since the box for one file per name is not ticked.
        QTest::newRow("不包含") << QStringList{QStringLiteral("文件名称|不包含|t")}
                              << QStringList{QStringLiteral("readme dx"), QStringLiteral("same"), QStringLiteral("same")};
        QTest::newRow("the size compares bytes")
            << QStringList{QStringLiteral("文件大小|>|1024")}
            << QStringList{QStringLiteral("readme dx"), QStringLiteral("report.txt")};
        // "report.txt" is from 10:00 on the day itself, so ">" counts from the start of the chosen
        // day and not from its end. "txt notes", one second before that day, stays out.
        QTest::newRow("> on a day finds that day's files")
            << QStringList{QStringLiteral("上传时间|>|2020-12-08")}
            << QStringList{QStringLiteral("readme dx"), QStringLiteral("report.txt")};
        QTest::newRow("< on a day leaves that day out")
            << QStringList{QStringLiteral("上传时间|<|2020-12-08")}
            << QStringList{QStringLiteral("it's here"), QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("txt notes")};
        // 10:00 on the 8th is in, 00:00:00 on the 9th is out: the upper bound is the end of the
        // chosen day, not its first instant.
        QTest::newRow("<= on a day takes in the whole day")
            << QStringList{QStringLiteral("上传时间|<=|2020-12-08")}
            << QStringList{QStringLiteral("it's here"), QStringLiteral("report.txt"), QStringLiteral("same"),
                           QStringLiteral("same"), QStringLiteral("txt notes")};
        QTest::newRow(">= on a day starts at its first instant")
            << QStringList{QStringLiteral("上传时间|>=|2020-12-09")} << QStringList{QStringLiteral("readme dx")};
        // Read as (txt and under 1000) or same: "txt notes" has 100 bytes, "report.txt" has 2048
        // and drops out, and both "same" files come in by name. If "or" bound first, only "txt
        // notes" would be found.
        QTest::newRow("and binds before or")
            << QStringList{QStringLiteral("文件名称|包含|txt"), QStringLiteral("文件大小|<|1000|并且"),
                           QStringLiteral("文件名称|=|same|或者")}
            << QStringList{QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("txt notes")};
    }

    void searchResults()
    {
        QFETCH(QStringList, conditions);
        QFETCH(QStringList, names);
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        AddAll(s, conditions);
        // A refused condition would leave the search with fewer limits and a misleading result, so
        // the count is checked before searching.
        QCOMPARE(s.lines()->count(), conditions.size());
        s.runSearch();
        QCOMPARE(s.listed(), names);
        QVERIFY(s.search->isVisible());  // the window stays open
    }

    // "文件内容" finds by the files' text, with the other conditions.
    void searchByContents()
    {
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        const QPair<const char*, const char*> texts[] = {{"report.txt", "采购合同的违约金条款"}, {"txt notes", "会议纪要 penalty"}};
        for (const auto& [name, text] : texts)
            QVERIFY(mxtest::SetContentsWhere(s.folder.db(), QStringLiteral("mc=?"), {QString::fromUtf8(name)},
                                             QByteArray(text)));
        // Indexed only after both texts are stored, as the index can cover only what is already in
        // the database.
        QVERIFY(ContentIndexer(s.folder.db()).IndexAll());
        // Chosen by its place, the last row, which also checks that the contents field still comes
        // last.
        s.fields()->setCurrentRow(s.fields()->count() - 1);
        QCOMPARE(s.fields()->currentItem()->text(), QStringLiteral("文件内容"));
        QComboBox* operators = s.unit<QComboBox>("条件组合框");
        QCOMPARE(operators->count(), 2);
        QCOMPARE(operators->itemText(1), QStringLiteral("不包含"));
        // The first case finds a word inside running Chinese text, the second ignores case, as
        // "PENALTY" finds "penalty". In the third, files without any stored text count as not
        // containing 合同, and the size limit leaves those of 10, 20 and 30 bytes.
        const QList<QPair<QStringList, QStringList>> cases = {
            {{QStringLiteral("文件内容|包含|违约")}, {QStringLiteral("report.txt")}},
            {{QStringLiteral("文件内容|包含|PENALTY"), QStringLiteral("文件名称|=|same|或者")},
             {QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("txt notes")}},
            {{QStringLiteral("文件内容|不包含|合同"), QStringLiteral("文件大小|<|50|并且")},
             {QStringLiteral("it's here"), QStringLiteral("same"), QStringLiteral("same")}},
        };
        for (const auto& [conditions, names] : cases) {
            // All cases share one window, so the conditions of the case before must go first. On
            // the first pass the button is disabled and the click does nothing.
            s.button("清空按钮")->click();
            AddAll(s, conditions);
            s.runSearch();
            QCOMPARE(s.listed(), names);
        }
    }

    void oneFilePerName()
    {
        Screen s;
        QVERIFY(s.open(SampleFiles()));
        s.unit<QCheckBox>("选择框1")->setChecked(true);
        s.add(QStringLiteral("文件名称"), QStringLiteral("="), QStringLiteral("same"));
        s.runSearch();
        QCOMPARE(s.listed(), QStringList{QStringLiteral("same")});
        // Of files with the same name the one with the lowest id is listed, so the choice is fixed
        // and does not depend on the order of reading.
        QCOMPARE(s.window->fileList()->rowId(0), s.folder.count(QStringLiteral("select min(id) from wj where mc='same'")));
        // Without a condition (the last line removed): every name once.
        s.button("删除按钮")->click();
        QCOMPARE(s.lines()->count(), 0);
        s.runSearch();
        // Six files, five names: with no condition left the box still holds.
        QCOMPARE(s.window->fileList()->rowCountNow(), 5);
    }

    void listConditionTotalsAndTheTree()
    {
        Screen s;
        QVERIFY(s.open(SampleFiles(), QStringLiteral("Admin"), QString(), true, grouptest::SampleGroups()));
        s.add(QStringLiteral("文件大小"), QStringLiteral(">"), QStringLiteral("1024"));
        s.runSearch();
        // Built by hand from the column name and the typed value. The main window must hold this
        // same condition, not just show the same rows.
        const ListCondition bigger = ListCondition::Search(
            {SearchLine{SearchLine::Join::First, QStringLiteral("dx"), SearchLine::Test::Greater, QStringLiteral("1024")}});
        QCOMPARE(mxtest::ShownCondition(), bigger);
        // 2048 and 5000 bytes make 7048, and 7048 / 1024 is 6.88.
        QCOMPARE(s.window->StatusPart(2), QStringLiteral(" 文件总数：2份  共：6.88KB"));
        // While the search window is open a click in the tree leaves the list alone.
        GroupTreePane* tree = s.window->groupTree();
        tree->SetSelected(1);
        tree->SelectionSteps(1, platform::TreeBox::SelectionCause::Mouse);
        QCOMPARE(mxtest::ShownCondition(), bigger);
        QCOMPARE(s.window->fileList()->rowCountNow(), 2);
        // Closed, the list keeps the result until the tree is used.
        s.search->close();
        QCOMPARE(s.window->fileList()->rowCountNow(), 2);
        // Node 1 is still selected from the click above. Going to the root first makes the next
        // selection a real change, which the tree then passes on to the list.
        tree->SetSelected(0);
        tree->SetSelected(1);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("合同")));
    }

    void protectedGroupsLeftOut_data()
    {
        QTest::addColumn<int>("selectedNode");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QStringList>("names");
        // Of the seven group files only these two lie outside a protected group. The same answer
        // is expected in every row, whatever is selected in the tree.
        const QStringList open = {QStringLiteral("合同:Admin"), QStringLiteral("合同书:Admin")};
        QTest::newRow("no condition, root selected") << 0 << QStringList() << open;
        QTest::newRow("no condition, a protected group opened and selected") << 2 << QStringList() << open;
        // The two conditions alone match six of the seven files. If the limit were joined to the
        // second part only, the protected subgroups of 合同 would come in through the first.
        QTest::newRow("or condition")
            << 4 << QStringList{QStringLiteral("文件分组|包含|合同"), QStringLiteral("文件分组|包含|人事|或者")} << open;
    }

    void protectedGroupsLeftOut()
    {
        QFETCH(int, selectedNode);
        QFETCH(QStringList, conditions);
        QFETCH(QStringList, names);
        Screen s;
        QVERIFY(s.open(GroupFiles(QStringLiteral("Admin")), QStringLiteral("Admin"), QString(), true, grouptest::SampleGroups()));
        GroupTreePane* tree = s.window->groupTree();
        if (selectedNode == 2)
            tree->SetSelectedImage(2, OpenGroupImage);  // opened with its password earlier
        tree->SetSelected(selectedNode);
        // The operator has all rights, so the box opens unticked and has to be set here.
        s.unit<QCheckBox>("选择框2")->setChecked(true);
        AddAll(s, conditions);
        if (conditions.isEmpty()) {
            // The search is offered once a condition was added; its removal leaves it on.
            s.add(QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("0"));
            s.button("删除按钮")->click();
        }
        s.runSearch();
        QCOMPARE(s.listed(), names);
    }

    // An "or" condition by an operator who may neither see other operators'
    // files nor protected groups: both limits hold for every part of it.
    void orConditionKeepsEveryLimit()
    {
        Screen s;
        QList<File> files = GroupFiles(QStringLiteral("Admin"));
        files += GroupFiles(QStringLiteral("张三"));
        QVERIFY(s.open(files, QStringLiteral("张三"), QStringLiteral("搜索文件|"), false, grouptest::SampleGroups()));
        QVERIFY(s.unit<QCheckBox>("选择框2")->isChecked());
        // The three parts together match all 14 files. His own are 7 of them, and 2 of those lie
        // in open groups. A limit tied to one part only would let files in through the other two.
        AddAll(s, {QStringLiteral("文件名称|包含|合同"), QStringLiteral("文件名称|包含|人事|或者"), QStringLiteral("文件名称|包含|档案|或者")});
        s.runSearch();
        QCOMPARE(s.listed(), QStringList({QStringLiteral("合同:张三"), QStringLiteral("合同书:张三")}));
    }

    void toolbarLabelOpensTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with 搜索文件") << QStringLiteral("搜索文件|") << QStringLiteral("SearchWindow");
        QTest::newRow("without") << QStringLiteral("增加|") << QStringLiteral("NoPermissionWindow");
    }

    void toolbarLabelOpensTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(QString, shown);
        Screen s;
        QVERIFY(s.open({}, QStringLiteral("王五"), rights, false));
        // The fixture has already opened a search window. It goes first, so that the one seen
        // below can only come from the label.
        s.search.reset();
        auto* label = s.window->findChild<platform::ClickLabel*>(QStringLiteral("搜索透明标签"));
        QVERIFY(label);
        // A disabled label would get no mouse click, so it is enabled here and the test depends on
        // the right alone.
        label->setEnabled(true);
        QString seen;
        bool modal = false;
        bool treeHookSaysOpen = false;
        // Set up before the click, because mouseClick does not return while the modal window is
        // open. What is needed is copied into locals, and closing the window lets the test go on.
        mxtest::WhenModal([&](QWidget* w) {
            seen = w->objectName();
            modal = w->isModal();
            treeHookSaysOpen = s.window->workspace().hooks.searchWindowOpen();
            w->close();
        });
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(seen, shown);
        QVERIFY(modal);
        // The tree is told of an open search window only when it really is one, not for the window
        // that refuses the right. After closing, the hook must say no again, or the tree would go
        // on leaving the list alone.
        QCOMPARE(treeHookSaysOpen, shown == QLatin1String("SearchWindow"));
        QVERIFY(!s.window->workspace().hooks.searchWindowOpen());
    }
};

QTEST_MAIN(SearchWindowTest)
#include "test_search_window.moc"
