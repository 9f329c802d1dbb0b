// 20 files of 10 MB kept as outside copies, exported with sub-folders,
// against a plain copy of the same files out of a folder.
#include "batch_bench.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::bench::RunExport("export_large", 20, 10 * 1024 * 1024, 1, 3);
    return 0;
}
