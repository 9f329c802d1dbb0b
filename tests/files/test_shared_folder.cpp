// Files above the size limit of an archive on a server: in the shared folder
// that Config.ini names (lfdir), which a second workstation with its own
// program folder opens them from, or in the server when none is set; a
// shared folder that cannot be used stops the start; the recovery pass of
// one workstation in the shared folder leaves the others' work alone. On an
// archive in a file the setting is ignored.
#include "test_record_fixture.h"
#include "tool_run.h"

#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"
#include "platform/ini_file.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace mx;
using recordtest::Desk;
using mx::platform::DialogHook;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

// The program folder's Config.ini names the shared folder, read as the
// start-up reads it.
bool useSharedFolder(mxtest::ProgramFolder& folder, const QString& shared)
{
    platform::WriteConfig(QStringLiteral("date"), QStringLiteral("lfdir"), shared);
    return SetOutsideKeepingFor(folder.dbPath());
}

}  // namespace

class SharedFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    void cleanup()
    {
        SetOutsideStepHook({});
        SetOutsideKeeping(OutsideKeeping::DataFolder);
    }

    // A large file added on one workstation lands in the shared folder; a
    // second program folder on the same server, reaching the folder by
    // another path, opens it with its bytes and digest intact.
    void aLargeFileIsOpenedFromTheSharedFolderByAnotherWorkstation()
    {
        QTemporaryDir place;
        const QString share = place.path() + QStringLiteral("/share-a");
        QVERIFY(QDir().mkpath(share));
        Desk desk;
        QVERIFY(desk.ok());
        QVERIFY(useSharedFolder(desk.folder, share));
        session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(200000, 9);
        QVERIFY(desk.store(desk.source(QStringLiteral("图纸 一.bin"), bytes)) > 0);
        const qint64 id = desk.folder.count(QStringLiteral("select id from wj"));
        const QString lj = desk.folder.scalar(QStringLiteral("select lj from wj"));
        if (!mxtest::OnPostgres()) {
            // An archive in a file keeps its outside copies in Data/Lf.
            QCOMPARE(CurrentOutsideKeeping(), OutsideKeeping::DataFolder);
            QCOMPARE(lj, desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/图纸 一.bin"));
            QCOMPARE(mxtest::FilesBelow(share), QStringList());
            return;
        }
        QCOMPARE(lj, share + QStringLiteral("/Lf/0000000001/图纸 一.bin"));
        QCOMPARE(mxtest::FilesBelow(share), QStringList{QStringLiteral("Lf/0000000001/图纸 一.bin")});
        QCOMPARE(desk.outsideFiles(), QStringList());  // nothing in this workstation's own Data
        QCOMPARE(Desk::FileBytes(lj), bytes);

        // The second workstation mounts the share elsewhere.
        const QString there = place.path() + QStringLiteral("/share-b");
        QVERIFY(QDir().rename(share, there));
        QTemporaryDir other;
        const QString config = other.path() + QStringLiteral("/Config.ini");
        platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("db"), desk.folder.dbPath());
        platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("dbpwd"), mxtest::DbPassword());
        platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("lfdir"), there);
        const mxtest::ToolRun verify = mxtest::RunTool({QStringLiteral("verify"), other.path()});
        QVERIFY2(verify.code == 0, qPrintable(verify.out + verify.err));
        QVERIFY(verify.out.contains(QStringLiteral("1 file(s) (0 in the database, 1 outside)")));

        // And opens it in the window, as that workstation.
        platform::SetProgramFolder(other.path());
        QVERIFY(SetOutsideKeepingFor(desk.folder.dbPath()));
        desk.loadList();
        desk.open(id);
        const QString opened = there + QStringLiteral("/Lf/0000000001/图纸 一.bin");
        QCOMPARE(OutsidePath(), opened);
        QCOMPARE(Desk::FileBytes(opened), bytes);
        QCOMPARE(FileDigest(opened), StoredDigest(desk.db(), id).value_or(QString()));
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("图纸 一"));
    }

    // Without a shared folder a server archive keeps every file, of any
    // size, in the server: nothing goes to the workstation's Data/Lf.
    void withoutASharedFolderEveryFileIsKeptInTheServer()
    {
        if (!mxtest::OnPostgres())
            QSKIP("an archive in a file keeps large files in Data/Lf (the other tests of the contents)");
        Desk desk;
        QVERIFY(desk.ok());
        platform::WriteConfig(QStringLiteral("date"), QStringLiteral("lfdir"), QString());
        QVERIFY(SetOutsideKeepingFor(desk.folder.dbPath()));
        QCOMPARE(CurrentOutsideKeeping(), OutsideKeeping::InServer);
        QVERIFY(!IsLargeSize(kLargestInsideBytes + 1, 0));
        session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(300000, 4);
        const qint64 id = desk.store(desk.source(QStringLiteral("大文件.bin"), bytes));
        QVERIFY(id > 0);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select lj||'|'||dxsz from wj where id=%1").arg(id)),
                 QStringLiteral("|300000"));
        QCOMPARE(desk.storedBytes(id), bytes);
        QCOMPARE(desk.outsideFiles(), QStringList());
        // The panel treats it as any file kept inside: its name can be edited.
        desk.loadList();
        desk.makeCurrent(id);
        desk.click("修改透明标签");
        QVERIFY(!desk.box("名称编辑框")->isReadOnly());
    }

    // A shared folder that is set but cannot be used stops the start with a
    // message: no workstation falls back to a folder the others cannot reach.
    void aSharedFolderThatCannotBeUsedStopsTheStart_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << "不存在或无法访问";
        QTest::newRow("a file") << "file" << "不是文件夹";
        QTest::newRow("takes no file") << "immutable" << "无法写入";
    }
    void aSharedFolderThatCannotBeUsedStopsTheStart()
    {
        QFETCH(QString, fault);
        QFETCH(QString, why);
        if (!mxtest::OnPostgres())
            QSKIP("the shared folder is a setting of archives on a server only");
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        QTemporaryDir place;
        const QString share = place.path() + QStringLiteral("/share");
        if (fault == QLatin1String("file"))
            writeFile(share, "x");
        if (fault == QLatin1String("immutable")) {
            QVERIFY(QDir().mkpath(share));
            QVERIFY2(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), share}) == 0, "chattr +i failed");
        }
        platform::WriteConfig(QStringLiteral("date"), QStringLiteral("lfdir"), share);
        DialogHook::clearShown();
        bool started = true;
        {
            MainWindow window;
            started = window.Start();
        }
        if (fault == QLatin1String("immutable"))
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), share});
        QVERIFY(!started);
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{QStringLiteral("启动失败：共享文件夹 %1 %2，请检查网络连接或 Config.ini 中的 lfdir 设置。")
                                 .arg(share, why)});
        QCOMPARE(DialogHook::shown().first().title, QStringLiteral("错误信息"));
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Error);
        QCOMPARE(mxtest::FilesBelow(place.path()), fault == QLatin1String("file") ? QStringList{QStringLiteral("share")} : QStringList());
    }

    // The recovery pass of a workstation finishes or removes what its own
    // cut-off adds left in the shared folder, and never touches another
    // workstation's staged or set-aside copies, which may be work under way.
    void theRecoveryPassKeepsToItsOwnWorkstation_data()
    {
        QTest::addColumn<OutsideStep>("step");
        QTest::addColumn<QString>("after");  // lj below the share, or "gone"
        QTest::newRow("staged") << OutsideStep::Staged << "gone";
        QTest::newRow("committed") << OutsideStep::Committed << "Lf/0000000001/a.bin";
        QTest::newRow("moved in") << OutsideStep::MovedIn << "Lf/0000000001/a.bin";
    }
    void theRecoveryPassKeepsToItsOwnWorkstation()
    {
        QFETCH(OutsideStep, step);
        QFETCH(QString, after);
        if (!mxtest::OnPostgres())
            QSKIP("the shared folder is a setting of archives on a server only");
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QTemporaryDir share;
        QVERIFY(useSharedFolder(folder, share.path()));
        const QString others = QStringLiteral("Lf.staged/其他工作站-1/0000000002/b.bin");
        const QString othersAside = QStringLiteral("Lf.aside/其他工作站-1/0000000003/c.bin");
        writeFile(share.path() + QLatin1Char('/') + others, "under way");
        writeFile(share.path() + QLatin1Char('/') + othersAside, "set aside");

        mxtest::CopyPrompts prompts;
        FileFields f;
        f.bh = QStringLiteral("0000000001");
        f.mc = QStringLiteral("a");
        f.lx = QStringLiteral("bin");
        SetOutsideStepHook([step](OutsideStep at) { return at != step; });
        std::optional<StoredContents> c =
            PlaceNewContents(folder.writeSource(QStringLiteral("a.bin"), "bytes"), f.bh, f.mc, f.lx, 0, prompts);
        if (c)
            StoreNewContents(folder.db(), f, &*c, QStringLiteral("1"), QStringLiteral("Admin"), QStringLiteral("t"));
        SetOutsideStepHook({});
        const QString mine = share.path() + QStringLiteral("/Lf.staged/") + WorkstationTag();
        QVERIFY(QFileInfo(mine).isDir());

        const OutsideRecovery recovered = RecoverOutsideCopies(folder.db());
        QVERIFY(!recovered.empty());
        const QString lj = folder.scalar(QStringLiteral("select lj from wj"));
        QCOMPARE(lj.isEmpty() ? QStringLiteral("gone") : lj.mid(share.path().size() + 1), after);
        QStringList expected{others, othersAside};
        if (after != QLatin1String("gone")) {
            expected << after;
            QCOMPARE(Desk::FileBytes(lj), QByteArray("bytes"));
        }
        expected.sort();
        QCOMPARE(mxtest::FilesBelow(share.path()), expected);
        QVERIFY(!QFileInfo::exists(mine));
        QVERIFY(RecoverOutsideCopies(folder.db()).empty());
    }
};

QTEST_MAIN(SharedFolderTest)
#include "test_shared_folder.moc"
