#pragma once
// The condition of the quick filter: the chosen field contains the text,
// and, for an operator who may not set passwords, the files of every
// protected group and of its sub-groups are left out. No widgets.

#include <QString>
#include <QStringList>

namespace mx {

// " where " + field + " like '%" + text + "%'" (the text's single quotes
// doubled), then " and " + GroupAndSubGroupsLeftOut(path) + " " for each
// excluded group path: neither its files nor those of its sub-groups.
// The field kContentFieldColumn gives " where " + ContentMatchCondition(text)
// instead (every file for an empty text).
QString QuickFilterCondition(const QString& field, const QString& text, const QStringList& excludedPaths);

}  // namespace mx
