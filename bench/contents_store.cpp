// Storing a file's contents as the record panel does (PlaceNewContents, then
// InsertFile with the bytes streamed into the row), for a 5 MB file and a
// 100 KB one, against a copy of the same bytes to another file with their
// SHA-256 taken in the same pass and the copy flushed to the disk (the
// program's commit is), in the same run. Each is timed after a pause of the
// operator's: the program's commit is on the disk once the write-ahead log
// is flushed, and the log's copy into the database file runs while the
// operator pauses after the save (untimed, before the next baseline). peak_x is the memory the process gained while storing a file of
// the size limit (10 MB), divided by the file's size. bare_sqlite_ratio is
// the same 5 MB through bare SQLite with the program's settings against the
// same copy (contents_store_bare.h): the part of the ratio that is SQLite's.

#include "bench_archive.h"
#include "contents_store_bare.h"

#include "files/file_store.h"
#include "files/ui/file_contents.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace mx::bench;

namespace {

constexpr int kRounds = 7;
// The sources' contents.
constexpr quint32 kSeed = 2463534242u;

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
long StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak (VmHWM) again from the present size, where the system allows it.
bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

long PeakRssKb()
{
    const long hwm = StatusKb("VmHWM");
    if (hwm >= 0)
        return hwm;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int g_number = 0;

// One file stored the way 保存 stores a new file.
void Store(mx::DocumentDatabase& db, const QString& source)
{
    ++g_number;
    const QString next = QString::number(g_number);
    mx::FileFields f;
    f.bh = mx::PaddedFileNumber(next);
    f.mc = QStringLiteral("file%1").arg(g_number);
    f.lx = QStringLiteral("bin");
    f.fz = QStringLiteral("人事/合同");
    f.dx = QStringLiteral("5MB");
    const std::optional<mx::StoredContents> contents = mx::PlaceNewContents(source, f.bh, f.mc, f.lx);
    if (!contents)
        Fail("place", QString());
    if (mx::InsertFile(db, f, *contents, next, QStringLiteral("Admin"), QStringLiteral("2024-01-01 00:00:00"))
        != mx::InsertResult::Stored)
        Fail("insert", db.LastError());
}

// The operator's pause after a save: the event loop runs for a moment, as
// it does while the saved message is read (the program copies the log into
// the database file then). It keeps the processor busy, so that neither
// side starts from an idle, slowed-down processor.
void Pause()
{
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 400)
        QCoreApplication::processEvents();
}

// One save after a pause, timed until it returns.
double TimeStore(mx::DocumentDatabase& db, const QString& source)
{
    Pause();
    return mx::bench::TimeSeconds([&] { Store(db, source); });
}

// The baseline after the same pause.
double TimeBase(const QString& source, const QString& target)
{
    Pause();
    return TimeCopy(source, target, true);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path();
    mx::DocumentDatabase db;
    SetUpProgramFolder(root, db);
    mx::Session& s = mx::session();

    // The memory figure first, before anything large was ever held.
    const qint64 limitBytes = s.SizeLimitMB * 1048576;
    const QString atLimit = MakeSource(root + QStringLiteral("/limit.bin"), limitBytes, kSeed);
    Store(db, MakeSource(root + QStringLiteral("/warm.bin"), 4096, kSeed));
    const bool reset = ResetPeak();
    const long before = StatusKb("VmRSS");
    const long peakBefore = PeakRssKb();
    Store(db, atLimit);
    const long peak = PeakRssKb();
    // Without a reset the peak can only be told from the high-water mark so far.
    const double grown = double(qMax(0L, peak - (reset ? before : qMax(before, peakBefore)))) * 1024.0;
    const double peakX = grown / double(limitBytes);

    const QString big = MakeSource(root + QStringLiteral("/five.bin"), 5 * 1024 * 1024, kSeed);
    const QString small = MakeSource(root + QStringLiteral("/small.bin"), 100 * 1024, kSeed);
    const QString target = root + QStringLiteral("/copy.bin");
    const auto [ours, base] = mx::bench::Alternate(
        kRounds, [&] { return TimeStore(db, big); }, [&] { return TimeBase(big, target); });
    const auto [oursSmall, baseSmall] = mx::bench::Alternate(
        kRounds, [&] { return TimeStore(db, small); }, [&] { return TimeBase(small, target); });

    // SQLite's own share: the same 5 MB through bare SQLite, after the same pause.
    BareSqlite bare(root + QStringLiteral("/bare.db"));
    const auto [bareBig, baseBare] = mx::bench::Alternate(
        kRounds,
        [&] {
            Pause();
            bare.Checkpoint();
            return bare.TimeStore(big);
        },
        [&] { return TimeBase(big, target); });

    const double ratio = ours.median() / base.median();
    auto mean = [](const mx::bench::Samples& s) {
        double sum = 0;
        for (double x : s.seconds)
            sum += x;
        return s.seconds.empty() ? 0.0 : sum / double(s.seconds.size());
    };
    mx::bench::PrintLine("contents_store", ratio,
                         {mx::bench::Num("store_5mb_ms", ours.median() * 1000, 2),
                          mx::bench::Num("copy_5mb_ms", base.median() * 1000, 2),
                          mx::bench::Num("store_5mb_mean_ms", mean(ours) * 1000, 2),
                          mx::bench::Num("copy_5mb_mean_ms", mean(base) * 1000, 2),
                          mx::bench::Num("bare_sqlite_ratio", bareBig.median() / baseBare.median(), 2),
                          mx::bench::Num("ratio_100kb", oursSmall.median() / baseSmall.median(), 2),
                          mx::bench::Num("store_100kb_ms", oursSmall.median() * 1000, 3),
                          mx::bench::Num("copy_100kb_ms", baseSmall.median() * 1000, 3),
                          mx::bench::Num("peak_x", peakX, 2), mx::bench::Text("base", "copy+sha256+fsync")});
    db.CloseDatabase();
    return 0;
}
