// Storing survives being killed at any point. A child process adds files,
// changes them (in the row and outside, under the same name and a new one,
// each change keeping the replaced contents as a version), deletes them
// (into the recycle bin or at once), restores and purges binned files and
// renames groups through the content routines, keeping a
// journal: a "try" line before each piece of work and an "ok" line after
// each reported success, each flushed at once. It is killed at random
// moments. After each kill the recovery pass runs, and then every journaled
// success is in the archive with its bytes (the files, the bin and the
// versions), the work cut off is there wholly or not at all, no number is
// stored twice (nor both in the list and in the bin), the counter equals
// the highest number handed out, and no file is left that no row names.
#include "db/document_database.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "groups/group_store.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "program_folder.h"
#include "recycle/bin_store.h"
#include "recycle/recycle_service.h"
#include "recycle/version_store.h"

#include <QBuffer>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace mx;

namespace {

constexpr int kRuns = 24;
constexpr qint64 kMaxSize = 2 * 1024 * 1024 + 512 * 1024;
constexpr int kMostRows = 10;
constexpr int kMostBinned = 4;
constexpr int kVersions = 3;  // versions kept per file

// The contents of one version of a file: its size and bytes follow from
// the seed alone, so the parent can check any row the journal names. One
// seed in seven gives an empty file; with a 1 MB limit about half of them
// go outside.
QByteArray contentsOf(quint64 seed)
{
    quint64 state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const quint64 pick = next();
    const qint64 size = pick % 7 == 0 ? 0 : qint64(pick % quint64(kMaxSize));
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; i += 8) {
        const quint64 word = next();
        memcpy(bytes.data() + i, &word, size_t(qMin<qint64>(8, size - i)));
    }
    return bytes;
}

// A file name with a blank, a quote and Chinese text.
QString nameOf(const QString& bh, quint64 seed)
{
    return QStringLiteral("文件 %1'%2").arg(bh.toLongLong()).arg(seed % 1000);
}

class ChildPrompts : public ContentPrompts {
public:
    void Tell(Notice notice) override { qWarning("notice %d", int(notice)); }
    bool Ask(Question) override { return true; }
    bool CopyOutside(const QString& source, const QString& target) override { return QFile::copy(source, target); }
};

struct StoredFile {
    qint64 id = 0;
    QString bh, mc, fz, lj;
};

std::vector<StoredFile> readFiles(DocumentDatabase& db)
{
    std::vector<StoredFile> files;
    const int h = db.OpenTable(QStringLiteral("select id,bh,mc,fz,lj from wj order by id"));
    for (db.MoveFirst(h); h && !db.IsEOF(h); db.MoveNext(h))
        files.push_back({db.ReadInt(h, 1), db.ReadText(h, 2), db.ReadText(h, 3), db.ReadText(h, 4), db.ReadText(h, 5)});
    db.CloseTable(h);
    return files;
}

// The child: works until it is killed.
int runChild(const QString& root, quint32 seed)
{
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    DocumentDatabase db;
    // The archive of the folder's Config.ini, as the program opens it.
    const QString address = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"));
    if (!SetOutsideKeepingFor(address)
        || db.NewOpenDatabase(address, platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"))) != 1)
        return 2;
    QFile journal(root + QStringLiteral("/journal.txt"));
    if (!journal.open(QIODevice::Append | QIODevice::Text))
        return 3;
    auto note = [&journal](const QString& line) {
        journal.write((line + QLatin1Char('\n')).toUtf8());
        journal.flush();
    };
    const QString sources = root + QStringLiteral("/sources/");
    QDir().mkpath(sources);
    ChildPrompts prompts;
    QRandomGenerator random(seed);
    const QString stamp = QStringLiteral("2024-01-01 00:00:00");
    QTextStream(stdout) << "working" << Qt::endl;
    for (;;) {
        const std::vector<StoredFile> files = readFiles(db);
        const quint64 version = random.generate64();
        const QString source = sources + QStringLiteral("source.bin");
        {
            QFile f(source);
            const QByteArray bytes = contentsOf(version);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 4;
        }
        const bool large = IsLargeSize(FileSizeOf(source), 1);
        const int pick = int(random.bounded(100));
        const StoredFile* other = files.empty() ? nullptr : &files[random.bounded(quint32(files.size()))];
        FileFields f;
        f.lx = QStringLiteral("bin");
        if (!other || (int(files.size()) < kMostRows && pick < 40)) {
            // Adding.
            const QString next = NextFileNumberText(db);
            f.bh = PaddedFileNumber(next);
            f.mc = nameOf(f.bh, version);
            f.fz = other ? other->fz : QStringLiteral("组0");
            note(QStringLiteral("try add %1 %2 %3 %4").arg(f.bh).arg(version).arg(f.fz, f.mc));
            std::optional<StoredContents> c = PlaceNewContents(source, f.bh, f.mc, f.lx, 1, prompts);
            if (!c || StoreNewContents(db, f, &*c, next, QStringLiteral("Admin"), stamp) != InsertResult::Stored)
                return 5;
        } else if (pick < 75) {
            // Changing, with new contents in the row or outside, under the
            // same name or a new one.
            StoredRow row;
            if (!ReadFileRow(db, other->id, &row))
                return 6;
            f = row.fields;
            if (random.bounded(2))
                f.mc = nameOf(f.bh, version);
            note(QStringLiteral("try change %1 %2 %3 %4").arg(f.bh).arg(version).arg(f.fz, f.mc));
            ShownFile shown;
            shown.id = other->id;
            shown.bh = f.bh;
            shown.storedLj = row.lj;
            shown.source = source;
            shown.sourceLarge = large;
            shown.workingCopy = large ? QString() : source;
            shown.sourcePicked = true;
            std::optional<ChangedContents> placed = PlaceChangedContents(db, shown, f.bh, f.mc, f.lx, prompts);
            if (!placed
                || StoreChangeKeepingVersions(db, other->id, f, *placed, QStringLiteral("Admin"), stamp, kVersions)
                       != UpdateResult::Stored)
                return 7;
        } else if (pick < 90) {
            std::vector<BinnedFile> binned;
            if (!ReadBin(db, &binned))
                return 10;
            const BinnedFile* inBin = binned.empty() ? nullptr : &binned[random.bounded(quint32(binned.size()))];
            if (inBin && (pick >= 86 || int(binned.size()) >= kMostBinned)) {
                // Restoring or purging a binned file.
                const bool restore = random.bounded(2) == 0;
                note(QStringLiteral("try %1 %2").arg(restore ? QStringLiteral("restore") : QStringLiteral("purge"), inBin->bh));
                if ((restore ? RestoreFromBin(db, inBin->id) : PurgeFromBin(db, inBin->id)) != BinResult::Done)
                    return 11;
            } else {
                // Deleting, into the bin or at once.
                const bool bin = pick < 84;
                note(QStringLiteral("try %1 %2").arg(bin ? QStringLiteral("bin") : QStringLiteral("delete"), other->bh));
                if (DeleteFileKeepingBin(db, other->id, QStringLiteral("Admin"), stamp, bin ? 30 : 0).result
                    != DeletedFile::Result::Deleted)
                    return 8;
            }
        } else {
            const QString renamed = QStringLiteral("组%1").arg(version % 100000);
            note(QStringLiteral("try group %1 %2").arg(other->fz, renamed));
            if (!MoveGroupFiles(db, other->fz, renamed))
                return 9;
        }
        note(QStringLiteral("ok"));
    }
}

// One file as the journal says it must be.
struct Expected {
    QByteArray digest;  // of the bytes
    QString fz, mc;
    bool operator==(const Expected& o) const { return digest == o.digest && fz == o.fz && mc == o.mc; }
};

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
using Archive = QMap<QString, Expected>;  // by number

// Everything the journal decides: the files of the list, those in the bin,
// and the versions of each number (newest first).
struct State {
    Archive files, bin;
    QMap<QString, QList<Expected>> versions;
    bool operator==(const State& o) const { return files == o.files && bin == o.bin && versions == o.versions; }
    bool operator!=(const State& o) const { return !(*this == o); }
};

// The state after the work of one journal line.
State applied(State state, const QStringList& work)
{
    const QString& kind = work[1];
    const QString& bh = work[2];
    if (kind == QLatin1String("add") || kind == QLatin1String("change")) {
        const Expected now{digestOf(contentsOf(work[3].toULongLong())), work[4], work.mid(5).join(QLatin1Char(' '))};
        // A change keeps the replaced contents, unless they are the same bytes.
        if (kind == QLatin1String("change") && state.files.contains(bh) && state.files[bh].digest != now.digest) {
            QList<Expected>& kept = state.versions[bh];
            kept.prepend(state.files[bh]);
            while (kept.size() > kVersions)
                kept.removeLast();
        }
        state.files[bh] = now;
    } else if (kind == QLatin1String("bin")) {
        state.bin[bh] = state.files.take(bh);
    } else if (kind == QLatin1String("delete")) {
        state.files.remove(bh);
        state.versions.remove(bh);
    } else if (kind == QLatin1String("restore")) {
        // The groups are no groups of the tree: a restored file goes into the root.
        Expected back = state.bin.take(bh);
        back.fz.clear();
        state.files[bh] = back;
    } else if (kind == QLatin1String("purge")) {
        state.bin.remove(bh);
        state.versions.remove(bh);
    } else if (kind == QLatin1String("group")) {
        for (Expected& e : state.files)
            if (e.fz == work[2])
                e.fz = work[3];
    }
    return state;
}

QString difference(const Archive& journaled, const Archive& found, const QString& where)
{
    QStringList numbers;
    for (auto it = journaled.cbegin(); it != journaled.cend(); ++it)
        if (found.value(it.key()) != it.value())
            numbers << it.key() + where;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!journaled.contains(it.key()))
            numbers << it.key() + where + QStringLiteral(" (not journaled)");
    return numbers.join(QStringLiteral(", "));
}

// The numbers whose files differ between two states.
QString difference(const State& journaled, const State& found)
{
    QStringList parts{difference(journaled.files, found.files, QString()),
                      difference(journaled.bin, found.bin, QStringLiteral(" in the bin"))};
    for (const QString& bh : journaled.versions.keys() + found.versions.keys()) {
        if (journaled.versions.value(bh) != found.versions.value(bh))
            parts << bh + QStringLiteral(" versions %1/%2").arg(journaled.versions.value(bh).size()).arg(found.versions.value(bh).size());
    }
    parts.removeAll(QString());
    parts.removeDuplicates();
    return parts.join(QStringLiteral(", "));
}

struct Check {
    State found;        // what the archive holds, read back
    QString fault;      // the first fault found
    qint64 counter = 0;
};

QString firstValue(DocumentDatabase& db, const QString& sql)
{
    const int h = db.OpenTable(sql);
    db.MoveFirst(h);
    const QString value = !h || db.IsEOF(h) ? QString() : db.ReadColByIndex(h, 1).toString();
    db.CloseTable(h);
    return value;
}

// Reads the archive back: every row with its bytes, its outside copy in its
// place, every number once, and nothing on disk that no row names.
Check readBack(DocumentDatabase& db, const QString& root)
{
    Check check;
    auto fail = [&check](const QString& text) {
        if (check.fault.isEmpty())
            check.fault = text;
    };
    // (A server keeps its own pages sound.)
    if (!db.OnServer() && firstValue(db, QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok"))
        fail(QStringLiteral("the database is damaged"));
    check.counter = firstValue(db, QStringLiteral("select nr from zdbh where xm='文件编号'")).toLongLong();
    QSet<QString> named;
    for (const StoredFile& file : readFiles(db)) {
        if (check.found.files.contains(file.bh))
            fail(QStringLiteral("number %1 stored twice").arg(file.bh));
        QByteArray bytes;
        if (file.lj.isEmpty()) {
            const QString out = root + QStringLiteral("/check.bin");
            if (!ReadContents(db, file.id, out))
                fail(QStringLiteral("%1: its contents cannot be read").arg(file.bh));
            QFile f(out);
            bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        } else {
            if (file.lj != LargeFilePath(file.bh, file.mc + QStringLiteral(".bin")))
                fail(QStringLiteral("%1 names %2").arg(file.bh, file.lj));
            named.insert(file.lj);
            QFile f(file.lj);
            if (!f.open(QIODevice::ReadOnly))
                fail(QStringLiteral("%1: its outside copy is missing").arg(file.bh));
            bytes = f.readAll();
        }
        check.found.files.insert(file.bh, {digestOf(bytes), file.fz, file.mc});
    }
    std::vector<BinnedFile> binned;
    if (!ReadBin(db, &binned))
        fail(QStringLiteral("the bin cannot be read"));
    for (const BinnedFile& file : binned) {
        if (check.found.files.contains(file.bh) || check.found.bin.contains(file.bh))
            fail(QStringLiteral("number %1 is in the list and in the bin, or twice in the bin").arg(file.bh));
        QByteArray digest;
        if (file.lj.isEmpty()) {
            digest = QByteArray::fromHex(DigestOfStoredContents(db, file.id).toLatin1());
            if (digest.isEmpty())
                fail(QStringLiteral("%1 in the bin: its contents cannot be read").arg(file.bh));
        } else {
            named.insert(file.lj);
            QFile f(file.lj);
            if (!f.open(QIODevice::ReadOnly))
                fail(QStringLiteral("%1 in the bin: its outside copy is missing").arg(file.bh));
            digest = digestOf(f.readAll());
        }
        check.found.bin.insert(file.bh, {digest, file.fz, file.mc});
    }
    std::vector<FileVersion> versions;
    if (!ReadAllVersions(db, &versions))
        fail(QStringLiteral("the versions cannot be read"));
    // By number, newest first.
    std::sort(versions.begin(), versions.end(), [](const FileVersion& a, const FileVersion& b) { return a.number > b.number; });
    for (const FileVersion& v : versions) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        if (!ReadVersionContents(db, v, bytes))
            fail(QStringLiteral("%1 %2: its bytes cannot be read").arg(v.fields.bh, v.Name()));
        if (!v.lj.isEmpty())
            named.insert(v.lj);
        check.found.versions[v.fields.bh].append({digestOf(bytes.data()), v.fields.fz, v.fields.mc});
    }
    const QString data = root + QStringLiteral("/Data/");
    QDirIterator it(data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString below = path.mid(data.size());
        if (below.startsWith(QLatin1String("files.dat")) || below == QLatin1String(".lock") || below == QLatin1String("Lf"))
            continue;
        if (it.fileInfo().isDir() ? QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                  : !named.contains(path))
            fail(QStringLiteral("%1 is left without a row").arg(below));
        if (it.fileInfo().isDir() && !below.startsWith(QLatin1String("Lf/")) && below != QLatin1String("Lf.versions")
            && !below.startsWith(QLatin1String("Lf.versions/")))
            fail(QStringLiteral("%1 is left").arg(below));
    }
    return check;
}

}  // namespace

class CrashStoringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileWorking()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        const QString journalPath = folder.path() + QStringLiteral("/journal.txt");
        QRandomGenerator random(20240101);
        State archive;      // what the journal says
        qint64 handedOut = 0;
        QHash<QString, int> done;  // kinds of work done, and what recovery did
        for (int run = 0; run < kRuns; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MX_CRASH_CHILD"), QString::number(random.generate()));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {folder.path()});
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            QVERIFY2(child.waitForReadyRead(60000), "the child did not start working");
            QTest::qWait(int(random.bounded(20, 600)));
            if (child.state() != QProcess::Running) {
                QFAIL(qPrintable(QStringLiteral("the child ended by itself with %1: %2")
                                     .arg(child.exitCode())
                                     .arg(QString::fromLocal8Bit(child.readAllStandardError().right(2000)))));
            }
            child.kill();
            QVERIFY(child.waitForFinished(30000));

            // The journal: the work reported done, and the one cut off.
            QFile journal(journalPath);
            QVERIFY(journal.open(QIODevice::ReadOnly | QIODevice::Text));
            const QStringList lines = QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            journal.close();
            QStringList pending;
            for (const QString& line : lines) {
                if (line.startsWith(QLatin1String("try "))) {
                    pending = line.split(QLatin1Char(' '));
                } else if (line == QLatin1String("ok") && !pending.isEmpty()) {
                    archive = applied(archive, pending);
                    if (pending[1] == QLatin1String("add")) {
                        QVERIFY2(pending[2].toLongLong() > handedOut,
                                 qPrintable(QStringLiteral("number %1 handed out twice").arg(pending[2])));
                        handedOut = pending[2].toLongLong();
                    }
                    ++done[pending[1]];
                    pending.clear();
                }
            }
            // Lines of this run only are read again next time.
            QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
            journal.close();

            // The program's start-up pass, then the archive read back.
            DocumentDatabase db;
            QCOMPARE(db.NewOpenDatabase(folder.dbPath(), mxtest::DbPassword()), 1);
            const OutsideRecovery recovered = RecoverOutsideCopies(db);
            QVERIFY(!recovered.failed);
            done[QStringLiteral("removed")] += RecoverVersionCopies(db).size();
            done[QStringLiteral("finished")] += recovered.finished.size();
            done[QStringLiteral("restored")] += recovered.restored.size();
            done[QStringLiteral("removed")] += recovered.removed.size();
            const Check check = readBack(db, folder.path());
            db.CloseDatabase();
            QVERIFY2(check.fault.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(check.fault)));
            // The work cut off is there wholly or not at all.
            if (!pending.isEmpty() && check.found != archive) {
                const State after = applied(archive, pending);
                QVERIFY2(check.found == after,
                         qPrintable(QStringLiteral("run %1: the archive is neither before nor after %2")
                                        .arg(run)
                                        .arg(pending.join(QLatin1Char(' ')))));
                archive = after;
                if (pending[1] == QLatin1String("add"))
                    handedOut = qMax(handedOut, pending[2].toLongLong());
            }
            QVERIFY2(check.found == archive,
                     qPrintable(QStringLiteral("run %1: journaled work is missing: %2").arg(run).arg(difference(archive, check.found))));
            QCOMPARE(check.counter, handedOut);
        }
        for (const char* kind : {"add", "change", "delete", "bin", "restore", "purge", "group"})
            QVERIFY2(done.value(QLatin1String(kind)) > 0, kind);
        qInfo("%d killed runs: %d adds, %d changes, %d deletes, %d binned, %d restored, %d purged, %d group renames;"
              " recovery finished %d, restored %d, removed %d",
              kRuns, done.value(QStringLiteral("add")), done.value(QStringLiteral("change")),
              done.value(QStringLiteral("delete")), done.value(QStringLiteral("bin")),
              done.value(QStringLiteral("restore")), done.value(QStringLiteral("purge")),
              done.value(QStringLiteral("group")),
              done.value(QStringLiteral("finished")), done.value(QStringLiteral("restored")),
              done.value(QStringLiteral("removed")));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("MX_CRASH_CHILD")) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[argc - 1]), qEnvironmentVariable("MX_CRASH_CHILD").toUInt());
    }
    QCoreApplication app(argc, argv);
    CrashStoringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_contents_crash_storing.moc"
