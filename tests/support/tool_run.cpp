/*
 * Runs the tool as a separate process and supplies the file listings and contents its tests
 * compare.
 */
#include "tool_run.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace mxtest {

ToolRun RunTool(const QStringList& args, const QByteArray& input, const QProcessEnvironment& env)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(qEnvironmentVariable("MX_TOOL_EXE"), args);
    tool.write(input);
    // Without this a tool reading to the end of its input would wait until the timeout.
    tool.closeWriteChannel();
    ToolRun run;
    // The result then keeps code -1 and empty output.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

QStringList FilesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The cut removes root and one slash: below "/t/a", "/t/a/b/c" becomes "b/c". So root is given
    // without a trailing slash.
    while (it.hasNext())
        out.append(it.next().mid(root.size() + 1));
    out.sort();
    return out;
}

QByteArray PatternBytes(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // i * 13 alone repeats every 256 bytes; the shift term breaks that. With seed 0, byte 0 is 0
    // and byte 256 is 2.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 13 + (i >> 7));
    return bytes;
}

bool CopyPrompts::CopyOutside(const QString& source, const QString& target)
{
    // QFile::copy does not overwrite: an existing target gives false.
    return QFile::copy(source, target);
}

}  // namespace mxtest
