// Opening a stored file as OpenCurrentFile does (the row read, its bytes
// streamed into the working copy under the private temporary folder, the
// view count raised), for a 5 MB file and a 100 KB one, against a plain copy
// of the same bytes from one file to another in the same run.

#include "bench_util.h"

#include "app/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "files/file_contents.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRounds = 9;

[[noreturn]] void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "contents_open: %s: %s\n", what, qPrintable(why));
    std::exit(1);
}

QString MakeSource(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        Fail("source", f.errorString());
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    quint32 x = 88172645u;
    for (qint64 done = 0; done < size;) {
        for (char& c : piece) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        const qint64 n = qMin<qint64>(piece.size(), size - done);
        f.write(piece.constData(), n);
        done += n;
    }
    return path;
}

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

double TimeCopy(const QString& source, const QString& target)
{
    QFile::remove(target);
    const double s = mx::bench::TimeSeconds([&] {
        if (!QFile::copy(source, target))
            Fail("copy", target);
    });
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path();
    mx::platform::SetProgramFolder(root);
    mx::platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    mx::platform::DialogHook::install();
    QDir().mkpath(root + QStringLiteral("/Data/Lf"));
    mx::UseFastPasswordHashing(true);
    mx::PrepareOptions options;
    options.databasePath = root + QStringLiteral("/Data/files.dat");
    options.databasePassword = QStringLiteral("pw");
    options.adminPassword = QStringLiteral("admin");
    QString error;
    if (!mx::PrepareDatabase(options, &error))
        Fail("prepare", error);
    mx::DocumentDatabase db;
    if (db.NewOpenDatabase(options.databasePath, options.databasePassword) != 1)
        Fail("open", db.LastError());
    mx::Session& s = mx::session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.SizeLimitMB = 10;

    const QString big = MakeSource(root + QStringLiteral("/five.bin"), 5 * 1024 * 1024);
    const QString small = MakeSource(root + QStringLiteral("/small.bin"), 100 * 1024);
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
