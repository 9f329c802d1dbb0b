// Opening a 200 MB file kept in the database as OpenCurrentFile does (the
// row read, its bytes streamed into the working copy, the view count
// raised), against a copy of the same bytes with their SHA-256 taken in
// the same pass (neither flushes the copy), in the same run; with
// the memory the open takes beyond what the process held before
// (peak_gain_mb) and what the database files grow by (growth_mb).

#include "bench_files.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

constexpr qint64 kBytes = 200LL * 1024 * 1024;
constexpr int kRounds = 3;

double FilesMb(const QString& path)
{
    qint64 bytes = 0;
    for (const char* suffix : {"", "-wal"})
        bytes += QFileInfo(path + QLatin1String(suffix)).size();
    return double(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path();
    mx::DocumentDatabase db;
    SetUpProgramFolder(root, db);
    mx::session().SizeLimitMB = 500;  // the file stays in the database
    FillArchive(db, 1000, false);
    const QString source = MakeSource(root + QStringLiteral("/large.bin"), kBytes, 7);
    const qint64 id = StoreNewFile(db, source, QStringLiteral("大文件"));
    mx::StoredRow stored;
    if (!mx::ReadFileRow(db, id, &stored) || !stored.lj.isEmpty())
        Fail("store", QStringLiteral("the file is not in the database"));

    const QString target = root + QStringLiteral("/copy.bin");
    const double filesBefore = FilesMb(db.Path());
    const double peakBefore = PeakMb();
    const auto [ours, base] = mx::bench::Alternate(
        kRounds,
        [&] { return TimeOpen(db, id); },
        [&] { return TimeCopy(source, target, false); });
    const double peakGain = PeakMb() - peakBefore;
    const double growth = FilesMb(db.Path()) - filesBefore;

    mx::bench::PrintLine("open_large", ours.median() / base.median(),
                         {mx::bench::Num("ms", ours.median() * 1000, 1), mx::bench::Num("copy_ms", base.median() * 1000, 1),
                          mx::bench::Num("peak_gain_mb", peakGain, 1), mx::bench::Num("growth_mb", growth, 2),
                          mx::bench::Int("opens", kRounds + 1), mx::bench::Int("mb", kBytes >> 20)});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
