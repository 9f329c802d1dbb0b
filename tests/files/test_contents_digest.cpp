// The digest of every file's contents: stored in the transaction that
// stores the contents, in the row or as the outside copy; damaged bytes are
// refused when a file is opened, saved out or exported; a row stored
// without a digest gets one when it is first read whole.
#include "test_record_fixture.h"

#include "batch/batch_export.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"

#include <QBuffer>
#include <QPushButton>
#include <QCryptographicHash>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString digestOf(Desk& desk, qint64 id)
{
    return desk.folder.scalar(QStringLiteral("select zy from wjzy where id=%1").arg(id));
}

QString outsideCopy(Desk& desk, qint64 id)
{
    return desk.folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id));
}

// Flips one byte of the stored contents in place: in the row (written
// straight into the stored value, as a damaged page would read) or in the
// outside copy.
bool flipAByte(Desk& desk, qint64 id, qint64 at)
{
    const QString lj = outsideCopy(desk, id);
    if (!lj.isEmpty()) {
        QFile f(lj);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(at))
            return false;
        char c = 0;
        if (!f.getChar(&c) || !f.seek(at))
            return false;
        return f.putChar(char(c ^ 0x10));
    }
    QByteArray bytes = desk.storedBytes(id);
    if (at >= bytes.size())
        return false;
    bytes[at] = char(bytes[at] ^ 0x10);
    // New bytes under the digest of the old ones.
    const std::optional<QString> digest = StoredDigest(desk.db(), id);
    return desk.db().PutContents(id, bytes) && (!digest || StoreDigest(desk.db(), id, *digest));
}

class QuietExport : public ExportPrompts {
public:
    void Exporting(int, const ExportRow&, const QString&) override {}
    bool CopyOutside(const QString& source, const QString& target) override
    {
        QFile::remove(target);
        return QFile::copy(source, target);
    }
    void Exported(const ExportRow&) override {}
    void Skipped(const ExportRow&, Skip why) override { skipped.append(why); }
    void Failed(Failure) override { failed = true; }
    bool KeepRunning() override { return true; }
    QList<Skip> skipped;
    bool failed = false;
};

}  // namespace

class ContentsDigestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void places_data()
    {
        QTest::addColumn<int>("limitMB");
        QTest::newRow("in the row") << 10;
        QTest::newRow("outside copy") << 0;
    }

    void theDigestIsStoredWithTheContents_data() { places_data(); }
    void theDigestIsStoredWithTheContents()
    {
        QFETCH(int, limitMB);
        Desk desk;
        session().SizeLimitMB = limitMB;
        const QByteArray first = Desk::Bytes(70000, 4);
        const qint64 id = desk.store(desk.source(QStringLiteral("报告.pdf"), first));
        QVERIFY(id > 0);
        QCOMPARE(outsideCopy(desk, id).isEmpty(), limitMB > 0);
        QCOMPARE(digestOf(desk, id), sha256(first));

        // A change with a new source carries the new digest.
        const QByteArray second = Desk::Bytes(50000, 5);
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        DialogHook::queueFile(desk.source(QStringLiteral("报告.pdf"), second));
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
        desk.save();
        QCOMPARE(digestOf(desk, id), sha256(second));
        // Deleting the row takes its digest with it.
        QVERIFY(DeleteFileRow(desk.db(), id));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wjzy where id=") + QString::number(id)), 0);
    }

    // The digest is written inside the transaction of the row: when a later
    // step of the insert fails, no digest is left behind, and a failed
    // change keeps the old one.
    void theDigestIsWrittenInTheSameTransaction()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QString source = folder.writeSource(QStringLiteral("a.bin"), QByteArray(5000, 'a'));
        StoredContents c;
        c.sourcePath = source;
        c.size = 5000;
        FileFields f;
        f.bh = QStringLiteral("0000000001");
        f.mc = QStringLiteral("a");
        f.lx = QStringLiteral("bin");
        QVERIFY(folder.exec(QStringLiteral(
            "create trigger refuse before update of nr on zdbh begin select raise(abort,'refused'); end")));
        QCOMPARE(InsertFile(folder.db(), f, c, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("t")),
                 InsertResult::CounterFailed);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wjzy")), 0);
        QVERIFY(folder.exec(QStringLiteral("drop trigger refuse")));

        qint64 id = 0;
        QCOMPARE(InsertFile(folder.db(), f, c, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("t"), &id),
                 InsertResult::Stored);
        StoredContents next;
        next.sourcePath = folder.writeSource(QStringLiteral("b.bin"), QByteArray(9000, 'b'));
        next.size = 9000;
        QCOMPARE(UpdateFile(folder.db(), id, f, next, QStringLiteral("A"), QStringLiteral("t"),
                            {.beforeCommit = [] { return false; }}),
                 UpdateResult::Failed);
        QCOMPARE(folder.scalar(QStringLiteral("select zy from wjzy where id=%1").arg(id)), sha256(QByteArray(5000, 'a')));
    }

    void damagedContentsAreNotOpened_data() { places_data(); }
    void damagedContentsAreNotOpened()
    {
        QFETCH(int, limitMB);
        Desk desk;
        session().SizeLimitMB = limitMB;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(40000, 6)));
        desk.loadList();
        desk.open(id);  // sound: a working copy (or the outside copy) is shown
        QCOMPARE(desk.icons()->count(), 1);
        QVERIFY(flipAByte(desk, id, 12345));
        const int logs = desk.logs().size();
        DialogHook::clearShown();
        desk.open(id);
        QCOMPARE(DialogHook::shownTexts(), QStringList{DamagedContentsText(QStringLiteral("0000000001"),
                                                                           QStringLiteral("a.txt"))});
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Error);
        QCOMPARE(desk.icons()->count(), 0);
        QCOMPARE(OutsidePath(), QString());
        // Nothing that looks like the file is left to launch or save.
        QVERIFY(!QFileInfo::exists(desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("a.txt")));
        QCOMPARE(desk.logs().size(), logs);
    }

    void damagedContentsAreNotSavedOut_data() { places_data(); }
    void damagedContentsAreNotSavedOut()
    {
        QFETCH(int, limitMB);
        Desk desk;
        session().SizeLimitMB = limitMB;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(40000, 7)));
        desk.loadList();
        const QString target = desk.folder.path() + QStringLiteral("/out.txt");
        if (limitMB == 0) {
            // Opened while sound, the outside copy is checked again when saved.
            desk.open(id);
            QVERIFY(flipAByte(desk, id, 9));
            desk.icons()->setCurrentRow(0);
            DialogHook::clearShown();
            DialogHook::queueFile(target);
            desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("另存为..."))->trigger();
        } else {
            QVERIFY(flipAByte(desk, id, 9));
            desk.panel()->ClearRecordPanel();
            desk.makeCurrent(id);
            DialogHook::clearShown();
            DialogHook::queueFile(target);
            desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("另存为..."))->trigger();
        }
        QVERIFY(DialogHook::shownTexts().contains(
            DamagedContentsText(QStringLiteral("0000000001"), QStringLiteral("a.txt"))));
        QVERIFY(!DialogHook::shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("另存成功")));
        QVERIFY(!QFileInfo::exists(target));
    }

    void damagedContentsAreNotExported_data() { places_data(); }
    void damagedContentsAreNotExported()
    {
        QFETCH(int, limitMB);
        Desk desk;
        session().SizeLimitMB = limitMB;
        const QByteArray good = Desk::Bytes(30000, 8);
        desk.store(desk.source(QStringLiteral("good.bin"), good));
        const qint64 bad = desk.store(desk.source(QStringLiteral("bad.bin"), Desk::Bytes(30000, 9)));
        QVERIFY(flipAByte(desk, bad, 29999));
        std::vector<ExportRow> rows;
        int closed = 0;
        QVERIFY(ReadExportRows(desk.db(), QString(), {}, &rows, &closed));
        const QString folder = desk.folder.path() + QStringLiteral("/export");
        QuietExport prompts;
        const ExportSummary summary = ExportFiles(desk.db(), rows, folder, false, prompts);
        QVERIFY(!prompts.failed);
        QCOMPARE(summary.exported, 1);
        QCOMPARE(summary.damaged, 1);
        QCOMPARE(prompts.skipped, QList<ExportPrompts::Skip>{ExportPrompts::Skip::Damaged});
        QCOMPARE(Desk::FileBytes(folder + QStringLiteral("/good.bin")), good);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bad.bin")));
        QVERIFY(ExportSummaryText(summary).contains(QStringLiteral("1 个文件的内容已损坏")));
    }

    // A row stored before digests were kept gets one at its first whole
    // read, and from then on a damaged byte is found.
    void aRowWithoutADigestGetsOne_data() { places_data(); }
    void aRowWithoutADigestGetsOne()
    {
        QFETCH(int, limitMB);
        Desk desk;
        session().SizeLimitMB = limitMB;
        const QByteArray bytes = Desk::Bytes(20000, 10);
        const qint64 id = desk.store(desk.source(QStringLiteral("old.doc"), bytes));
        QVERIFY(desk.folder.exec(QStringLiteral("delete from wjzy")));
        desk.loadList();
        desk.open(id);
        QCOMPARE(desk.icons()->count(), 1);
        QCOMPARE(digestOf(desk, id), sha256(bytes));
        QVERIFY(flipAByte(desk, id, 0));
        DialogHook::clearShown();
        desk.open(id);
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{DamagedContentsText(QStringLiteral("0000000001"), QStringLiteral("old.doc"))});
    }

    // A change that copies the row's own outside copy into its folder (an
    // archive whose copy lies elsewhere) copies only sound bytes: a damaged
    // copy is not stored under the new name.
    void aDamagedOutsideCopyIsNotCopiedOver()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), Desk::Bytes(30000, 11)));
        const QString elsewhere = desk.folder.path() + QStringLiteral("/elsewhere/big.bin");
        QVERIFY(QDir().mkpath(QFileInfo(elsewhere).path()));
        QVERIFY(QFile::rename(outsideCopy(desk, id), elsewhere));
        QVERIFY(desk.db().ExecuteSql(QStringLiteral("update wj set lj=? where id=%1").arg(id), {elsewhere}));
        desk.loadList();
        desk.open(id);
        QCOMPARE(OutsidePath(), elsewhere);
        QVERIFY(flipAByte(desk, id, 100));
        desk.click("修改透明标签");
        desk.box("b1编辑框")->setText(QStringLiteral("改"));
        DialogHook::clearShown();
        desk.save();
        QVERIFY(DialogHook::shownTexts().contains(
            QStringLiteral("外部文件的内容已损坏（与保存时的校验值不符），修改未保存!")));
        QCOMPARE(outsideCopy(desk, id), elsewhere);
        QCOMPARE(QDir(desk.largeFolder(QStringLiteral("0000000001")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_MAIN(ContentsDigestTest)
#include "test_contents_digest.moc"
