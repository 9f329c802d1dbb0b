// Backing up a data folder as the backup button does (the copy job, the
// flush to disk, the check of every size and of the copied database) for a
// folder of 2,000 small files and 20 large ones (200 MB in all), against
// "cp -r" of the same folder followed by "sync", in the same run.

#include "bench_util.h"

#include "admin/data_folder.h"
#include "db/password_hash.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

constexpr int kRounds = 3;
constexpr int kSmall = 2000;
constexpr qint64 kSmallSize = 5 * 1024;
constexpr int kLarge = 20;
// What remains of 200 MB after the small files, split evenly: 209,715,200 - 10,240,000 =
// 199,475,200 bytes, so 9,973,760 for each large file.
constexpr qint64 kLargeSize = (200LL * 1024 * 1024 - kSmall * kSmallSize) / kLarge;
const QString kPassword = QStringLiteral("bench-db");

// Ignores every progress call, so the timed backup spends nothing on showing progress.
class Quiet : public mx::CopyObserver {
public:
    void Caption(const QString&) override {}
    void ItemRange(int) override {}
    void ItemPosition(int) override {}
    void FilePercent(int) override {}
};

bool writeFile(const QString& path, qint64 size, quint32 seed)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    // Xorshift stays at zero once it is there, so the lowest bit is forced on. An even seed
    // therefore gives the same bytes as the odd one after it: 2 and 3 both start from 3.
    quint32 x = seed | 1;
    for (char& c : chunk) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    // The one chunk is written repeatedly and cut on the last pass, after which left is zero or
    // negative. A large file takes nine full chunks and 536,576 bytes; a small one takes a single
    // write of 5,120.
    for (qint64 left = size; left > 0; left -= chunk.size()) {
        if (f.write(chunk.constData(), qMin<qint64>(left, chunk.size())) < 0)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mx::UseFastPasswordHashing(true);
    QTemporaryDir root;
    const QString data = root.path() + QStringLiteral("/Data");
    mx::PrepareOptions options;
    QDir().mkpath(data);
    options.databasePath = data + QStringLiteral("/files.dat");
    options.databasePassword = kPassword;
    options.adminPassword = QStringLiteral("bench-admin");
    if (!mx::PrepareDatabase(options, nullptr)) {
        std::printf("backup FAILED: prepare\n");
        return 1;
    }
    for (int i = 0; i < kSmall; ++i) {
        // A hundred files to a folder: i = 250 becomes 0000000002/小文件 250.txt.
        if (!writeFile(data + QStringLiteral("/Lf/%1/小文件 %2.txt").arg(i / 100, 10, 10, QLatin1Char('0')).arg(i),
                       kSmallSize, quint32(i + 1)))
            return 1;
    }
    for (int i = 0; i < kLarge; ++i) {
        if (!writeFile(data + QStringLiteral("/Lf/big%1/大文件 %1.bin").arg(i), kLargeSize, quint32(9000 + i)))
            return 1;
    }
    const QString target = root.path() + QStringLiteral("/backup");
    bool ok = true;
    // Both lambdas empty the target and sync before their clock starts, so neither pays for
    // flushing what the other left behind.
    const auto [ours, base] = Alternate(
        kRounds,
        [&] {
            QDir(target).removeRecursively();
            QDir().mkpath(target);
            QProcess::execute(QStringLiteral("sync"), {});
            Quiet quiet;
            std::atomic<bool> stop{false};
            mx::DataCopyReport report;
            const double s = TimeSeconds([&] { report = mx::BackupDataFolder(data, target, kPassword, quiet, stop); });
            // Accumulates over the rounds, so one failed report fails the whole run once the
            // rounds are over.
            ok = ok && report.ok();
            return s;
        },
        [&] {
            // The target is not recreated here: given an existing folder, cp -r would put the copy
            // in a Data folder inside it.
            QDir(target).removeRecursively();
            QProcess::execute(QStringLiteral("sync"), {});
            return TimeSeconds([&] {
                QProcess::execute(QStringLiteral("sh"),
                                  {QStringLiteral("-c"), QStringLiteral("cp -r \"$0\" \"$1\" && sync"), data, target});
            });
        });
    QDir(target).removeRecursively();
    if (!ok) {
        std::printf("backup FAILED: the backup did not check out\n");
        return 1;
    }
    const double mb = double(kSmall * kSmallSize + kLarge * kLargeSize) / (1024.0 * 1024.0);
    // A ratio below 1 means the program's backup was faster than cp and sync. The file count adds
    // one for the database, whose size mb leaves out.
    PrintLine("backup", ours.median() / base.median(),
              {Num("ours_s", ours.median()), Num("cp_sync_s", base.median()), Num("mb_per_s", mb / ours.median(), 1),
               Int("files", kSmall + kLarge + 1)});
    return 0;
}
