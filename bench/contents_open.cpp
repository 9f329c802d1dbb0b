// Opening a stored file as OpenCurrentFile does (the row read, its bytes
// streamed into the working copy under the private temporary folder, the
// view count raised), for a 5 MB file and a 100 KB one, against a plain copy
// of the same bytes from one file to another in the same run.

#include "bench_archive.h"

#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/ui/file_contents.h"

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

qint64 StoreFile(mx::DocumentDatabase& db, const QString& source, int number)
{
    mx::FileFields f;
    f.bh = mx::PaddedFileNumber(QString::number(number));
    f.mc = QStringLiteral("file%1").arg(number);
    f.lx = QStringLiteral("bin");
    const std::optional<mx::StoredContents> contents = mx::PlaceNewContents(source, f.bh, f.mc, f.lx);
    qint64 id = 0;
    if (!contents
        || mx::InsertFile(db, f, *contents, QString::number(number), QStringLiteral("Admin"),
                          QStringLiteral("2024-01-01 00:00:00"), &id)
               != mx::InsertResult::Stored)
        Fail("store", db.LastError());
    return id;
}

// The storage steps of OpenCurrentFile for the row.
double TimeOpen(mx::DocumentDatabase& db, qint64 id)
{
    return mx::bench::TimeSeconds([&] {
        mx::StoredRow row;
        if (!mx::ReadFileRow(db, id, &row))
            Fail("row", db.LastError());
        const QString folder = mx::MakeWorkingFolder(QStringLiteral("Admin"), row.fields.bh);
        const QString copy = folder + mx::SafeFileName(mx::StoredFileName(row.fields.mc, row.fields.lx));
        if (folder.isEmpty() || !mx::ReadContents(db, id, copy))
            Fail("contents", db.LastError());
        if (!mx::RaiseViewCount(db, id, row.ylcs))
            Fail("count", db.LastError());
    });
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

    const QString big = MakeSource(root + QStringLiteral("/five.bin"), 5 * 1024 * 1024, kSeed);
    const QString small = MakeSource(root + QStringLiteral("/small.bin"), 100 * 1024, kSeed);
    const qint64 bigId = StoreFile(db, big, 1);
    const qint64 smallId = StoreFile(db, small, 2);
    const QString target = root + QStringLiteral("/copy.bin");
    const auto [ours, base] = mx::bench::Alternate(
        kRounds, [&] { return TimeOpen(db, bigId); }, [&] { return TimeCopy(big, target); });
    const auto [oursSmall, baseSmall] = mx::bench::Alternate(
        kRounds, [&] { return TimeOpen(db, smallId); }, [&] { return TimeCopy(small, target); });

    mx::bench::PrintLine("contents_open", ours.median() / base.median(),
                         {mx::bench::Num("open_5mb_ms", ours.median() * 1000, 2),
                          mx::bench::Num("copy_5mb_ms", base.median() * 1000, 2),
                          mx::bench::Num("ratio_100kb", oursSmall.median() / baseSmall.median(), 2),
                          mx::bench::Num("open_100kb_ms", oursSmall.median() * 1000, 3),
                          mx::bench::Num("copy_100kb_ms", baseSmall.median() * 1000, 3)});
    db.CloseDatabase();
    return 0;
}
