// Changing the contents of stored files as the record panel's 修改 + 保存
// does (the contents placed and stored, the change logged), keeping the
// replaced contents as a version (up to 10 per file),
// against the same change without versions in a twin archive, in the same
// run. The files are of an office's sizes (a median of 60 KB, a few of
// several MB); each round changes every file once, the rounds alternate.

#include "bench_archive.h"

#include "common/log_writer.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "recycle/recycle_service.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

constexpr int kFiles = 40;
constexpr int kRounds = 15;

class Prompts : public mx::ContentPrompts {
public:
    void Tell(Notice) override {}
    bool Ask(Question) override { return true; }
    bool CopyOutside(const QString& source, const QString& target) override { return QFile::copy(source, target); }
};

struct Archive {
    mx::DocumentDatabase db;
    std::vector<qint64> ids;
};

qint64 Add(mx::DocumentDatabase& db, const QString& source, int i)
{
    mx::FileFields f;
    const QString next = mx::NextFileNumberText(db);
    f.bh = mx::PaddedFileNumber(next);
    f.mc = QStringLiteral("文件%1").arg(i);
    f.lx = QStringLiteral("docx");
    f.fz = QStringLiteral("人事/合同");
    Prompts prompts;
    std::optional<mx::StoredContents> c = mx::PlaceNewContents(source, f.bh, f.mc, f.lx, 10, prompts);
    qint64 id = 0;
    if (!c || mx::StoreNewContents(db, f, &*c, next, QStringLiteral("Admin"), QStringLiteral("2024-01-01 00:00:00"), &id)
                  != mx::InsertResult::Stored)
        Fail("store", db.LastError());
    return id;
}

// One change of file id to the bytes of source, as 保存 stores it.
void Change(mx::DocumentDatabase& db, qint64 id, const QString& source, bool versions)
{
    mx::SeenRow seen;
    if (!mx::ReadSeenRow(db, id, &seen))
        Fail("row", db.LastError());
    mx::ShownFile shown;
    shown.id = id;
    shown.bh = seen.row.fields.bh;
    shown.storedLj = seen.row.lj;
    shown.source = source;
    shown.workingCopy = source;
    shown.sourcePicked = true;
    shown.sourceLarge = mx::IsLargeSize(mx::FileSizeOf(source), 10);
    shown.seen = seen;
    Prompts prompts;
    const mx::FileFields& f = seen.row.fields;
    std::optional<mx::ChangedContents> placed = mx::PlaceChangedContents(db, shown, f.bh, f.mc, f.lx, prompts);
    if (!placed)
        Fail("place", QString());
    const QString stamp = QStringLiteral("2024-02-01 00:00:00");
    const mx::UpdateResult result =
        versions ? mx::StoreChangeKeepingVersions(db, id, f, *placed, QStringLiteral("Admin"), stamp, 10, &seen)
                 : mx::StoreChangedContents(db, id, f, *placed, QStringLiteral("Admin"), stamp, &seen);
    if (result != mx::UpdateResult::Stored)
        Fail("change", db.LastError());
    if (!mx::WriteLog(db, QStringLiteral("Admin"), QStringLiteral("修改文件：") + f.bh + QStringLiteral("，") + f.mc))
        Fail("log", db.LastError());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    UseProgramFolder(dir.path());
    Archive with;
    Archive without;
    PrepareAndOpen(with.db, dir.filePath(QStringLiteral("with.dat")));
    PrepareAndOpen(without.db, dir.filePath(QStringLiteral("without.dat")));
    // Sources for the adds and for each round's change, sizes as an office's.
    ArchiveRandom r;
    std::vector<qint64> sizes;
    qint64 total = 0;
    for (int i = 0; i < kFiles; ++i) {
        sizes.push_back(std::min<qint64>(qint64(r.logNormal(60 * 1024, 1.2)), 8LL << 20));
        total += sizes.back();
    }
    auto source = [&](int i, int round) {
        return MakeSource(dir.path() + QStringLiteral("/src%1-%2.docx").arg(i).arg(round), sizes[size_t(i)],
                          quint32(1000 * round + i + 1));
    };
    for (int i = 0; i < kFiles; ++i) {
        const QString first = source(i, 0);
        with.ids.push_back(Add(with.db, first, i));
        without.ids.push_back(Add(without.db, first, i));
    }
    std::vector<QStringList> changes;
    for (int round = 1; round <= kRounds + 1; ++round) {
        QStringList paths;
        for (int i = 0; i < kFiles; ++i)
            paths << source(i, round);
        changes.push_back(paths);
    }
    int roundWith = 0;
    int roundWithout = 0;
    auto changeAll = [&](Archive& a, int* round, bool versions) {
        const QStringList& paths = changes[size_t((*round)++)];
        return TimeSeconds([&] {
            for (int i = 0; i < kFiles; ++i)
                Change(a.db, a.ids[size_t(i)], paths[i], versions);
        });
    };
    const auto [ours, base] = Alternate(
        kRounds, [&] { return changeAll(with, &roundWith, true); }, [&] { return changeAll(without, &roundWithout, false); });
    qint64 versions = 0;
    qint64 bytes = 0;
    if (!mx::MeasureVersions(with.db, &versions, &bytes) || versions != qint64(kFiles) * std::min(kRounds + 1, 10))
        Fail("versions", QStringLiteral("%1 versions kept").arg(versions));
    PrintLine("change_with_version", ours.median() / base.median(),
              {Int("files", kFiles), Num("mb_per_round", double(total) / 1048576, 2),
               Num("with_ms_per_change", ours.median() * 1000 / kFiles, 3),
               Num("without_ms_per_change", base.median() * 1000 / kFiles, 3)});
    return 0;
}
