#pragma once
// The statements of mx_tool list and of the group checks of its verbs.

#include "db/document_database.h"
#include "files/list_condition.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace mx::cli {

// Every group of the tree by its path as the tree shows it ("人事档案/合同"),
// in node order, with its stored password (empty: unprotected).
struct GroupEntry {
    QString path;
    QString password;
    int node = 0;
};
bool ReadGroupPaths(DocumentDatabase& db, std::vector<GroupEntry>* out);

// The condition of the files of group (and of its sub-groups; every file
// for ""), whose file name (mc) contains filter when it is not empty,
// without the files of the closed groups and of their sub-groups.
ListCondition ToolListCondition(const QString& group, const QString& filter, const QStringList& closedGroups);

// "select scr from wj where id=" + id: who stored the file ("" when none).
QString FileOwner(DocumentDatabase& db, qint64 id);

}  // namespace mx::cli
