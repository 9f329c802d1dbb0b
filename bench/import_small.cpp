// 2,000 files of 10 KB with Chinese names through the import run (one
// transaction per file), against copying them with each file flushed to
// disk; and again into an archive that already holds 100,000 files.
#include "batch_bench.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::bench::RunImport("import_small", 2000, 10 * 1024, 1, 3, 100000);
    return 0;
}
