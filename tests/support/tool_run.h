#pragma once
// What the tests of mx_tool share: the built program run with arguments and
// standard input, file contents of a pattern, and content prompts that say
// yes to everything.

#include "files/content_service.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace mxtest {

struct ToolRun {
    int code = -1;  // -1 when it did not finish normally
    QString out, err;
    QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs MX_TOOL_EXE with the arguments, the input on its standard input.
ToolRun RunTool(const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The files below a folder (hidden ones too), as sorted paths below it.
QStringList FilesBelow(const QString& root);

// size bytes of a pattern that differs with the seed.
QByteArray PatternBytes(int size, char seed);

class CopyPrompts : public mx::ContentPrompts {
public:
    void Tell(Notice) override {}
    bool Ask(Question) override { return true; }
    bool CopyOutside(const QString& source, const QString& target) override;
};

}  // namespace mxtest
