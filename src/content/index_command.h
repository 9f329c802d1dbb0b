#pragma once
// mx_tool index <program folder> [--rebuild] [--wait]: the content index of
// an archive brought up to date without the program. The files whose text
// is missing, stale (an older extractor) or whose row is gone are queued
// or dropped, with --rebuild every file is queued again; with --wait the
// queue is indexed here and the command ends when it is empty, else the
// program indexes it in the background.

#include <QString>
#include <QStringList>

#include <functional>

namespace mx {

struct IndexCommandOutput {
    std::function<void(const QString&)> line;      // results, to standard output
    std::function<void(const QString&)> progress;  // to standard error
};

// Exit status: 0 done, 1 failed, 2 usage.
int RunIndexCommand(const QStringList& args, const IndexCommandOutput& out);

}  // namespace mx
