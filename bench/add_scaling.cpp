// One add as the record panel makes it (the duplicate test, the number
// handed out, PlaceNewContents and InsertFile with a 10 KB file, then the
// list's mode-1 refresh) over an archive of 1,000 files and over one of
// 100,000 files with their contents: the ratio is the time per add at
// 100,000 over the time per add at 1,000 (1.0 when an add costs the same
// however large the archive). Both archives are made first; then the two
// take turns in a fixed order, 20 adds at a time, after one untimed turn
// each (warm), so that a slow moment of the machine or of its disk hits
// both; the medians of the turns are compared.

#include "bench_files.h"

#include "files/file_list_store.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

using namespace mx::bench;

namespace {

constexpr int kAddsPerTurn = 20;
constexpr int kTurns = 10;

struct Archive {
    mx::DocumentDatabase db;
    std::unique_ptr<mx::FileListPane> list;
    int added = 0;
};

// kAddsPerTurn adds into the archive; the seconds.
double Turn(Archive& a, const QString& source)
{
    mx::session().db = &a.db;
    return TimeSeconds([&] {
        for (int k = 0; k < kAddsPerTurn; ++k, ++a.added) {
            const QString mc = QStringLiteral("新增文件%1").arg(a.added);
            mx::DuplicateFile twin;
            mx::FindDuplicate(a.db, mc, QStringLiteral("bin"), &twin);
            StoreNewFile(a.db, source, mc);
            mx::LoadFileList(a.list.get(), QStringLiteral("wj"), mx::ListCondition::All(), 1);
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path();
    Archive small;
    Archive large;
    SetUpProgramFolder(root, small.db);
    FillArchive(small.db, 1000, false);
    PrepareAndOpen(large.db, root + QStringLiteral("/Data/large.dat"));
    FillArchive(large.db, 100000, false);
    const QString source = MakeSource(root + QStringLiteral("/new.bin"), 10 * 1024, 5);
    mx::Workspace workspace;
    for (Archive* a : {&small, &large}) {
        mx::session().db = &a->db;
        a->list = std::make_unique<mx::FileListPane>(workspace);
        mx::BuildListColumns(a->list.get(), QStringLiteral("wj"));
    }
    Turn(small, source);  // warms up
    Turn(large, source);
    Samples smallTurns;
    Samples largeTurns;
    for (int t = 0; t < kTurns; ++t) {
        smallTurns.add(Turn(small, source));
        largeTurns.add(Turn(large, source));
    }
    for (Archive* a : {&small, &large}) {
        mx::FileListPane& list = *a->list;
        const QString last = QStringLiteral("新增文件%1").arg(a->added - 1);
        if (list.rowCountNow() != a->added || list.cellText(0, 1) != last)
            Fail("refresh", QStringLiteral("%1 rows, the first %2").arg(list.rowCountNow()).arg(list.cellText(0, 1)));
    }
    const double perSmall = smallTurns.median() / kAddsPerTurn;
    const double perLarge = largeTurns.median() / kAddsPerTurn;
    PrintLine("add_scaling", perLarge / perSmall,
              {Num("ms_per_add_1k", perSmall * 1000, 2), Num("ms_per_add_100k", perLarge * 1000, 2),
               Int("adds", kAddsPerTurn * kTurns), Int("warm_adds", kAddsPerTurn),
               Text("order", "1k,100k_alternating")});
    mx::session().db = nullptr;
    return 0;
}
