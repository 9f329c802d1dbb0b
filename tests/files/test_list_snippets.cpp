// The file list's snippet column: a list whose condition searches the
// files' text shows "内容摘录" with the term marked in each matching row,
// read through the list's own condition (never a file the operator may not
// see); any other list has no such column, and lbsz is left as it was.
#include "content/content_index_store.h"
#include "content/content_indexer.h"
#include "db/content_match.h"
#include "db/document_database.h"
#include "files/ui/file_list_model.h"
#include "files/ui/quick_filter_bar.h"
#include "groups/ui/group_tree_pane.h"
#include "list_fixture.h"
#include "stored_rows.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace mx;
using listtest::ColumnTexts;

namespace {

const QString kTitle = QStringLiteral("内容摘录");

// Files in 人事 and in the protected 机密, four of them holding 违约金 (one
// of them 张三's, one in 机密), one holding only 违约; indexed.
std::unique_ptr<MainWindow> SnippetWindow(mxtest::ProgramFolder& folder)
{
    const char* const files[][4] = {
        {"甲合同", "人事", "Admin", "第一条 本合同的违约金为 5000 元，按月支付。"},
        {"乙合同", "人事", "张三", "乙方逾期交付的，违约金按日计算。"},
        {"机密合同", "机密", "Admin", "机密条款：违约金另行约定。"},
        {"其他", "人事", "Admin", "合同 违约"},
        {"Report", "人事", "Admin", "Penalty (违约金) clause\nin English."},
    };
    folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')"));
    folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'机密',1,2,'secret')"));
    int i = 0;
    for (const auto& f : files) {
        ++i;
        listtest::AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), QString::fromUtf8(f[0]),
                                   QString::fromUtf8(f[1]), 10, QString::fromUtf8(f[2])});
        mxtest::SetContentsWhere(folder.db(), QStringLiteral("xh=?"), {QString::number(i)}, QByteArray(f[3]));
    }
    ContentIndexer(folder.db()).IndexAll();
    auto window = listtest::MakeMainWindow();
    BuildListColumns(window->fileList(), QStringLiteral("wj"));
    // The protected group known to the quick filter.
    session().TreeLastItem = window->groupTree()->LoadGroupTree(QStringLiteral("wjfz"));
    window->quickFilter()->FillFieldChooser();
    return window;
}

int Column(MainWindow* window, const QString& title)
{
    return listtest::ColumnOf(window->fileList(), title);
}

QStringList Names(MainWindow* window)
{
    return ColumnTexts(window->fileList(), Column(window, QStringLiteral("文件名称")));
}

void Filter(MainWindow* window, const QString& field, const QString& term)
{
    QuickFilterBar* bar = window->quickFilter();
    bar->fieldChooser()->setCurrentIndex(bar->fieldChooser()->findText(field));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), bar->textBox()->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar->textBox(), &press);
    bar->textBox()->setText(term);
}

// Every row of lbsz, each as one text.
QStringList LayoutRows(mxtest::ProgramFolder& folder)
{
    QStringList rows;
    DocumentDatabase& db = folder.db();
    const int h = db.OpenTable(QStringLiteral("select bm,zdm,btm,xs,wz,lk from lbsz order by bm,zdm"));
    for (db.MoveFirst(h); h && !db.IsEOF(h); db.MoveNext(h)) {
        QStringList cells;
        for (int c = 1; c <= 6; ++c)
            cells.append(ValueText(db.ReadColByIndex(h, c)));
        rows.append(cells.join(QLatin1Char('|')));
    }
    db.CloseTable(h);
    return rows;
}

}  // namespace

class ListSnippetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    // The quick filter's "文件内容": a snippet per row, the term marked, for
    // the operator's files only and never of a closed protected group; a
    // plain filter afterwards has no snippet column.
    void quickFilterShowsSnippets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sees every owner")
            << "王五" << "搜索文件|全局参数|" << QStringList({QStringLiteral("甲合同"), QStringLiteral("乙合同"), QStringLiteral("Report")});
        QTest::newRow("own files only") << "张三" << "搜索文件|" << QStringList{QStringLiteral("乙合同")};
    }
    void quickFilterShowsSnippets()
    {
        QFETCH(QString, name);
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(name, rights, false));
        auto window = SnippetWindow(folder);
        FileListPane* list = window->fileList();
        const QStringList layout = LayoutRows(folder);
        const int stored = list->columnCountNow();
        QCOMPARE(Column(window.get(), kTitle), -1);

        Filter(window.get(), QStringLiteral("文件内容"), QStringLiteral("违约金"));
        QCOMPARE(Names(window.get()), expected);
        const int column = Column(window.get(), kTitle);
        QCOMPARE(column, stored);
        QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), kTitle);
        QVERIFY(list->columnWidth(column) > 100);
        const QStringList snippets = ColumnTexts(list, column);
        for (int r = 0; r < snippets.size(); ++r) {
            QVERIFY2(snippets[r].contains(QStringLiteral("【违约金】")), qPrintable(snippets[r]));
            // The cell's item text is the snippet (what a reader of the screen gets).
            QCOMPARE(list->model()->index(r, column).data().toString(), snippets[r]);
        }
        QVERIFY(!snippets.join(QString()).contains(QStringLiteral("机密")));
        // The line break of the text is flattened.
        if (expected.contains(QStringLiteral("Report")))
            QCOMPARE(snippets.last(), QStringLiteral("Penalty (【违约金】) clause in English."));
        // A click on its header orders nothing and breaks nothing.
        list->HeaderClicked(column);
        QCOMPARE(Names(window.get()), expected);

        Filter(window.get(), QStringLiteral("文件名称"), QStringLiteral("合同"));
        QCOMPARE(Column(window.get(), kTitle), -1);
        QCOMPARE(list->columnCountNow(), stored);
        QVERIFY(!Names(window.get()).isEmpty());
        QCOMPARE(LayoutRows(folder), layout);
    }

    // A search with a "文件内容" line among others: the rows found by the
    // other line get no snippet; the column goes with a list of a group.
    void searchShowsSnippets()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("王五"), QStringLiteral("搜索文件|全局参数|设置密码|"), false));
        auto window = SnippetWindow(folder);
        FileListPane* list = window->fileList();
        const QList<SearchLine> lines{
            {SearchLine::Join::First, QString::fromLatin1(kContentFieldColumn), SearchLine::Test::HasText, QStringLiteral("违约金")},
            {SearchLine::Join::Or, QStringLiteral("mc"), SearchLine::Test::Like, QStringLiteral("其他")},
        };
        ShowList(window->workspace(), ListCondition::Search(lines));
        QCOMPARE(Names(window.get()), QStringList({QStringLiteral("甲合同"), QStringLiteral("乙合同"), QStringLiteral("机密合同"),
                                                   QStringLiteral("其他"), QStringLiteral("Report")}));
        const QStringList snippets = ColumnTexts(list, Column(window.get(), kTitle));
        QCOMPARE(snippets.at(0), QStringLiteral("第一条 本合同的【违约金】为 5000 元，按月支付。"));
        QCOMPARE(snippets.at(2), QStringLiteral("机密条款：【违约金】另行约定。"));
        QCOMPARE(snippets.at(3), QString());
        // A refill after the text changed reads the snippet anew.
        QVERIFY(mxtest::SetContentsWhere(folder.db(), QStringLiteral("xh=1"), {}, QByteArray("新的违约金条款")));
        QVERIFY(ContentIndexer(folder.db()).IndexAll());
        ReloadFileList(list);
        QCOMPARE(list->cellText(0, Column(window.get(), kTitle)), QStringLiteral("新的【违约金】条款"));
        ShowList(window->workspace(), ListCondition::Group(QStringLiteral("人事")));
        QCOMPARE(Column(window.get(), kTitle), -1);
    }

    // The snippets are read through the list's condition: a file it does not
    // list gives none, whatever ids are asked for.
    void snippetsOnlyOfListedFiles()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = SnippetWindow(folder);
        QList<qint64> ids;
        for (int xh = 1; xh <= 5; ++xh)
            ids.append(folder.count(QStringLiteral("select id from wj where xh=%1").arg(xh)));
        const QStringList terms{QStringLiteral("违约金")};
        const ListCondition shown = ListCondition::QuickFilter(QString::fromLatin1(kContentFieldColumn), terms.first(),
                                                               {QStringLiteral("机密")})
                                        .withLimits({QStringLiteral("Admin"), false});
        const QHash<qint64, QString> snippets = SnippetsOf(folder.db(), ListedAmong(folder.db().Dialect(), shown, ids), terms);
        QCOMPARE(QSet<qint64>(snippets.keyBegin(), snippets.keyEnd()), QSet<qint64>({ids[0], ids[4]}));
        QCOMPARE(ContentTermsOf(shown), terms);
        QCOMPARE(ContentTermsOf(ListCondition::All().holdingText(QStringLiteral(" 合同 "))), QStringList{QStringLiteral("合同")});
        QVERIFY(ContentTermsOf(ListCondition::QuickFilter(QStringLiteral("mc"), QStringLiteral("违约金"))).isEmpty());
        const QList<SearchLine> lacking{
            {SearchLine::Join::First, QString::fromLatin1(kContentFieldColumn), SearchLine::Test::LacksText, QStringLiteral("违约金")}};
        QVERIFY(ContentTermsOf(ListCondition::Search(lacking)).isEmpty());
    }
};

QTEST_MAIN(ListSnippetsTest)
#include "test_list_snippets.moc"
