#pragma once
// The list condition a search gives: the joined fragments of the window,
// the files of protected groups left out, one file per name. No widgets.

#include <QString>
#include <QStringList>

namespace mx {

// The exclusion text x: " and fz not like '%" + path + "%' " for each path
// (taken literally: a "%" or "_" in a group name matches only itself).
QString ProtectedGroupExclusion(const QStringList& protectedPaths);

// The column names of the condition replaced where they stand as names
// (never inside a quoted value): dx by dxsz, scsj and xgsj by their time
// text "format(mid(scsj,1,19),'yyyy-mm-dd-hh:mm:ss')", so the size
// compares bytes and the times compare their text with a yyyy-mm-dd day.
QString ReplaceSearchColumns(const QString& condition);

// " and id in (select min(id) from wj group by mc)": of files named alike
// only the one with the lowest id.
QString OneFilePerNameClause();

struct SearchOptions {
    bool excludeProtected = false;  // 不包含加密分组
    QStringList protectedPaths;     // paths of the protected groups of the main tree
    bool oneFilePerName = false;    // 不显示重名文件
};

// The condition of the search over the fragments (in order; the first
// without a prefix): "where (" + joined + ")" + x, the names replaced,
// then the same-name clause. The joined fragments stand in brackets, so
// that x (and the owner filter the list adds) holds for every "or" part.
// Without fragments: "where " + x without its leading " and", with the
// same-name clause as needed; empty when neither box is ticked.
QString SearchListCondition(const QStringList& fragments, const SearchOptions& options);

}  // namespace mx
