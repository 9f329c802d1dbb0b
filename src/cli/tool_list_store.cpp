/*
 * Turns the stored group rows into full paths and builds the file condition from them, so callers
 * compare groups by path. The owner lookup is a separate query by file id.
 */
#include "cli/tool_list_store.h"

#include "files/list_condition.h"
#include "groups/group_store.h"

namespace mx::cli {

bool ReadGroupPaths(DocumentDatabase& db, std::vector<GroupEntry>* out)
{
    std::vector<GroupRow> rows;
    if (!ReadGroupRows(db, QStringLiteral("wjfz"), &rows))
        return false;
    out->clear();
    std::vector<QString> paths(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int parent = rows[i].parent;
        // A parent must stand earlier in the table, as its path is then already built. With "A" at
        // 1 under the root, a row "B" with parent 1 becomes "A/B". A negative parent is listed
        // with path "", a forward one is not listed.
        if (parent < 0 || size_t(parent) >= i) {
            paths[i].clear();  // the root (or a row whose parent is not before it)
            if (parent >= 0)
                continue;
        } else {
            paths[i] = paths[size_t(parent)].isEmpty() ? rows[i].text : paths[size_t(parent)] + QLatin1Char('/') + rows[i].text;
        }
        out->push_back({paths[i], rows[i].password, int(i)});
    }
    return true;
}

ListCondition ToolListCondition(const QString& group, const QString& filter, const QStringList& closedGroups)
{
    const ListCondition files =
        filter.isEmpty() ? ListCondition::All() : ListCondition::QuickFilter(QStringLiteral("mc"), filter);
    return files.within(group).leaving(closedGroups);
}

QString FileOwner(DocumentDatabase& db, qint64 id)
{
    const int h = db.OpenTable(QStringLiteral("select scr from wj where id=?"), {QString::number(id)});
    if (!h)
        return {};
    db.MoveFirst(h);
    const QString owner = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
    db.CloseTable(h);
    return owner;
}

}  // namespace mx::cli
