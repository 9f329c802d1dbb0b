// The custom-field titles on the record panel and FieldOptionsWindow, in
// its picker use from the panel's "…" buttons and in its editing use.
#include "test_record_fixture.h"

#include "admin/ui/field_options_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

// Checks how the titles stored in the table lbsz reach the custom fields of the record panel, and
// how the options stored in xx are split, offered and written back. Each test that needs data
// builds its own Desk, changes the tables by SQL and then calls the code that reads them. The
// picker use is driven through a field's button and writes into that field's box; the editing use
// is driven on a window built directly and writes to xx.
class FieldTitlesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titlesComeFromTheListSettings()
    {
        Desk desk;
        // The row's bh is the field's number plus 5: 6 is custom field 1, 7 is field 2 and 18 is
        // field 13.
        QVERIFY(desk.folder.exec(QStringLiteral("update lbsz set btm='合同号' where bm='wj' and bh=6")));
        QVERIFY(desk.folder.exec(QStringLiteral("update lbsz set btm='' where bm='wj' and bh=7")));
        QVERIFY(desk.folder.exec(QStringLiteral("update lbsz set btm='签订日期' where bm='wj' and bh=18")));
        LoadFieldTitles(desk.panel());
        QStringList numbers;
        // The numbers run over all fifteen rows, 7 among them, so a field whose box is hidden
        // still counts here.
        for (int bh = 6; bh <= 20; ++bh)
            numbers << QString::number(bh);
        QCOMPARE(session().CustomFieldNumbers, numbers);
        QCOMPARE(desk.panel()->customLabel(1)->text(), QStringLiteral("合同号"));
        QCOMPARE(desk.panel()->customLabel(1)->property("tag").toInt(), 1);
        QCOMPARE(desk.panel()->customLabel(13)->text(), QStringLiteral("签订日期"));
        QCOMPARE(desk.panel()->customLabel(3)->text(), QStringLiteral("备用字段"));
        QCOMPARE(desk.panel()->customBox(1)->accessibleName(), QStringLiteral("合同号"));
        // Asked again after the add below: by then box 1 is visible, so a hidden box 2 means that
        // this field is left out, not that the panel shows no fields yet.
        QVERIFY(!desk.panel()->customBox(2)->isVisible());
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        QVERIFY(!desk.panel()->customBox(2)->isVisible());
        QVERIFY(!desk.panel()->customButton(2)->isVisible());
        QVERIFY(desk.panel()->customBox(1)->isVisible());
        QVERIFY(desk.panel()->customButton(1)->isVisible());

        // Titled again: the caption at once, the box when the panel next shows its fields.
        QVERIFY(desk.folder.exec(QStringLiteral("update lbsz set btm='经办人' where bm='wj' and bh=7")));
        LoadFieldTitles(desk.panel());
        QCOMPARE(desk.panel()->customLabel(2)->text(), QStringLiteral("经办人"));
        QVERIFY(!desk.panel()->customBox(2)->isVisible());
        desk.panel()->ShowViewState();
        QVERIFY(desk.panel()->customBox(2)->isVisible());
    }

    void optionsAreSplit_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QStringList>("options");
        // A bar ends an entry rather than parting two. Three bars therefore give three entries and
        // a lone bar gives one empty entry, while a last piece without its bar still counts.
        QTest::newRow("three") << "A|B|C|" << QStringList{"A", "B", "C"};
        QTest::newRow("empty in the middle") << "A||B|" << QStringList{"A", "", "B"};
        QTest::newRow("no last bar") << "A|B" << QStringList{"A", "B"};
        QTest::newRow("none") << "" << QStringList{};
        QTest::newRow("one empty") << "|" << QStringList{""};
    }
    void optionsAreSplit()
    {
        QFETCH(QString, nr);
        QFETCH(QStringList, options);
        QCOMPARE(SplitFieldOptions(nr), options);
    }

    void pickerWritesIntoItsField()
    {
        Desk desk;
        // Row 10 belongs to custom field 5, whose button is clicked below. The doubled quote is
        // SQL's escape, so the stored option is 乙's.
        QVERIFY(desk.folder.exec(QStringLiteral("update xx set nr='甲|乙''s|丙|' where bh=10")));
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        QStringList shown;
        QString title;
        bool chooserHidden = false;
        bool fills = false;
        // Set up before the click, because the picker is modal and click() returns only when it is
        // closed. The lambda just collects values: a failed QCOMPARE inside it would leave the
        // lambda, not the test.
        mxtest::WhenModal([&](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("列表框1"));
            title = modal->windowTitle();
            chooserHidden = !modal->findChild<QComboBox*>(QStringLiteral("组合框1"))->isVisible()
                            && !modal->findChild<QFrame*>(QStringLiteral("外形框1"))->isVisible();
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            fills = list->geometry() == QRect(QPoint(0, 0), modal->size());
            list->setCurrentRow(1);
            emit list->itemDoubleClicked(list->item(1));
        });
        desk.panel()->customButton(5)->click();
        QCOMPARE(title, QStringLiteral("双击选择项目"));
        QVERIFY(chooserHidden);
        QVERIFY(fills);
        QCOMPARE(shown, (QStringList{QStringLiteral("甲"), QStringLiteral("乙's"), QStringLiteral("丙")}));
        QCOMPARE(desk.panel()->customBox(5)->text(), QStringLiteral("乙's"));
        // A choice goes only to the field whose button opened the picker, so the other fourteen
        // boxes stay empty.
        for (int i = 1; i <= 15; ++i) {
            if (i != 5)
                QCOMPARE(desk.panel()->customBox(i)->text(), QString());
        }
    }

    void editingUse()
    {
        Desk desk;
        FieldOptionsWindow window(desk.window.get(), QString());
        QVERIFY(!window.pickerUse());
        QCOMPARE(window.windowTitle(), QStringLiteral("字段选项设置"));
        auto* chooser = window.findChild<QComboBox*>(QStringLiteral("组合框1"));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("列表框1"));
        auto* text = window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        auto button = [&window](const char* name) {
            window.findChild<QPushButton*>(QString::fromUtf8(name))->click();
        };
        QCOMPARE(chooser->count(), 15);
        // Each entry carries the bh of its field as data, starting at 6, so index 4, used further
        // down, is bh 10.
        QCOMPARE(chooser->currentData().toString(), QStringLiteral("6"));
        text->setText(QStringLiteral("B"));
        button("插入项目按钮");
        // An inserted entry becomes the current one. The next insert relies on that: A takes row 0
        // and B moves to row 1.
        QCOMPARE(list->currentRow(), 0);
        text->setText(QStringLiteral("A"));
        button("插入项目按钮");  // before the selected entry
        list->setCurrentRow(-1);
        text->setText(QStringLiteral("C'"));
        button("插入项目按钮");  // appended
        button("保存按钮");
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("信息已保存!"));
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from xx where bh=6")), QStringLiteral("A|B|C'|"));
        list->setCurrentRow(1);
        QCOMPARE(text->text(), QStringLiteral("B"));
        // Three deletions with no selection in between: the window has to make another row current
        // after each one, or the list would not become empty.
        button("删除按钮");
        button("删除按钮");
        button("删除按钮");
        QCOMPARE(list->count(), 0);
        text->clear();
        button("插入项目按钮");
        button("保存按钮");
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("没有内容可以保存!"));
        // Saving an empty list is refused, so the options stored before stay as they were.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from xx where bh=6")), QStringLiteral("A|B|C'|"));

        chooser->setCurrentIndex(4);
        // Setting the index from code does not emit activated, which Qt keeps for the user's
        // choice, so the test emits it.
        emit chooser->activated(4);
        QCOMPARE(list->count(), 0);
        // A double click in editing use closes and writes nothing.
        desk.folder.exec(QStringLiteral("update xx set nr='x|' where bh=10"));
        // Choosing the same field again reads xx again. Without that the list would still be empty
        // and have no item 0 to double-click.
        emit chooser->activated(4);
        emit list->itemDoubleClicked(list->item(0));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(desk.panel()->customBox(5)->text(), QString());
    }
};

QTEST_MAIN(FieldTitlesTest)
#include "test_field_titles.moc"
