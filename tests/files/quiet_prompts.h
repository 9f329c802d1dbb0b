#pragma once
// Content prompts that answer every question with Yes, tell nothing and copy
// outside copies plainly, for tests of the content routines without windows;
// and the bytes of a file as a test compares them.

#include "files/content_service.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace contenttest {

class QuietPrompts : public mx::ContentPrompts {
public:
    void Tell(Notice) override {}
    bool Ask(Question) override { return true; }
    bool CopyOutside(const QString& source, const QString& target) override { return QFile::copy(source, target); }
};

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace contenttest
