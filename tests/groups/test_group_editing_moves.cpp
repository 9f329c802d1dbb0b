// 分组上移 and 分组下移 exchanging whole subtrees (each node keeping its
// text, images, value and password), their refusals next to a protected
// group, the rewrite after every move, and 全部展开 / 全部收缩.
#include "group_screen.h"

#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"
#include "list_condition_print.h"

using namespace mx;
using grouptest::GroupScreen;
using Hook = mx::platform::DialogHook;

namespace {

// Node order:
// 0 文件服务器
// 1   A
// 2     A1
// 3       A1a
// 4         A1a1
// 5     A2
// 6   B            (password "b")
// 7     B1
// 8       B1a
// 9   C
// 10    C1         (password "c1")
// 11  D
std::vector<grouptest::Group> MoveGroups()
{
    return {
        {-1, QStringLiteral("文件服务器"), {}},
        {0, QStringLiteral("A"), {}},
        {1, QStringLiteral("A1"), {}},
        {2, QStringLiteral("A1a"), {}},
        {3, QStringLiteral("A1a1"), {}},
        {1, QStringLiteral("A2"), {}},
        {0, QStringLiteral("B"), QStringLiteral("b")},
        {6, QStringLiteral("B1"), {}},
        {7, QStringLiteral("B1a"), {}},
        {0, QStringLiteral("C"), {}},
        {9, QStringLiteral("C1"), QStringLiteral("c1")},
        {0, QStringLiteral("D"), {}},
    };
}

// "text<parent" for the texts given as "text<parent" pairs, by a compact form.
QStringList shapeOf(const QString& compact)
{
    return compact.split(QLatin1Char(' '));
}

const QString kStart = QStringLiteral(
    "文件服务器< A<文件服务器 A1<A A1a<A1 A1a1<A1a A2<A B<文件服务器 B1<B B1a<B1 C<文件服务器 C1<C D<文件服务器");

// Each node's images and value, by text.
QMap<QString, QString> nodeData(const GroupScreen& s)
{
    QMap<QString, QString> out;
    for (int i = 0; i < s.tree->Count(); ++i)
        out.insert(s.tree->Text(i), QStringLiteral("%1/%2").arg(s.tree->Image(i)).arg(s.tree->SelectedImage(i)));
    return out;
}

}  // namespace

class GroupMovesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { mxtest::InstallHooks(); }

    void moveExchangesWholeSubtrees_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("message");  // empty: allowed
        QTest::addColumn<QString>("shapeAfter");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("down past a sibling with its own subtree")
            << 1 << false << QString()
            << QStringLiteral("文件服务器< B<文件服务器 B1<B B1a<B1 A<文件服务器 A1<A A1a<A1 A1a1<A1a A2<A C<文件服务器 C1<C D<文件服务器")
            << 4;
        QTest::newRow("up past a sibling with a deep subtree")
            << 5 << true << QString()
            << QStringLiteral("文件服务器< A<文件服务器 A2<A A1<A A1a<A1 A1a1<A1a B<文件服务器 B1<B B1a<B1 C<文件服务器 C1<C D<文件服务器")
            << 2;
        QTest::newRow("a closed group does not move") << 6 << true << QString() << kStart << 6;
        QTest::newRow("up with a protected sub-group")
            << 9 << true << QString()
            << QStringLiteral("文件服务器< A<文件服务器 A1<A A1a<A1 A1a1<A1a A2<A C<文件服务器 C1<C B<文件服务器 B1<B B1a<B1 D<文件服务器")
            << 6;
        QTest::newRow("a deep child down past its leaf sibling")
            << 2 << false << QString()
            << QStringLiteral("文件服务器< A<文件服务器 A2<A A1<A A1a<A1 A1a1<A1a B<文件服务器 B1<B B1a<B1 C<文件服务器 C1<C D<文件服务器")
            << 3;
        QTest::newRow("first child up moves nothing") << 2 << true << QString() << kStart << 2;
        QTest::newRow("last child down moves nothing") << 4 << false << QString() << kStart << 4;
        QTest::newRow("last group down moves nothing") << 11 << false << QString() << kStart << 11;
        QTest::newRow("root moves nothing") << 0 << true << QString() << kStart << 0;
        QTest::newRow("down onto a protected group")
            << 5 << false << QStringLiteral("下层遇到加密分组，移动被中止!") << kStart << 5;
        QTest::newRow("up below a protected group")
            << 11 << true << QStringLiteral("上层遇到加密分组，移动被中止!") << kStart << 11;
    }

    void moveExchangesWholeSubtrees()
    {
        QFETCH(int, node);
        QFETCH(bool, up);
        QFETCH(QString, message);
        QFETCH(QString, shapeAfter);
        QFETCH(int, selectedAfter);
        GroupScreen s;
        // Ids 10, 20, ...: a rewrite shows as ids 1 ... n.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("文件分组|"), false, MoveGroups(), 10));
        QCOMPARE(s.shape(), shapeOf(kStart));
        s.tree->SetSelected(node);  // the root and B refuse this operator
        Hook::clearShown();
        const bool closed = IsClosedGroup(s.tree, node);
        const QStringList table = grouptest::GroupTable(s.folder);
        const QMap<QString, QString> passwords = s.passwords();
        const QMap<QString, QString> data = nodeData(s);
        s.trigger("树", up ? "分组上移" : "分组下移");
        QCOMPARE(s.shape(), shapeOf(shapeAfter));
        QCOMPARE(s.tree->Selected(), selectedAfter);
        if (closed) {
            // The menu offers no move on a closed group; started anyway, it does nothing.
            QVERIFY(Hook::shown().isEmpty());
            QCOMPARE(grouptest::GroupTable(s.folder), table);
            return;
        }
        if (!message.isEmpty()) {
            QCOMPARE(Hook::shownTexts(), QStringList{message});
            QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
            QCOMPARE(grouptest::GroupTable(s.folder), table);  // not rewritten
            return;
        }
        // Nothing asked (closed groups stayed closed), the table rewritten
        // even when nothing moved, every group with its password and images.
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(s.tableMismatch(), QString());
        QCOMPARE(s.passwords(), passwords);
        QCOMPARE(nodeData(s), data);
        QVERIFY(s.tree->hasFocus() || shapeAfter == kStart);
        // Loaded again, the table gives back the same tree.
        const QStringList shape = s.shape();
        s.tree->LoadGroupTree(QStringLiteral("wjfz"));
        QCOMPARE(s.shape(), shape);
        QCOMPARE(nodeData(s), data);
    }

    void openedGroupStaysOpenedThroughAMove()
    {
        GroupScreen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("文件分组|"), false, MoveGroups()));
        // B opened with its password, then A moved past it.
        Hook::queueInput(QStringLiteral("b"));
        s.tree->SetSelected(6);
        QCOMPARE(s.tree->SelectedImage(6), OpenGroupImage);
        s.tree->SetSelected(1);
        s.trigger("树", "分组下移");
        QCOMPARE(s.tree->Text(1), QStringLiteral("B"));
        QCOMPARE(s.tree->Image(1), LockImage);
        QCOMPARE(s.tree->SelectedImage(1), OpenGroupImage);
        QVERIFY(s.tree->IsExpanded(1));
        QCOMPARE(s.tree->Selected(), 4);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("A")));
        QCOMPARE(s.tableMismatch(), QString());
        // Its password still opens it after a fresh load.
        s.tree->LoadGroupTree(QStringLiteral("wjfz"));
        QCOMPARE(s.tree->SelectedImage(1), LockImage);
        Hook::queueInput(QStringLiteral("b"));
        s.tree->SetSelected(1);
        QCOMPARE(s.tree->SelectedImage(1), OpenGroupImage);
    }

    void movesInARowKeepIdsInNodeOrder()
    {
        GroupScreen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("文件分组|"), false, MoveGroups()));
        const QMap<QString, QString> passwords = s.passwords();
        s.tree->SetSelected(1);  // A
        s.trigger("树", "分组下移");  // past B
        QCOMPARE(s.tree->Selected(), 4);
        QCOMPARE(s.tableMismatch(), QString());
        s.trigger("树", "分组下移");  // past C and its protected C1
        QCOMPARE(s.tree->Selected(), 6);
        QCOMPARE(s.tableMismatch(), QString());
        s.trigger("树", "分组下移");  // past D
        QCOMPARE(s.tree->Selected(), 7);  // D is a single node
        QCOMPARE(s.tableMismatch(), QString());
        s.trigger("树", "分组上移");  // back past D
        QCOMPARE(s.tree->Selected(), 6);
        QCOMPARE(s.shape(), shapeOf(QStringLiteral(
                                "文件服务器< B<文件服务器 B1<B B1a<B1 C<文件服务器 C1<C A<文件服务器 A1<A A1a<A1 A1a1<A1a A2<A D<文件服务器")));
        QCOMPARE(s.tableMismatch(), QString());
        QCOMPARE(s.passwords(), passwords);
        // C's first child is protected: C moves down no more ("下层" is C1).
        s.tree->SetSelected(4);
        s.trigger("树", "分组下移");
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("下层遇到加密分组，移动被中止!")});
        QCOMPARE(s.tree->Text(4), QStringLiteral("C"));
    }

    void expandAndCollapseEveryGroup()
    {
        GroupScreen s;
        // 全部展开 and 全部收缩 need no permission.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        s.tree->SetSelectedImage(2, OpenGroupImage);  // 2020 opened
        s.trigger("树", "全部展开");
        QVERIFY(s.tree->IsExpanded(0));
        QVERIFY(s.tree->IsExpanded(1));
        QVERIFY(s.tree->IsExpanded(2));
        QVERIFY(!s.tree->IsExpanded(5));  // 人事, closed
        QVERIFY(!s.tree->NodeRect(6).isValid());
        s.trigger("树", "全部收缩");
        QVERIFY(s.tree->IsExpanded(0));  // the first level stays visible
        for (int i = 1; i < s.tree->Count(); ++i)
            QVERIFY2(!s.tree->IsExpanded(i), qPrintable(s.tree->Text(i)));
        QVERIFY(s.tree->NodeRect(7).isValid());
        QVERIFY(Hook::shown().isEmpty());
    }
};

QTEST_MAIN(GroupMovesTest)
#include "test_group_editing_moves.moc"
