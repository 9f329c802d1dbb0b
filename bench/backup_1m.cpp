// The program's backup of an archive of 1,000,000 files (3.5 GB database,
// 300 outside copies; backup_archive.h) while nobody writes to it: the
// backup service as the backup button runs it (the database copied at one
// moment, its pages checked by SQLite's quick check table by table, every
// outside copy checked against its digest in the read that copies it,
// everything flushed), against "cp -r" of the same Data folder followed by
// "sync", in the same run. The baseline checks nothing: the quick check and
// the digests are the program's extra work. quick_s and full_s time one
// quick check and one full integrity check of the whole fresh copy on one
// thread, to show how each grows with the archive.

#include "backup_archive.h"

#include "admin/archive_backup.h"
#include "admin/data_folder.h"
#include "files/file_contents_paths.h"

#include <QCoreApplication>

using namespace mx::bench;

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 3;

class Quiet : public mx::CopyObserver {
public:
    void Caption(const QString&) override {}
    void ItemRange(int) override {}
    void ItemPosition(int) override {}
    void FilePercent(int) override {}
};

double timeCheck(const QString& path, mx::PageCheck pages)
{
    QString damage;
    const double s = TimeSeconds([&] { damage = mx::CheckDatabaseFile(path, QStringLiteral("pw"), pages); });
    if (!damage.isEmpty())
        Fail("check", damage);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = SharedProgramFolder(kRows);
    mx::platform::SetProgramFolder(folder);
    const QString database = folder + QStringLiteral("/Data/files.dat");
    mx::SetOutsideKeepingFor(database);
    const QString target = BackupTargetFor(folder);
    mx::BackupReport report;
    const auto [ours, base] = Alternate(
        kRounds,
        [&] {
            ClearTarget(target);
            Quiet quiet;
            std::atomic<bool> stop{false};
            const double s = TimeSeconds([&] {
                report = mx::BackupArchive(database, QStringLiteral("pw"), target, mx::BackupTarget::MustBeEmpty, quiet,
                                           stop);
            });
            if (!report.ok())
                Fail("backup", report.problems.join(QLatin1Char('\n')));
            return s;
        },
        [&] { return TimeCopyAndSync(folder, target); });
    ClearTarget(target);
    // The two checks on a fresh copy, once each.
    Quiet quiet;
    std::atomic<bool> stop{false};
    report = mx::BackupArchive(database, QStringLiteral("pw"), target, mx::BackupTarget::MustBeEmpty, quiet, stop);
    const double quick = timeCheck(target + QStringLiteral("/files.dat"), mx::PageCheck::Quick);
    const double full = qEnvironmentVariableIsSet("MX_BENCH_FULL_CHECK")
                            ? timeCheck(target + QStringLiteral("/files.dat"), mx::PageCheck::Full)
                            : 0;
    QDir(target).removeRecursively();
    const double mb = double(report.bytes) / (1024.0 * 1024.0);
    PrintLine("backup_1m", ours.median() / base.median(),
              {Num("ours_s", ours.median()), Num("cp_sync_s", base.median()), Num("quick_s", quick),
               Num("full_s", full), Num("mb_per_s", mb / ours.median(), 1), Int("rows", report.rows),
               Int("copies", report.copies), Text("extra", "quick_check+digests")});
    return 0;
}
