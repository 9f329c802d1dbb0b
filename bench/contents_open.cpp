// Opening a stored file as OpenCurrentFile does (the row read, its bytes
// streamed into the working copy under the private temporary folder, the
// view count raised, its digest checked), for a 5 MB file and a 100 KB one,
// against a copy of the same bytes from one file to another with their
// SHA-256 taken in the same pass, in the same run. Neither flushes the copy:
// a working copy is an extraction, not forced to the disk. The program also
// commits the view count, lightly (written to the log, not waited on to
// reach the disk: ours_more= says so).

#include "bench_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace mx::bench;

namespace {

constexpr int kRounds = 9;
// The sources' contents.
constexpr quint32 kSeed = 88172645u;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path();
    mx::DocumentDatabase db;
    SetUpProgramFolder(root, db);

    const QString big = MakeSource(root + QStringLiteral("/five.bin"), 5 * 1024 * 1024, kSeed);
    const QString small = MakeSource(root + QStringLiteral("/small.bin"), 100 * 1024, kSeed);
    const qint64 bigId = StoreNewFile(db, big, QStringLiteral("file1"));
    const qint64 smallId = StoreNewFile(db, small, QStringLiteral("file2"));
    const QString target = root + QStringLiteral("/copy.bin");
    const auto [ours, base] = mx::bench::Alternate(
        kRounds, [&] { return TimeOpen(db, bigId); }, [&] { return TimeCopy(big, target, false); });
    const auto [oursSmall, baseSmall] = mx::bench::Alternate(
        kRounds, [&] { return TimeOpen(db, smallId); }, [&] { return TimeCopy(small, target, false); });

    mx::bench::PrintLine("contents_open", ours.median() / base.median(),
                         {mx::bench::Num("open_5mb_ms", ours.median() * 1000, 2),
                          mx::bench::Num("copy_5mb_ms", base.median() * 1000, 2),
                          mx::bench::Num("ratio_100kb", oursSmall.median() / baseSmall.median(), 2),
                          mx::bench::Num("open_100kb_ms", oursSmall.median() * 1000, 3),
                          mx::bench::Num("copy_100kb_ms", baseSmall.median() * 1000, 3),
                          mx::bench::Text("base", "copy+sha256"),
                          mx::bench::Text("ours_more", "view_count_light_commit")});
    db.CloseDatabase();
    return 0;
}
