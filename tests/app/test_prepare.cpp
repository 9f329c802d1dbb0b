// The prepared database and the program that prepares a program folder.
#include "app/getting_started_window.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "program_folder.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace mx;

namespace {

QStringList column(mxtest::ProgramFolder& folder, const QString& sql)
{
    DocumentDatabase& db = folder.db();
    QStringList out;
    const int h = db.OpenTable(sql);
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out << db.ReadColByIndex(h, 1).toString();
    db.CloseTable(h);
    return out;
}

}  // namespace

class PrepareTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void listFieldsKeepTheirPositions()
    {
        mxtest::ProgramFolder folder;
        const QStringList fields = column(folder, QStringLiteral("select zdm from lbsz where bm='wj' order by bh asc"));
        QCOMPARE(fields.size(), 27);
        // Numbers at 0, 4 and 26, dates at 23 and 25, the custom fields at
        // bh 6 to 20, the file name third (the quick filter's default).
        QCOMPARE(fields[0], QStringLiteral("id"));
        QCOMPARE(fields[4], QStringLiteral("dx"));
        QCOMPARE(fields[26], QStringLiteral("ylcs"));
        QCOMPARE(fields[23], QStringLiteral("scsj"));
        QCOMPARE(fields[25], QStringLiteral("xgsj"));
        QCOMPARE(fields[2], QStringLiteral("mc"));
        for (int bh = 6; bh <= 20; ++bh)
            QCOMPARE(folder.scalar(QStringLiteral("select zdm from lbsz where bm='wj' and bh=%1").arg(bh)),
                     QStringLiteral("b%1").arg(bh - 5));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from lbsz where xs=true and bm='wj'")), qint64(8));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from lbsz where bh between 6 and 20 and btm='备用字段'")),
                 qint64(15));
    }

    void fixedRows()
    {
        mxtest::ProgramFolder folder;
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("0"));
        QVERIFY(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件类型'")).startsWith(QLatin1Char('A')));
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件尺寸'")), QStringLiteral("10"));
        QCOMPARE(column(folder, QStringLiteral("select bh from xx order by id asc")).size(), 15);
        QCOMPARE(folder.scalar(QStringLiteral("select xm from xx where bh=20")), QStringLiteral("备用字段"));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from zcbj where id=1")), qint64(1));
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=1")), QStringLiteral("文件服务器"));
        QCOMPARE(folder.scalar(QStringLiteral("select fxmid from wjfz where id=1")), QStringLiteral("-1"));
        const QString rights = folder.scalar(QStringLiteral("select qx from czygl where yhm='Admin'"));
        QCOMPARE(rights, mxtest::AllRightsText());
        const QString stored = folder.scalar(QStringLiteral("select mm from czygl where yhm='Admin'"));
        QVERIFY(IsHashedPassword(stored));
        QVERIFY(PasswordMatches(QString::fromUtf8(mxtest::kAdminPassword), stored));
        QCOMPARE(folder.scalar(QStringLiteral("select zt from czygl where yhm='Admin'")), QStringLiteral("可用"));
    }

    void prepareProgramWritesConfigAndDatabase()
    {
        QTemporaryDir dir;
        QFile::copy(qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/Config.ini"),
                    dir.path() + QStringLiteral("/Config.default.ini"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MX_FAST_HASH"), QStringLiteral("1"));
        env.remove(QStringLiteral("MX_ADMIN_PASSWORD"));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("MX_PREPARE_EXE"), {dir.path()});
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // A generated password is printed once.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("初始口令[^:：]*[:：] (\\S+)")).match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        const QString config = dir.path() + QStringLiteral("/Config.ini");
        const QString db = platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("db"));
        QCOMPARE(db, dir.path() + QStringLiteral("/Data/files.dat"));
        const QString dbpwd = platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("dbpwd"));
        QCOMPARE(dbpwd, QStringLiteral("dbkx7315"));
        DocumentDatabase opened;
        QCOMPARE(opened.NewOpenDatabase(db, dbpwd), 1);
        const int h = opened.OpenTable(QStringLiteral("select mm from czygl where yhm='Admin'"));
        opened.MoveFirst(h);
        QVERIFY(PasswordMatches(m.captured(1), opened.ReadText(h, 1)));
        opened.CloseTable(h);
        opened.CloseDatabase();
        // A second run leaves the database alone and prints no password.
        p.start(qEnvironmentVariable("MX_PREPARE_EXE"), {dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("初始口令")));
    }

    void gettingStartedRemembersTheChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("written");
        QTest::newRow("tick it") << "0" << true << "1";
        QTest::newRow("untick it") << "1" << false << "0";
    }
    void gettingStartedRemembersTheChoice()
    {
        QFETCH(QString, stored);
        QFETCH(bool, check);
        QFETCH(QString, written);
        mxtest::ProgramFolder folder(false);
        platform::WriteConfig(QStringLiteral("xd"), QStringLiteral("qd"), stored);
        auto* window = new GettingStartedWindow;
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("选择框1"));
        QCOMPARE(box->isChecked(), stored == QLatin1String("1"));
        box->setChecked(check);
        window->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        QCOMPARE(platform::ReadConfig(QStringLiteral("xd"), QStringLiteral("qd")), written);
    }
};

QTEST_MAIN(PrepareTest)
#include "test_prepare.moc"
