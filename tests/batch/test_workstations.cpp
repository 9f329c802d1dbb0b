// Two workstations on one archive at once: two processes import 500 files
// each into the same group, and a rename of a group races an import into
// it. Afterwards every row is there once, with a number of its own and its
// bytes intact, the counter is the highest number, and every file is in a
// group the tree holds.
#include "batch/batch_import.h"
#include "common/session.h"
#include "db/document_database.h"
#include "files/file_store.h"
#include "groups/group_store.h"
#include "platform/paths.h"
#include "program_folder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest>

using namespace mx;

namespace {

constexpr int kFilesEach = 500;

// The bytes of source file name: 1 to 12 KB that follow from the name alone.
QByteArray contentsOf(const QString& name)
{
    quint64 state = qHash(name) * 0x9E3779B97F4A7C15ull + 7;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    QByteArray bytes(qsizetype(1024 + next() % (11 * 1024)), Qt::Uninitialized);
    for (char& c : bytes)
        c = char(next());
    return bytes;
}

// Prompts that answer as an operator who lets the run go on.
struct QuietPrompts final : ImportPrompts {
    void Tell(Notice) override {}
    bool Ask(Question) override { return true; }
    bool CopyOutside(const QString& source, const QString& target) override { return QFile::copy(source, target); }
    bool AskDuplicate(const DuplicateFile&) override { return true; }
    bool AskSameContents(const ContentTwin&) override { return true; }
    void Importing(int, const QString&, qint64) override {}
    void Imported(int, const FileFields&) override {}
    bool KeepRunning() override { return true; }
    void Failed(Failure failure) override { failed = int(failure) + 1; }
    int failed = 0;
};

// The child, one workstation: imports the sources of its prefix into the
// group, or renames the group. Prints what it did.
int runWorkstation(const QStringList& args)
{
    const QString root = args.at(0);
    const QString address = args.at(1);
    const QString job = args.at(2);
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp-") + job + QLatin1Char('/'));
    DocumentDatabase db;
    if (db.NewOpenDatabase(address, mxtest::DbPassword()) != 1) {
        qWarning("%s", qPrintable(db.LastError()));
        return 2;
    }
    QTextStream out(stdout);
    if (job == QLatin1String("rename")) {
        // Once the other workstation is well under way...
        for (int wait = 0; wait < 6000; ++wait) {
            const int h = db.OpenTable(QStringLiteral("select count(*) from wj"));
            const qint64 stored = h ? db.ReadInt(h, 1) : 0;
            db.CloseTable(h);
            if (stored >= 100)
                break;
            QThread::msleep(10);
        }
        // ...as the group editor renames: the files and the tree in one write.
        if (!db.BeginWriteTrans() || !MoveGroupFiles(db, QStringLiteral("合同"), QStringLiteral("契约"))
            || !db.ExecuteSql(QStringLiteral("update wjfz set xmmc='契约' where xmmc='合同'")) || !db.CommitTrans())
            return 3;
        out << "renamed" << Qt::endl;
        return 0;
    }
    QStringList paths;
    for (int i = 0; i < kFilesEach; ++i)
        paths << root + QStringLiteral("/sources/") + job + QStringLiteral("-%1.bin").arg(i);
    ImportSettings settings;
    settings.groupPath = args.at(3);
    settings.sizeLimitMB = 10;
    settings.operatorName = job;
    QuietPrompts prompts;
    const ImportSummary summary = ImportFiles(db, paths, settings, prompts);
    out << "imported " << summary.imported << " failed " << prompts.failed << Qt::endl;
    if (summary.imported == kFilesEach && summary.end == ImportSummary::End::Done)
        return 0;
    // Stopped because the group was renamed meanwhile: what it stored stays.
    return prompts.failed == int(ImportPrompts::Failure::GroupGone) + 1 ? 5 : 4;
}

}  // namespace

class WorkstationsTest : public QObject {
    Q_OBJECT

    // Writes the sources of each prefix and starts one child per job at once.
    static bool runAll(mxtest::ProgramFolder& folder, const QList<QStringList>& jobs, QList<int>* codes = nullptr)
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (const QStringList& job : jobs) {
            for (int i = 0; job.at(0) != QLatin1String("rename") && i < kFilesEach; ++i) {
                const QString name = job.at(0) + QStringLiteral("-%1.bin").arg(i);
                if (folder.writeSource(name, contentsOf(name)).isEmpty())
                    return false;
            }
        }
        for (const QStringList& job : jobs) {
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(QCoreApplication::applicationFilePath(),
                         QStringList{QStringLiteral("--workstation"), folder.path(), folder.dbPath()} + job);
            children.push_back(std::move(child));
        }
        bool ok = true;
        for (auto& child : children) {
            const bool ended = child->waitForFinished(240000) && child->exitStatus() == QProcess::NormalExit;
            if (codes)
                codes->append(ended ? child->exitCode() : -1);
            else
                ok = ended && child->exitCode() == 0 && ok;
            qInfo("%s", child->readAllStandardOutput().trimmed().constData());
        }
        return ok;
    }

    // Every row once, with its own number and its source's bytes; the
    // counter is the highest number.
    static void checkRows(mxtest::ProgramFolder& folder, int expected, bool atMost = false)
    {
        DocumentDatabase& db = folder.db();
        const int h = db.OpenTable(QStringLiteral("select id,bh,mc,lx,scr from wj order by id"));
        QVERIFY(h);
        QSet<QString> numbers;
        QSet<QString> names;
        qint64 highest = 0;
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
            const QString bh = db.ReadText(h, 2);
            QVERIFY2(!numbers.contains(bh), qPrintable(bh));
            numbers.insert(bh);
            highest = qMax(highest, bh.toLongLong());
            const QString name = db.ReadText(h, 3) + QLatin1Char('.') + db.ReadText(h, 4);
            names.insert(name);
            QBuffer stored;
            QVERIFY(stored.open(QIODevice::WriteOnly));
            QVERIFY(ReadContents(db, db.ReadInt(h, 1), stored));
            QVERIFY2(stored.data() == contentsOf(name), qPrintable(name));
        }
        db.CloseTable(h);
        if (atMost)
            QVERIFY(numbers.size() <= expected);
        else
            QCOMPARE(int(numbers.size()), expected);
        QCOMPARE(names.size(), numbers.size());
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")).toLongLong(), highest);
        QCOMPARE(highest, qint64(numbers.size()));
    }

private slots:
    void twoImportsIntoOneGroupAtOnce()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'合同',1,2,'')")));
        QVERIFY(runAll(folder, {{QStringLiteral("甲"), QStringLiteral("合同")}, {QStringLiteral("乙"), QStringLiteral("合同")}}));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where fz='合同'")), 2 * kFilesEach);
        checkRows(folder, 2 * kFilesEach);
    }

    // A rename that commits while another workstation imports into the
    // group: the files stored before it move with the group, and the import
    // stops at the rename instead of filing into a group the tree no longer
    // has (or it ends before the rename and every file moves).
    void aRenameRacingAnImport()
    {
        if (!mxtest::OnPostgres())
            QSKIP("one program at a time works on an SQLite archive (the folder lock): no rename can race");
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'合同',1,2,'')")));
        QList<int> codes;
        runAll(folder, {{QStringLiteral("丙"), QStringLiteral("合同")}, {QStringLiteral("rename")}}, &codes);
        QCOMPARE(codes.value(1), 0);  // renamed
        QVERIFY2(codes.value(0) == 0 || codes.value(0) == 5, qPrintable(QString::number(codes.value(0))));
        checkRows(folder, kFilesEach, true);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where fz<>'契约'")), 0);
        QVERIFY(GroupPathExists(folder.db(), QStringLiteral("契约")));
        QVERIFY(!GroupPathExists(folder.db(), QStringLiteral("合同")));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("--workstation"))
        return runWorkstation(args.mid(2));
    WorkstationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_workstations.moc"
