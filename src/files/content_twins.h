#pragma once
// Files stored twice: a new file whose contents' digest (wjzy) equals a
// stored file's is asked about before it is stored, and the sets of files
// with the same contents are listed for the operator to open or delete.
// Like the name question the lookup looks over every file; what the
// operator is told of a file is limited by what he may see. No widgets.

#include "files/file_store.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

class DocumentDatabase;

// One stored file as the question and the list name it.
struct ContentTwin {
    qint64 id = 0;
    QString bh, mc, lx, fz, dx, scr;
};

// What the operator may be told of another file: his own name, whether he
// holds "全局参数" (else only his own files are named), and the protected
// groups that stay closed (their files and their sub-groups' never are).
struct TwinViewer {
    QString operatorName;
    bool seesEveryOwner = false;
    QStringList closedGroups;
};

// Whether the viewer may see the file (its number, name and group).
bool MayShowTwin(const TwinViewer& viewer, const ContentTwin& twin);

// The stored file of the lowest number whose digest is digest (bound, never
// pasted); false when there is none or the digest is empty.
bool FindContentTwin(DocumentDatabase& db, const QString& digest, ContentTwin* found);

// "内容与已存文件 <bh> <name>（<fz>）相同，是否继续?", or without naming the file
// when the viewer may not see it: "内容与已存文件相同，是否继续?".
QString SameContentsText(const ContentTwin& twin, bool named);

// The digest of placed contents, taken once: the staged outside copy's from
// the staging pass, else the source's (which goes into the row next, read
// again from the page cache). Empty when the source cannot be read.
QString DigestOfPlaced(const StoredContents& contents);

// The sets of files (two or more each) with the same contents that the
// viewer may see, each ordered by number, the sets by their first number.
// False when the rows cannot be read.
bool ReadContentTwinSets(DocumentDatabase& db, const TwinViewer& viewer, QList<QList<ContentTwin>>* sets);

}  // namespace mx
