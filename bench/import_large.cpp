// 20 files of 10 MB above the size limit through the import run (each an
// outside copy in Data/Lf/, digested while it is copied and flushed), against
// copying them with each file's SHA-256 taken on the way and each file
// flushed. The program also flushes the copies' folder entries and commits
// each row twice (naming the staged copy, then its place): ours_more=.
#include "batch_bench.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::bench::RunImport("import_large", 20, 10 * 1024 * 1024, 1, 5, 0);
    return 0;
}
