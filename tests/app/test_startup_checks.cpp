// Test runs: sqlite (what it checks does not depend on the backend).
// After the start the database's pages are checked in the background: a
// damaged page that the start itself never read is said in the status bar
// and in the log; a sound file shows nothing.
#include "app/main_window.h"
#include "common/session.h"
#include "db/document_database.h"
#include "main_window_fixture.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QFile>
#include <QtTest>

using namespace mx;

namespace {

// Rows of wj filling pages of their own at the end of the file.
void fillRows(mxtest::ProgramFolder& folder)
{
    for (int i = 0; i < 300; ++i)
        QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc,bz) values ('%1','文件','%2')")
                                .arg(i, 10, 10, QLatin1Char('0'))
                                .arg(QString(300, QChar(u'备')))));
    folder.db().CloseDatabase();
}

// Overwrites the cell pointers of the file's last pages.
bool damageLastPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 page = 16384;
    for (qint64 at = f.size() - 3 * page; at < f.size(); at += page) {
        if (!f.seek(at + 8) || f.write(QByteArray(24, char(0x7f))) != 24)
            return false;
    }
    return true;
}

}  // namespace

class StartupChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void damagedPageIsSaid()
    {
        mxtest::ProgramFolder folder;
        fillRows(folder);
        QVERIFY(damageLastPages(folder.dbPath()));
        auto window = mxtest::StartMainWindow(folder);
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->StatusPart(3).contains(QStringLiteral("数据库检查发现损坏")), 30000);
        DocumentDatabase& db = window->database();
        const int h = db.OpenTable(QStringLiteral("select nr from rz where nr like '数据库检查发现损坏%'"));
        QVERIFY(h);
        db.MoveFirst(h);
        QVERIFY(!db.IsEOF(h));
        db.CloseTable(h);
    }

    void soundFileShowsNothing()
    {
        mxtest::ProgramFolder folder;
        fillRows(folder);
        auto window = mxtest::StartMainWindow(folder);
        QVERIFY(window);
        // The status bar's last part may show other background work (the
        // content index); nothing there or in the log speaks of the check.
        QTest::qWait(1500);
        QVERIFY(!window->StatusPart(3).contains(QStringLiteral("数据库检查")));
        DocumentDatabase& db = window->database();
        const int h = db.OpenTable(QStringLiteral("select count(*) from rz where nr like '数据库检查%'"));
        QVERIFY(h);
        db.MoveFirst(h);
        QCOMPARE(db.ReadInt(h, 1), qint64(0));
        db.CloseTable(h);
    }
};

QTEST_MAIN(StartupChecksTest)
#include "test_startup_checks.moc"
