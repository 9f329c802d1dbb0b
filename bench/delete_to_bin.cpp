// Deleting 10,000 files one by one as the list's 删除 does, into the
// recycle bin (the row moved into hsz, its contents left in place), against
// the immediate delete of the same files (the row and its contents gone) in
// a twin archive, in the same run. The rounds alternate between the two.

#include "bench_archive.h"

#include "db/first_row.h"
#include "files/content_service.h"
#include "recycle/recycle_service.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

constexpr int kFiles = 10000;
constexpr int kRounds = 5;  // each deletes a fifth of the files

qint64 CountOf(mx::DocumentDatabase& db, const char* sql)
{
    mx::FirstRow row(db, QString::fromLatin1(sql));
    return row.there() ? db.ReadInt(row.handle, 1) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    UseProgramFolder(dir.path());
    mx::DocumentDatabase binned;
    mx::DocumentDatabase immediate;
    PrepareAndOpen(binned, dir.filePath(QStringLiteral("binned.dat")));
    PrepareAndOpen(immediate, dir.filePath(QStringLiteral("immediate.dat")));
    FillArchive(binned, kFiles, true);
    FillArchive(immediate, kFiles, true);
    const QString stamp = QStringLiteral("2024-01-01 00:00:00");
    const int perRound = kFiles / kRounds;
    qint64 nextBinned = 1;
    qint64 nextImmediate = 1;
    auto deleteSome = [&](mx::DocumentDatabase& db, qint64* next, int days, int count) {
        return TimeSeconds([&] {
            for (int i = 0; i < count; ++i, ++*next) {
                const mx::DeletedFile f = mx::DeleteFileKeepingBin(db, *next, QStringLiteral("Admin"), stamp, days);
                if (!f.known || f.result != mx::DeletedFile::Result::Deleted)
                    Fail("delete", db.LastError());
            }
        });
    };
    // The first pair warms up with a few files; the rounds take the rest.
    const int warm = 50;
    Samples ours;
    Samples base;
    deleteSome(binned, &nextBinned, 30, warm);
    deleteSome(immediate, &nextImmediate, 0, warm);
    for (int r = 0; r < kRounds; ++r) {
        const int count = r + 1 < kRounds ? perRound : kFiles - warm - perRound * (kRounds - 1);
        ours.add(deleteSome(binned, &nextBinned, 30, count) / count);
        base.add(deleteSome(immediate, &nextImmediate, 0, count) / count);
    }
    if (CountOf(binned, "select count(*) from hsz") != kFiles || CountOf(immediate, "select count(*) from wj") != 0)
        Fail("check", QStringLiteral("the files did not all go"));
    PrintLine("delete_to_bin", ours.median() / base.median(),
              {Int("files", kFiles), Num("bin_ms_per_file", ours.median() * 1000, 3),
               Num("immediate_ms_per_file", base.median() * 1000, 3)});
    return 0;
}
