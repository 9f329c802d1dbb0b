// One add as the record panel makes it (the duplicate test, the number
// handed out, PlaceNewContents and InsertFile with a 10 KB file, then the
// list's mode-1 refresh), 200 times over an archive of 1,000 files and over
// one of 100,000 files with their contents: the ratio is the time per add
// at 100,000 over the time per add at 1,000 (1.0 when an add costs the same
// however large the archive). Both cases run warm and in a fixed order:
// a whole untimed run of the small case first (code, libraries and the
// file system's caches), and in every case 20 untimed adds before the 200
// timed ones (the archive's pages and the prepared statements).

#include "bench_files.h"

#include "files/file_list_store.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

constexpr int kWarmAdds = 20;
constexpr int kAdds = 200;

// Seconds per add over an archive of `rows` files.
double PerAdd(int rows)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    mx::DocumentDatabase db;
    SetUpProgramFolder(root, db);
    FillArchive(db, rows, false);
    const QString source = MakeSource(root + QStringLiteral("/new.bin"), 10 * 1024, 5);
    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    mx::BuildListColumns(&list, QStringLiteral("wj"));
    const auto add = [&](int k) {
        const QString mc = QStringLiteral("新增文件%1").arg(k);
        mx::DuplicateFile twin;
        mx::FindDuplicate(db, mc, QStringLiteral("bin"), &twin);
        StoreNewFile(db, source, mc);
        mx::LoadFileList(&list, QStringLiteral("wj"), QString(), 1);
    };
    for (int k = 0; k < kWarmAdds; ++k)
        add(k);
    const double seconds = TimeSeconds([&] {
        for (int k = kWarmAdds; k < kWarmAdds + kAdds; ++k)
            add(k);
    });
    const int last = kWarmAdds + kAdds - 1;
    if (list.rowCountNow() != kWarmAdds + kAdds || list.cellText(0, 1) != QStringLiteral("新增文件%1").arg(last))
        Fail("refresh", QStringLiteral("%1 rows, the first %2").arg(list.rowCountNow()).arg(list.cellText(0, 1)));
    mx::session().db = nullptr;
    db.CloseDatabase();
    return seconds / kAdds;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PerAdd(1000);  // warms up
    const double small = PerAdd(1000);
    const double large = PerAdd(100000);
    mx::bench::PrintLine("add_scaling", large / small,
                         {mx::bench::Num("ms_per_add_1k", small * 1000, 2),
                          mx::bench::Num("ms_per_add_100k", large * 1000, 2), mx::bench::Int("adds", kAdds), mx::bench::Int("warm_adds", kWarmAdds),
                          mx::bench::Text("order", "1k_warmup,1k,100k")});
    return 0;
}
