// An operator's session on the real signed-in main window: groups clicked in
// the tree, files added, opened, launched, saved out, changed and deleted
// through the toolbar labels, the list, the icon view and the menus, with
// the database and the disk checked afterwards. Also the tree's question
// about unsaved edits of the record panel.
#include "app/main_window.h"
#include "common/session.h"
#include "db/password_hash.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree_pane.h"
#include "main_window_fixture.h"
#include "platform/paths.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QtTest>
#include "list_condition_print.h"

using namespace mx;
using mx::platform::DialogHook;

namespace {

const QString kClerk = QStringLiteral("李四");
const QString kClerkPassword = QStringLiteral("li-si-pw");
const QString kRights = QStringLiteral("增加|修改|删除|打开文件|文件另存|搜索文件|");

QByteArray bytesOf(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program folder with its groups, signed in through the login window.
// Nodes: 0 文件服务器, 1 人事, 2 合同 (人事/合同), 3 档案 (password "dangan").
class Office {
public:
    explicit Office(const QString& name = QStringLiteral("Admin"), const QString& password = QString())
    {
        mxtest::InstallHooks();
        ok_ = folder.openSession();
        exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')"));
        exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (1,'合同',1,2,'')"));
        ok_ = ok_
              && folder.db().ExecuteSql(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'档案',3,3,?)"),
                                        {HashPassword(QStringLiteral("dangan"))});
        ok_ = ok_ && mxtest::AddOperator(folder, kClerk, kClerkPassword, kRights);
        window = mxtest::StartMainWindow(folder, name, password);
        ok_ = ok_ && window && session().OperatorName == name;
        if (ok_) {
            session().SizeLimitMB = 1;
            session().ViewCountSwitch = 0;
        }
        DialogHook::clearShown();
    }
    bool ok() const { return ok_; }

    RecordPanel* panel() const { return window->recordPanel(); }
    FileListPane* list() const { return window->fileList(); }
    IconViewPane* icons() const { return window->iconView(); }
    GroupTreePane* tree() const { return window->groupTree(); }
    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(QString::fromUtf8(name)); }
    platform::ClickLabel* label(const char* name) const
    {
        return window->findChild<platform::ClickLabel*>(QString::fromUtf8(name));
    }

    void exec(const QString& sql)
    {
        if (!folder.exec(sql))
            ok_ = false;
    }

    // The operator's gestures.
    void clickGroup(int node)
    {
        // A deeper group is reached by opening its parent first.
        for (int up = tree()->Parent(node); up >= 0; up = tree()->Parent(up))
            tree()->Expand(up);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->NodeRect(node).center());
    }
    void clickLabel(const char* name) { QTest::mouseClick(label(name), Qt::LeftButton); }
    QPoint cellCenter(int row) const { return list()->visualRect(list()->model()->index(row, 1)).center(); }
    void doubleClickRow(int row)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cellCenter(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, cellCenter(row));
    }
    void doubleClickIcon()
    {
        icons()->doItemsLayout();
        const QPoint at = icons()->visualItemRect(icons()->item(0)).center();
        QTest::mouseClick(icons()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(icons()->viewport(), Qt::LeftButton, {}, at);
    }
    void trigger(const char* menu, const char* entry)
    {
        window->menuAction(QString::fromUtf8(menu), QString::fromUtf8(entry))->trigger();
    }
    int rowNamed(const QString& mc) const
    {
        for (int r = 0; r < list()->rowCountNow(); ++r)
            for (int c = 0; c < list()->columnCountNow(); ++c)
                if (list()->columnTitle(c) == QStringLiteral("文件名称") && list()->cellText(r, c) == mc)
                    return r;
        return -1;
    }

    // 增加 in the selected group with a source, then 保存 answered Yes.
    void addAndStore(const QString& source, const QString& b1 = QString())
    {
        DialogHook::queueFile(source);
        clickLabel("增加透明标签");
        if (!b1.isEmpty())
            panel()->customBox(1)->setText(b1);
        DialogHook::queueAnswer(platform::AnswerYes);
        clickLabel("保存透明标签");
    }

    QString source(const QString& name, const QByteArray& bytes) { return folder.writeSource(name, bytes); }
    QString workingFolder(const QString& bh) const
    {
        return platform::TempFolder() + session().OperatorName + QLatin1Char('/') + bh + QLatin1Char('/');
    }
    QStringList logs()
    {
        QStringList out;
        const int h = folder.db().OpenTable(QStringLiteral("select nr from rz order by id"));
        for (folder.db().MoveFirst(h); h && !folder.db().IsEOF(h); folder.db().MoveNext(h))
            out << folder.db().ReadText(h, 1);
        folder.db().CloseTable(h);
        return out;
    }
    QString field(const char* column, const QString& bh)
    {
        return folder.scalar(QStringLiteral("select %1 from wj where bh='%2'").arg(QString::fromUtf8(column), bh));
    }

    mxtest::ProgramFolder folder;
    std::unique_ptr<MainWindow> window;

private:
    bool ok_ = false;
};

}  // namespace

class RecordSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The typical request: a group clicked, the list filled, a row opened
    // into the panel and its working copy, the icon launched; around it the
    // files are added, saved out, changed and deleted.
    void typicalSession()
    {
        Office office(kClerk, kClerkPassword);
        QVERIFY(office.ok());
        const QByteArray small = bytesOf(300000, 1);
        const QByteArray large = bytesOf(1048576 + 1, 2);

        // Files come in through 增加 in the group 人事/合同.
        office.clickGroup(2);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("人事/合同")));
        office.addAndStore(office.source(QStringLiteral("O'Brien 合同.doc"), small), QStringLiteral("甲方"));
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("O'Brien 合同.doc 保存成功!"));
        office.addAndStore(office.source(QStringLiteral("扫描件.pdf"), large));
        QCOMPARE(office.folder.count(QStringLiteral("select count(*) from wj where fz='人事/合同' and scr='李四'")), 2);
        const QString outside = office.folder.path() + QStringLiteral("/Data/Lf/0000000002/扫描件.pdf");
        QCOMPARE(office.field("lj", QStringLiteral("0000000002")), outside);
        QCOMPARE(fileBytes(outside), large);
        QCOMPARE(office.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("2"));

        // 1. A protected group asks for its password first; 2. a group's files
        // fill the list, the panel is cleared and the status bar counts them.
        DialogHook::clearShown();
        DialogHook::queueInput(QStringLiteral("dangan"));
        office.clickGroup(3);
        QCOMPARE(DialogHook::shown().first().kind, QStringLiteral("input"));
        QCOMPARE(DialogHook::shown().first().text, QStringLiteral("访问: 档案 需要密码:"));
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("档案")));
        QCOMPARE(office.list()->rowCountNow(), 0);
        office.clickGroup(1);
        QCOMPARE(office.list()->rowCountNow(), 2);
        QCOMPARE(office.box("编号编辑框")->text(), QString());
        QCOMPARE(office.icons()->count(), 0);
        QCOMPARE(office.window->StatusPart(2), QStringLiteral(" 文件总数：2份  共：1.29MB"));

        // 3. A double click on a row opens it: the panel, the working copy,
        // the icon, the view count and the log.
        QFile::remove(office.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("O'Brien 合同.doc"));
        const int row = office.rowNamed(QStringLiteral("O'Brien 合同"));
        QVERIFY(row >= 0);
        office.doubleClickRow(row);
        QCOMPARE(office.box("编号编辑框")->text(), QStringLiteral("0000000001"));
        QCOMPARE(office.box("分组编辑框")->text(), QStringLiteral("人事/合同"));
        QCOMPARE(office.panel()->customBox(1)->text(), QStringLiteral("甲方"));
        QVERIFY(office.box("名称编辑框")->isReadOnly());
        const QString copy = office.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("O'Brien 合同.doc");
        QCOMPARE(fileBytes(copy), small);
        QCOMPARE(office.icons()->EntryText(), QStringLiteral("O'Brien 合同.doc"));
        QCOMPARE(office.field("ylcs", QStringLiteral("0000000001")), QStringLiteral("1"));
        QCOMPARE(office.logs().last(), QStringLiteral("阅览文件：0000000001，O'Brien 合同.doc"));

        // 4. A double click on the icon opens the working copy with its program.
        platform::ShellHook::clear();
        office.doubleClickIcon();
        QCOMPARE(platform::ShellHook::opened(), QStringList{copy});

        // The large file is launched as a working copy of its outside copy
        // and saved out from the outside copy.
        office.doubleClickRow(office.rowNamed(QStringLiteral("扫描件")));
        QCOMPARE(office.icons()->EntryText(), QStringLiteral("扫描件.pdf"));
        platform::ShellHook::clear();
        office.doubleClickIcon();
        const QString launched = office.workingFolder(QStringLiteral("0000000002")) + QStringLiteral("扫描件.pdf");
        QCOMPARE(platform::ShellHook::opened(), QStringList{launched});
        QCOMPARE(fileBytes(launched), fileBytes(outside));
        const QString target = office.folder.path() + QStringLiteral("/导出/扫描件.pdf");
        QDir().mkpath(QFileInfo(target).path());
        DialogHook::queueFile(target);
        office.icons()->setCurrentRow(0);
        office.icons()->PrepareIconMenu();
        office.trigger("图标菜单", "另存为...");
        QCOMPARE(fileBytes(target), large);
        QCOMPARE(DialogHook::shownTexts().last(), target + QStringLiteral(" 另存成功 !"));
        QCOMPARE(office.logs().last(), QStringLiteral("导出文件：0000000002，扫描件.pdf"));

        // 修改 of the current row, stored with its new remark.
        office.list()->setCurrentRow(office.rowNamed(QStringLiteral("O'Brien 合同")));
        office.clickLabel("修改透明标签");
        QCOMPARE(office.box("编号编辑框")->text(), QStringLiteral("0000000001"));
        office.panel()->customBox(1)->setText(QStringLiteral("乙方's"));
        DialogHook::queueAnswer(platform::AnswerYes);
        office.clickLabel("保存透明标签");
        QCOMPARE(office.field("b1", QStringLiteral("0000000001")), QStringLiteral("乙方's"));
        QCOMPARE(office.field("xgr", QStringLiteral("0000000001")), kClerk);
        QCOMPARE(office.field("lj", QStringLiteral("0000000002")), outside);
        QCOMPARE(office.logs().last(), QStringLiteral("修改文件：0000000001，O'Brien 合同.doc"));

        // Both deleted with the label 删除: the rows go into the recycle
        // bin, the outside copy waits there with its row, the log.
        office.list()->SelectAllRows();
        DialogHook::queueAnswer(platform::AnswerYes);
        office.clickLabel("删除透明标签");
        QCOMPARE(office.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(office.folder.count(QStringLiteral("select count(*) from hsz")), 2);
        QVERIFY(QFileInfo::exists(office.folder.path() + QStringLiteral("/Data/Lf/0000000002")));
        QCOMPARE(office.list()->rowCountNow(), 0);
        QCOMPARE(office.box("编号编辑框")->text(), QString());
        const QStringList logs = office.logs();
        QCOMPARE(logs.mid(logs.size() - 2), (QStringList{QStringLiteral("删除文件：0000000002，扫描件.pdf"),
                                                         QStringLiteral("删除文件：0000000001，O'Brien 合同.doc")}));
    }

    // A group selected while the panel is being edited: the tree asks, Yes
    // stores the edits (through the panel's own question), No abandons them.
    void unsavedEditsWhenAGroupIsSelected_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("save");
        QTest::newRow("new file, Yes") << true << true;
        QTest::newRow("new file, No") << true << false;
        QTest::newRow("changed file, Yes") << false << true;
        QTest::newRow("changed file, No") << false << false;
    }
    void unsavedEditsWhenAGroupIsSelected()
    {
        QFETCH(bool, adding);
        QFETCH(bool, save);
        Office office;
        QVERIFY(office.ok());
        office.clickGroup(2);
        if (!adding) {
            office.addAndStore(office.source(QStringLiteral("a.txt"), bytesOf(100, 3)));
            office.list()->setCurrentRow(0);
            office.clickLabel("修改透明标签");
            office.box("名称编辑框")->setText(QStringLiteral("改名"));
        } else {
            DialogHook::queueFile(office.source(QStringLiteral("新.txt"), bytesOf(100, 4)));
            office.clickLabel("增加透明标签");
        }
        QVERIFY(office.panel()->HasUnsavedEdits());
        DialogHook::clearShown();
        DialogHook::queueAnswer(save ? platform::AnswerYes : platform::AnswerNo);  // the tree's question
        DialogHook::queueAnswer(platform::AnswerYes);                               // the panel's question
        office.clickGroup(1);
        const platform::ShownBox question = DialogHook::shown().first();
        QCOMPARE(question.text, QStringLiteral("当前文件尚未保存! 是否立即保存 ?"));
        QCOMPARE(question.title, QStringLiteral("提示"));
        QCOMPARE(question.icon, platform::Icon::Information);
        QCOMPARE(question.buttons, platform::Buttons::YesNo);
        QCOMPARE(DialogHook::pendingAnswers(), save ? 0 : 1);
        QVERIFY(!office.panel()->HasUnsavedEdits());
        QVERIFY(office.box("名称编辑框")->isReadOnly());
        // The selection went on: the other group is listed, the panel cleared.
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("人事")));
        QCOMPARE(office.box("编号编辑框")->text(), QString());
        if (adding) {
            QCOMPARE(office.folder.count(QStringLiteral("select count(*) from wj where mc='新'")), save ? 1 : 0);
            QCOMPARE(office.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")),
                     save ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            QCOMPARE(office.field("mc", QStringLiteral("0000000001")), save ? QStringLiteral("改名") : QStringLiteral("a"));
        }
        QCOMPARE(office.list()->rowCountNow(), office.folder.count(QStringLiteral("select count(*) from wj")));
    }
};

QTEST_MAIN(RecordSessionTest)
#include "test_record_session.moc"
