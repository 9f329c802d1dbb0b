// Several workstations adding files to one archive on PostgreSQL: four
// processes adding 500 files of 10 KB each at once (InsertFile with the
// next number taken under the write lock) against one process adding
// 2,000, in the same run. The ratio is the one process's time over the
// four's: their throughput as a multiple of one workstation's.

#include "pg_bench.h"

#include "files/file_store.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

using namespace mx::bench;

namespace {

constexpr int kFiles = 2000;
constexpr int kWorkstations = 4;
constexpr int kBytes = 10 * 1024;
constexpr int kRounds = 3;

// One workstation: adds count files from the source, each in its own write.
int AddFiles(const QString& address, int count, const QString& source, const QString& who)
{
    mx::DocumentDatabase db;
    if (db.NewOpenDatabase(address, ServerArchive::password()) != 1)
        Fail("open", db.LastError());
    mx::StoredContents contents;
    contents.sourcePath = source;
    contents.size = kBytes;
    for (int i = 0; i < count; ++i) {
        mx::FileFields f;
        const QString number = mx::NextFileNumberText(db);
        f.bh = mx::PaddedFileNumber(number);
        f.mc = who + QString::number(i);
        f.lx = QStringLiteral("pdf");
        f.fz = QStringLiteral("人事/2020");
        f.dx = QStringLiteral("10KB");
        mx::InsertOptions options;
        options.renumber = true;
        if (mx::InsertFile(db, f, contents, number, who, QStringLiteral("2021-03-05 10:00:00"), nullptr, options)
            != mx::InsertResult::Stored)
            Fail("insert", db.LastError());
    }
    return 0;
}

// Seconds for the workstations to add kFiles together into a fresh archive.
double Run(int workstations, const QString& source)
{
    ServerArchive archive;
    std::vector<std::unique_ptr<QProcess>> children;
    QElapsedTimer clock;
    clock.start();
    for (int w = 0; w < workstations; ++w) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--add"), archive.address, QString::number(kFiles / workstations), source,
                      QStringLiteral("w%1-").arg(w)});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        if (!child->waitForFinished(600000) || child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
            Fail("workstation", QStringLiteral("a workstation failed"));
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    mx::DocumentDatabase db;
    archive.open(db);
    const int h = db.OpenTable(QStringLiteral("select count(*),count(distinct bh),max(bh) from wj"));
    if (db.ReadInt(h, 1) != kFiles || db.ReadInt(h, 2) != kFiles || db.ReadInt(h, 3) != kFiles)
        Fail("rows", QStringLiteral("%1 rows, %2 numbers").arg(db.ReadInt(h, 1)).arg(db.ReadInt(h, 2)));
    db.CloseTable(h);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--add"))
        return AddFiles(args.at(2), args.at(3).toInt(), args.at(4), args.at(5));
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.pdf"));
    QByteArray bytes(kBytes, Qt::Uninitialized);
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32*>(bytes.data()), kBytes / 4);
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != kBytes)
        Fail("source", source);
    f.close();
    const auto [many, one] =
        Alternate(kRounds, [&] { return Run(kWorkstations, source); }, [&] { return Run(1, source); });
    PrintLine("pg_concurrent_add", one.median() / many.median(),
              {Num("files_per_s", kFiles / many.median(), 0), Num("one_files_per_s", kFiles / one.median(), 0),
               Num("best_ratio", one.best() / many.best()), Int("workstations", kWorkstations), Int("files", kFiles),
               Int("bytes_per_file", kBytes), Int("rounds", kRounds)});
    return 0;
}
