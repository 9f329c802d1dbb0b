// Files dragged between the desktop and the main window: files and folders
// dropped on a group or on the list are imported, folders as sub-groups
// on request; rows dropped on a group move there; rows dragged out become
// files, each logged as an export.
#include "../files/test_record_fixture.h"
#include "batch/ui/drag_and_drop.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree.h"

#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace mx;
using platform::DialogHook;
using recordtest::Desk;

namespace {

// Drags data over the widget's viewport to pos and drops it there, as the
// window system delivers a drag: enter, move, drop. True when the drop was
// taken.
bool Drop(QAbstractItemView* view, const QPoint& pos, QMimeData* data)
{
    QWidget* target = view->viewport();
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QMimeData* Files(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

QPoint NodeCentre(Desk& desk, int node)
{
    return desk.tree()->NodeRect(node).center();
}

// Presses 确定 of every batch import window that opens while it lives.
struct ConfirmImports {
    QTimer timer;
    int confirmed = 0;
    ConfirmImports()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->windowTitle() != QStringLiteral("批量导入文件"))
                return;
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("确定按钮")); ok && ok->isEnabled()) {
                ++confirmed;
                ok->click();
            }
        });
        timer.start(20);
    }
};

QString Scalar(Desk& desk, const QString& sql)
{
    return desk.folder.scalar(sql);
}

}  // namespace

class DragAndDropTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filesDroppedOnGroupOrList()
    {
        Desk desk;
        QVERIFY(desk.ok());
        desk.tree()->Expand(1);
        const QString a = desk.source(QStringLiteral("合同 'A'.txt"), QByteArray("甲方乙方"));
        const QString b = desk.source(QStringLiteral("b.bin"), Desk::Bytes(5000, 3));
        ConfirmImports confirm;
        std::unique_ptr<QMimeData> data(Files({a, b}));
        QVERIFY(Drop(desk.tree(), NodeCentre(desk, 2), data.get()));
        QCOMPARE(confirm.confirmed, 1);
        QCOMPARE(Scalar(desk, QStringLiteral("select fz from wj where mc='合同 ''A'''")), QStringLiteral("人事/合同"));
        QCOMPARE(desk.storedBytes(Scalar(desk, QStringLiteral("select id from wj where mc='b'")).toLongLong()),
                 Desk::Bytes(5000, 3));
        QVERIFY(desk.logs().contains(QStringLiteral("批量增加：0000000002，b.bin")));

        // On the list: into the group the tree shows.
        desk.selectGroup(1);
        const QString c = desk.source(QStringLiteral("c.txt"), QByteArray("c"));
        std::unique_ptr<QMimeData> more(Files({c}));
        QVERIFY(Drop(desk.list(), desk.list()->viewport()->rect().center(), more.get()));
        QCOMPARE(confirm.confirmed, 2);
        QCOMPARE(Scalar(desk, QStringLiteral("select fz from wj where mc='c'")), QStringLiteral("人事"));

        // Not on the root.
        const QString d = desk.source(QStringLiteral("d.txt"), QByteArray("d"));
        std::unique_ptr<QMimeData> refused(Files({d}));
        QVERIFY(!Drop(desk.tree(), NodeCentre(desk, 0), refused.get()));
        QCOMPARE(confirm.confirmed, 2);
    }

    // A closed group asks for its password as a click would; without it the
    // files stay out.
    void closedGroupAsksItsPassword()
    {
        Desk desk(QStringLiteral("clerk"), QStringLiteral("批量导入|"), false);
        QVERIFY(desk.ok());
        QVERIFY(desk.folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'密档',3,3,'secret')")));
        desk.tree()->LoadGroupTree(QStringLiteral("wjfz"));
        ConfirmImports confirm;
        std::unique_ptr<QMimeData> data(Files({desk.source(QStringLiteral("d.txt"), QByteArray("d"))}));
        DialogHook::clearShown();
        DialogHook::queueInputCancel();
        Drop(desk.tree(), NodeCentre(desk, 4), data.get());
        QCOMPARE(DialogHook::shown().first().text, QStringLiteral("访问: 密档 需要密码:"));
        QCOMPARE(confirm.confirmed, 0);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        DialogHook::queueInput(QStringLiteral("secret"));
        Drop(desk.tree(), NodeCentre(desk, 4), data.get());
        QCOMPARE(confirm.confirmed, 1);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select fz from wj where mc='d'")), QStringLiteral("密档"));
    }

    // A folder holding a sub-folder: with Yes both become groups below the
    // target, each with its own files; with No every file goes into the target.
    void foldersBecomeGroupsOnRequest_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("groups");  // fz of 1.txt, 2.txt, 3.txt
        QTest::newRow("sub-groups") << int(platform::AnswerYes)
                                    << QStringList{"人事/扫描", "人事/扫描/二〇二六", "人事"};
        QTest::newRow("flat") << int(platform::AnswerNo) << QStringList{"人事", "人事", "人事"};
    }
    void foldersBecomeGroupsOnRequest()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, groups);
        Desk desk;
        QVERIFY(desk.ok());
        const QString root = desk.folder.path() + QStringLiteral("/drop/扫描");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/二〇二六")));
        const QString one = desk.folder.writeSource(QStringLiteral("1.txt"), "1");
        QVERIFY(QFile::copy(one, root + QStringLiteral("/1.txt")));
        const QString two = desk.folder.writeSource(QStringLiteral("2.txt"), "2");  // other contents
        QVERIFY(QFile::copy(two, root + QStringLiteral("/二〇二六/2.txt")));
        const QString three = desk.source(QStringLiteral("3.txt"), QByteArray("3"));
        ConfirmImports confirm;
        DialogHook::queueAnswer(answer);
        std::unique_ptr<QMimeData> data(Files({root, three}));
        QVERIFY(Drop(desk.tree(), NodeCentre(desk, 1), data.get()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Scalar(desk, QStringLiteral("select fz from wj where mc='%1'").arg(i + 1)), groups[i]);
        const bool made = answer == platform::AnswerYes;
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wjfz where xmmc='扫描'")), made ? 1 : 0);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wjfz where xmmc='二〇二六'")), made ? 1 : 0);
        QStringList paths;
        for (int node = 1; node < desk.tree()->Count(); ++node)
            paths.append(NodePath(desk.tree(), node));
        QCOMPARE(paths.contains(QStringLiteral("人事/扫描/二〇二六")), made);
    }

    void rowsDroppedOnGroupMoveThere()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const qint64 a = desk.store(desk.source(QStringLiteral("a.txt"), QByteArray("a")));
        const qint64 b = desk.store(desk.source(QStringLiteral("b.txt"), QByteArray("b")));
        desk.loadList();
        desk.list()->selectAll();
        std::unique_ptr<QMimeData> data(DraggedRows({a, b}));
        DialogHook::clearShown();
        DialogHook::queueAnswer(platform::AnswerYes);
        QVERIFY(Drop(desk.tree(), NodeCentre(desk, 1), data.get()));
        QCOMPARE(DialogHook::shownTexts().first(), QStringLiteral("当前选择文件数：2，确定调整这些文件到新分组【人事】吗？"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where fz='人事'")), 2);
        // A closed group takes none.
        std::unique_ptr<QMimeData> again(DraggedRows({a}));
        Drop(desk.tree(), NodeCentre(desk, 3), again.get());
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where fz='人事'")), 2);
    }

    // Dragged to the desktop: the files are written only when asked for,
    // with their stored bytes, and logged; without the right to save files
    // out the drag offers none.
    void rowsDraggedOutBecomeFiles()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const QByteArray bytes = Desk::Bytes(3000, 7);
        const qint64 a = desk.store(desk.source(QStringLiteral("报告.pdf"), bytes));
        const qint64 b = desk.store(desk.source(QStringLiteral("报告2.pdf"), QByteArray("x")));
        std::unique_ptr<QMimeData> data(DraggedRows({a, b}));
        QVERIFY(data->hasFormat(QStringLiteral("text/uri-list")));
        QCOMPARE(data->data(QString::fromLatin1(kListRowsFormat)), QByteArray("1\n2"));
        QVERIFY(!desk.logs().last().startsWith(QStringLiteral("导出文件：")));
        const QList<QUrl> urls = data->urls();
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls[0].toLocalFile().endsWith(QStringLiteral("/报告.pdf")));
        QCOMPARE(Desk::FileBytes(urls[0].toLocalFile()), bytes);
        QVERIFY(desk.logs().contains(QStringLiteral("导出文件：0000000001，报告.pdf")));
        QVERIFY(desk.logs().contains(QStringLiteral("导出文件：0000000002，报告2.pdf")));

        Desk clerk(QStringLiteral("clerk"), QStringLiteral("修改|打开文件|"), false);
        QVERIFY(clerk.ok());
        std::unique_ptr<QMimeData> refused(DraggedRows({a}));
        QVERIFY(!refused->hasFormat(QStringLiteral("text/uri-list")));
    }
};

QTEST_MAIN(DragAndDropTest)
#include "test_drag_and_drop.moc"
