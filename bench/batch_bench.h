#pragma once
// Shared set-up of the import and export benchmarks: a program folder with
// a prepared database, source files with Chinese names, the import and
// export runs of the program without their windows, and the baselines: a
// durable copy (each file written with its SHA-256 taken on the way and
// flushed to disk, as one committed transaction per file is) and a copy out
// of a folder with the digest taken (the export checks every file's).
#include "bench_archive.h"

#include "batch/batch_export.h"
#include "batch/batch_import.h"
#include "common/session.h"
#include "platform/file_copy.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace mx::bench {

// The import run's prompts with nobody to ask: every question answered No.
class SilentImport : public ImportPrompts {
public:
    void Tell(Notice) override {}
    bool Ask(Question) override { return false; }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return platform::CopyFileWithProgress(source, target, {});
    }
    bool CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest) override
    {
        return DigestWhileCopying(digest, [&](const platform::CopiedBytes& seen) {
            return platform::CopyFileWithProgress(source, target, {}, seen);
        });
    }
    bool AskDuplicate(const DuplicateFile&) override { return true; }
    bool AskSameContents(const ContentTwin&) override { return true; }
    void Importing(int, const QString&, qint64) override {}
    void Imported(int, const FileFields&) override {}
    bool KeepRunning() override { return true; }
    void Failed(Failure) override {}
};

class SilentExport : public ExportPrompts {
public:
    void Exporting(int, const ExportRow&, const QString&) override {}
    bool CopyOutside(const QString& source, const QString& target) override
    {
        QFile::remove(target);
        return platform::CopyFileWithProgress(source, target, {});
    }
    void Exported(const ExportRow&) override {}
    void Skipped(const ExportRow&, Skip) override {}
    void Failed(Failure) override {}
    bool KeepRunning() override { return true; }
};

// A program folder of its own: Data/files.dat prepared and opened into db,
// the session signed in as Admin with the size limit.
struct BenchProgram {
    QTemporaryDir dir;
    DocumentDatabase db;

    explicit BenchProgram(qint64 sizeLimitMB)
    {
        if (!dir.isValid())
            Fail("temporary folder", dir.errorString());
        QDir().mkpath(dir.path() + QStringLiteral("/Data/Lf"));
        platform::SetProgramFolder(dir.path());
        platform::SetTempFolder(dir.path() + QStringLiteral("/mxtemp/"));
        PrepareAndOpen(db, dir.path() + QStringLiteral("/Data/files.dat"));
        Session& s = session();
        s.db = &db;
        s.OperatorName = QStringLiteral("Admin");
        s.AllRights = true;
        s.SizeLimitMB = sizeLimitMB;
    }
    QString path(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
};

// count files of size bytes with Chinese names under folder; their paths.
inline QStringList MakeSources(const QString& folder, int count, qint64 size)
{
    QDir().mkpath(folder);
    QStringList paths;
    QByteArray bytes(int(size), Qt::Uninitialized);
    ArchiveRandom r;
    for (int i = 0; i < count; ++i) {
        for (char& c : bytes)
            c = char(r.next());
        const QString path = folder + QStringLiteral("/合同扫描件 第%1号.pdf").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            Fail("source", path);
        paths << path;
    }
    return paths;
}

// The baseline: every path copied into a new folder under root.
inline double CopyAll(const QStringList& paths, const QString& root, bool durable, int round)
{
    const QString folder = root + QStringLiteral("/copy%1").arg(round);
    QDir().mkpath(folder);
    const double s = TimeSeconds([&] {
        for (const QString& p : paths)
            CopyWithDigest(p, folder + QLatin1Char('/') + p.section(QLatin1Char('/'), -1), durable);
    });
    QDir(folder).removeRecursively();
    return s;
}

// Imports paths into the group 导入/第round批 through the import run.
inline double ImportAll(BenchProgram& program, const QStringList& paths, int round)
{
    ImportSettings settings;
    settings.groupPath = QStringLiteral("导入/第%1批").arg(round);
    settings.checkDuplicates = true;  // every duplicate goes on, so each round stores every file
    settings.sizeLimitMB = session().SizeLimitMB;
    settings.operatorName = QStringLiteral("Admin");
    SilentImport prompts;
    ImportSummary summary;
    const double s = TimeSeconds([&] { summary = ImportFiles(program.db, paths, settings, prompts); });
    if (summary.imported != paths.size())
        Fail("import", QStringLiteral("%1 of %2 imported").arg(summary.imported).arg(paths.size()));
    return s;
}

// The import benchmark: count files of size bytes, ours against the
// durable copy, with the size limit given; also into an archive that
// already holds `filled` files when filled > 0.
inline void RunImport(const char* name, int count, qint64 size, qint64 limitMB, int rounds, int filled)
{
    BenchProgram program(limitMB);
    const QStringList paths = MakeSources(program.path(QStringLiteral("sources")), count, size);
    int round = 0;
    const auto [ours, base] = Alternate(
        rounds, [&] { return ImportAll(program, paths, round++); },
        [&] { return CopyAll(paths, program.path(QStringLiteral("baseline")), true, round); });
    std::vector<Figure> figures = {Num("ms", ours.median() * 1000, 1), Num("base_ms", base.median() * 1000, 1),
                                   Num("files_per_s", count / ours.median(), 0), Num("peak_mb", PeakMb(), 1),
                                   Text("base", "copy+sha256+fsync"),
                                   Text("ours_more", size > limitMB * 1024 * 1024 ? "row_commits+folder_syncs"
                                                                                  : "row_commit")};
    if (filled > 0) {
        FillArchive(program.db, filled, true);
        const auto [big, bigBase] = Alternate(
            rounds, [&] { return ImportAll(program, paths, round++); },
            [&] { return CopyAll(paths, program.path(QStringLiteral("baseline")), true, round); });
        figures.push_back(Num("ratio_at_" + std::to_string(filled), big.median() / bigBase.median()));
    }
    PrintLine(name, ours.median() / base.median(), figures);
}

// The export benchmark: count files of size bytes imported once, exported
// with sub-folders, against a copy of the same files out of a folder with
// each file's SHA-256 taken (nothing flushed on either side).
inline void RunExport(const char* name, int count, qint64 size, qint64 limitMB, int rounds)
{
    BenchProgram program(limitMB);
    const QStringList paths = MakeSources(program.path(QStringLiteral("sources")), count, size);
    ImportAll(program, paths, 0);
    std::vector<ExportRow> rows;
    int closed = 0;
    if (!ReadExportRows(program.db, QStringLiteral("导入"), {}, &rows, &closed) || int(rows.size()) != count)
        Fail("rows", QStringLiteral("%1 rows").arg(rows.size()));
    int round = 0;
    const auto [ours, base] = Alternate(
        rounds,
        [&] {
            const QString target = program.path(QStringLiteral("export%1").arg(round++));
            SilentExport prompts;
            ExportSummary summary;
            const double s = TimeSeconds([&] { summary = ExportFiles(program.db, rows, target, true, prompts); });
            if (summary.exported != count)
                Fail("export", QStringLiteral("%1 of %2 exported").arg(summary.exported).arg(count));
            QDir(target).removeRecursively();
            return s;
        },
        [&] { return CopyAll(paths, program.path(QStringLiteral("baseline")), false, round); });
    PrintLine(name, ours.median() / base.median(),
              {Num("ms", ours.median() * 1000, 1), Num("base_ms", base.median() * 1000, 1),
               Num("peak_mb", PeakMb(), 1), Text("base", "copy+sha256")});
}

}  // namespace mx::bench
