// One add as the record panel makes it (the duplicate test, the number
// handed out, PlaceNewContents and InsertFile with a 10 KB file, then the
// list's mode-1 refresh), 200 times over an archive of 1,000 files and over
// one of 100,000 files with their contents: the ratio is the time per add
// at 100,000 over the time per add at 1,000 (1.0 when an add costs the same
// however large the archive).

#include "bench_files.h"

#include "files/file_list_store.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace mx::bench;

namespace {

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
    const double seconds = TimeSeconds([&] {
        for (int k = 0; k < kAdds; ++k) {
            const QString mc = QStringLiteral("新增文件%1").arg(k);
            mx::DuplicateFile twin;
            mx::FindDuplicate(db, mc, QStringLiteral("bin"), &twin);
            StoreNewFile(db, source, mc);
            mx::LoadFileList(&list, QStringLiteral("wj"), QString(), 1);
        }
    });
    if (list.rowCountNow() != kAdds || list.cellText(0, 1) != QStringLiteral("新增文件%1").arg(kAdds - 1))
        Fail("refresh", QStringLiteral("%1 rows, the first %2").arg(list.rowCountNow()).arg(list.cellText(0, 1)));
    mx::session().db = nullptr;
    db.CloseDatabase();
    return seconds / kAdds;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double small = PerAdd(1000);
    const double large = PerAdd(100000);
    mx::bench::PrintLine("add_scaling", large / small,
                         {mx::bench::Num("ms_per_add_1k", small * 1000, 2),
                          mx::bench::Num("ms_per_add_100k", large * 1000, 2), mx::bench::Int("adds", kAdds)});
    return 0;
}
