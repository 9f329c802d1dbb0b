/*
 * Finds stored files with equal contents by joining wj to the digests in wjzy. Both queries begin
 * with the same select list, which readTwin turns into a ContentTwin by column position.
 * FindContentTwin applies no viewer limit, so deciding whether its result may be named is left to
 * the caller, while ReadContentTwinSets filters its rows through MayShowTwin.
 */
#include "files/content_twins.h"

#include "db/document_database.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"

#include <algorithm>

namespace mx {

namespace {

// The added slash keeps siblings apart: for group "A", "A" and "A/B" are inside but "AB" is not.
bool insideGroup(const QString& fz, const QString& group)
{
    return fz == group || fz.startsWith(group + QLatin1Char('/'));
}

// Column numbers start at 1 and follow kTwinFields, so a changed order there must be matched here
// and in the later read of column 8.
ContentTwin readTwin(DocumentDatabase& db, int h)
{
    ContentTwin t;
    t.id = db.ReadInt(h, 1);
    t.bh = db.ReadText(h, 2);
    t.mc = db.ReadText(h, 3);
    t.lx = db.ReadText(h, 4);
    t.fz = db.ReadText(h, 5);
    t.dx = db.ReadText(h, 6);
    t.scr = db.ReadText(h, 7);
    return t;
}

const QString kTwinFields = QStringLiteral("select wj.id,wj.bh,wj.mc,wj.lx,wj.fz,wj.dx,wj.scr");

}  // namespace

bool MayShowTwin(const TwinViewer& viewer, const ContentTwin& twin)
{
    for (const QString& closed : viewer.closedGroups) {
        if (insideGroup(twin.fz, closed))
            return false;
    }
    return viewer.seesEveryOwner || twin.scr == viewer.operatorName;
}

bool FindContentTwin(DocumentDatabase& db, const QString& digest, ContentTwin* found)
{
    if (digest.isEmpty())
        return false;
    const int h = db.OpenTable(kTwinFields + QStringLiteral(" from wj join wjzy on wjzy.id=wj.id where wjzy.zy=?"
                                                            " order by wj.bh, wj.id"),
                               {digest.toLower()});
    if (!h)
        return false;
    db.MoveFirst(h);
    const bool there = !db.IsEOF(h);
    if (there && found)
        *found = readTwin(db, h);
    db.CloseTable(h);
    return there;
}

QString SameContentsText(const ContentTwin& twin, bool named)
{
    if (!named)
        return QStringLiteral("内容与已存文件相同，是否继续?");
    return QStringLiteral("内容与已存文件 ") + twin.bh + QLatin1Char(' ') + StoredFileName(twin.mc, twin.lx)
           + QStringLiteral("（") + twin.fz + QStringLiteral("）相同，是否继续?");
}

QString DigestOfPlaced(const StoredContents& contents)
{
    if (!contents.digest.isEmpty())
        return contents.digest;
    return FileDigest(contents.lj.isEmpty() ? contents.sourcePath : contents.lj);
}

bool ReadContentTwinSets(DocumentDatabase& db, const TwinViewer& viewer, QList<QList<ContentTwin>>* sets)
{
    // The inner count covers files of every owner, so a digest can pass it and still have fewer
    // than two rows this viewer may see.
    QString sql = kTwinFields
                  + QStringLiteral(",wjzy.zy from wj join wjzy on wjzy.id=wj.id where wjzy.zy in"
                                   " (select zy from wjzy group by zy having count(*)>1)");
    std::vector<SqlParam> params;
    if (!viewer.seesEveryOwner) {
        sql += QStringLiteral(" and wj.scr=?");
        params.push_back(viewer.operatorName);
    }
    sql += QStringLiteral(" order by wjzy.zy, wj.bh, wj.id");
    const int h = db.OpenTable(sql, params);
    if (!h)
        return false;
    sets->clear();
    QList<ContentTwin> current;
    QString currentDigest;
    // Of three equal files with two in closed groups, one remains, and it is dropped here.
    auto close = [&] {
        if (current.size() > 1)
            sets->append(current);
        current.clear();
    };
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        const ContentTwin twin = readTwin(db, h);
        const QString digest = db.ReadText(h, 8);
        // Relies on the rows being ordered by digest first.
        if (digest != currentDigest) {
            close();
            currentDigest = digest;
        }
        if (MayShowTwin(viewer, twin))
            current.append(twin);
    }
    // No further digest follows the last set to close it.
    close();
    db.CloseTable(h);
    // first() is valid because close appends no empty set.
    std::sort(sets->begin(), sets->end(),
              [](const QList<ContentTwin>& a, const QList<ContentTwin>& b) { return a.first().bh < b.first().bh; });
    return true;
}

}  // namespace mx
