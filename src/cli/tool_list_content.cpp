/*
 * Turns a content search into a condition text and a table of snippets keyed by row id, which the
 * list looks up while printing.
 */
#include "cli/tool_list_content.h"

#include "cli/tool_session.h"
#include "content/content_index_store.h"
#include "db/content_match.h"

namespace mx::cli {

bool ReadContentColumn(DocumentDatabase& db, const QString& term, const QString& operatorName, bool seeAll,
                       const QStringList& closedGroups, ContentColumn* out)
{
    if (!HasContentIndex(db)) {
        PrintProblem("此档案没有内容索引", "this archive keeps no content index");
        return false;
    }
    // Starts below zero so that a failed search can be told from one without hits: still negative
    // means failure, 0 with no hits is a valid result.
    qint64 total = -1;
    const std::vector<ContentHit> hits = FindFilesByContent(db, term, operatorName, seeAll, closedGroups, 0, &total);
    if (total < 0) {
        PrintProblem("内容索引无法读取", "the content index cannot be read", db.LastError());
        return false;
    }
    out->condition = QStringLiteral(" and ") + ContentMatchCondition(term) + QLatin1Char(' ');
    out->snippets.clear();
    for (const ContentHit& hit : hits)
        out->snippets.insert(hit.id, hit.snippet);
    return true;
}

}  // namespace mx::cli
