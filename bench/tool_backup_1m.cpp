// The nightly backup from the command line: "mx_tool backup" of the archive
// of 1,000,000 files (backup_archive.h) while nobody writes to it, the run
// of the built program from its start (sign-in included) to its exit,
// against "cp -r" of the same Data folder followed by "sync", in the same
// run. The program's extra work is the quick check of the copy's pages and
// the digest of every outside copy.

#include "backup_archive.h"

#include <QCoreApplication>
#include <QProcess>

using namespace mx::bench;

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 3;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = SharedProgramFolder(kRows);
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/mx_tool");
    if (!QFileInfo(tool).isExecutable())
        Fail("mx_tool", tool);
    const QString target = BackupTargetFor(folder);
    QString out;
    const auto [ours, base] = Alternate(
        kRounds,
        [&] {
            ClearTarget(target);
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MX_OPERATOR_PASSWORD"), QStringLiteral("admin"));
            run.setProcessEnvironment(env);
            const double s = TimeSeconds([&] {
                run.start(tool, {QStringLiteral("backup"), QStringLiteral("--operator"), QStringLiteral("Admin"), folder, target});
                run.waitForFinished(-1);
            });
            out = QString::fromUtf8(run.readAllStandardOutput());
            if (run.exitCode() != 0)
                Fail("mx_tool backup", QString::fromUtf8(run.readAllStandardError()));
            return s;
        },
        [&] { return TimeCopyAndSync(folder, target); });
    ClearTarget(target);
    PrintLine("tool_backup_1m", ours.median() / base.median(),
              {Num("ours_s", ours.median()), Num("cp_sync_s", base.median()), Int("rows", kRows),
               Text("extra", "sign-in+quick_check+digests")});
    return 0;
}
