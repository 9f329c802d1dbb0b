/*
 * Reads and writes the database rows behind the search window: its field list, the value
 * suggestions for a column, and the saved conditions in tj. Each read opens a table handle, steps
 * through the rows and closes the handle before it returns, and a handle of 0 means the statement
 * failed. The list readers answer a failure with an empty list, the others with false.
 * DeleteConditions is the one that opens a transaction and lets its caller decide row by row
 * through callbacks.
 */
#include "search/search_store.h"

#include "db/document_database.h"
#include "files/file_list_store.h"
#include "groups/group_store.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace mx {

namespace {

bool isPlainName(const QString& column)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(column).hasMatch();
}

// The two texts of the first row; false when there is none.
bool readTwoTexts(DocumentDatabase& db, const QString& sql, qint64 id, QString* first, QString* second)
{
    const int h = db.OpenTable(sql, {QString::number(id)});
    if (!h)
        return false;
    // Column numbers start at 1. With no row the two outputs keep what they held, and the handle
    // is closed in either case.
    const bool found = !db.IsEOF(h);
    if (found) {
        *first = db.ReadText(h, 1);
        *second = db.ReadText(h, 2);
    }
    db.CloseTable(h);
    return found;
}

}  // namespace

QList<SearchField> ReadSearchFields(DocumentDatabase& db)
{
    QList<SearchField> fields;
    const int h = db.OpenTable(QStringLiteral("select btm,zdm from lbsz where bm='wj' order by bh asc"));
    // The caller cannot tell a failed statement from an empty field list: both give no fields.
    if (!h)
        return fields;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        fields.append({db.ReadText(h, 1), db.ReadText(h, 2)});
    db.CloseTable(h);
    return fields;
}

ListCondition ValueListCondition(const QString& operatorName, bool seesEveryOwner, const QStringList& closedGroups)
{
    return ListCondition::All().leaving(closedGroups).withLimits({operatorName, seesEveryOwner});
}

bool ReadDistinctValuesBeginning(DocumentDatabase& db, const QString& column, const QString& typed, int limit,
                                 QStringList* values, bool* more, const ListCondition& condition)
{
    // Cleared before any check, so that a false answer never leaves values of an earlier call
    // behind.
    values->clear();
    if (more)
        *more = false;
    // A column name cannot be bound as a parameter and is joined into the SQL text below, so
    // anything but letters, digits and underscores is refused here.
    if (!isPlainName(column) || limit < 1)
        return false;
    ListStatement statement = ListWhere(db.Dialect(), condition, true);
    // The " and " needs the where clause that ListWhere puts in statement.sql. One row more than
    // limit is asked for: with limit 50, a 51st row shows that there are others without counting
    // them all.
    statement.sql = QStringLiteral("select distinct ") + column + QStringLiteral(" from wj") + statement.sql
                    + QStringLiteral(" and ") + db.Dialect().Like(column, QStringLiteral("?"), QStringLiteral("'\\'"))
                    + db.Dialect().FirstRows(limit + 1);
    // Parameters are bound by position. The pattern's "?" stands after those of the condition, so
    // its value has to be added last.
    statement.params.push_back(LikeLiteral(typed) + QLatin1Char('%'));
    const int h = db.OpenTable(statement.sql, statement.params);
    if (!h)
        return false;
    // Each text is kept beside its UTF-8 bytes because QString compares UTF-16 units, which puts
    // U+1F600 (stored as D83D DE00) before U+FF01, while the UTF-8 bytes (F0 against EF) put it
    // after.
    std::vector<std::pair<QByteArray, QString>> found;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        QString text = ValueText(db.ReadColByIndex(h, 1));
        QByteArray key = text.toUtf8();
        found.emplace_back(std::move(key), std::move(text));
    }
    db.CloseTable(h);
    // Must be worked out before the resize below drops the extra row.
    if (more)
        *more = int(found.size()) > limit;
    // The database's own order of texts: by their UTF-8 bytes.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (int(found.size()) > limit)
        found.resize(size_t(limit));
    values->reserve(qsizetype(found.size()));
    for (auto& [key, text] : found)
        values->append(std::move(text));
    return true;
}

QString SharedConditionUser()
{
    return QStringLiteral("&公共&");
}

QList<StoredConditionRow> ReadUsableConditions(DocumentDatabase& db, const QString& operatorName)
{
    QList<StoredConditionRow> rows;
    // One "or" over a single table, so no row of tj comes back twice.
    const int h = db.OpenTable(QStringLiteral("select id,mc,syr,cjr from tj where syr=? or syr=? order by id"),
                               {operatorName, SharedConditionUser()});
    if (!h)
        return rows;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        rows.append({db.ReadInt(h, 1), db.ReadText(h, 2), db.ReadText(h, 3), db.ReadText(h, 4)});
    db.CloseTable(h);
    return rows;
}

bool ReadConditionHead(DocumentDatabase& db, qint64 id, QString* syr, QString* mc)
{
    return readTwoTexts(db, QStringLiteral("select syr,mc from tj where id=?"), id, syr, mc);
}

bool ReadConditionTexts(DocumentDatabase& db, qint64 id, QString* nr, QString* sq)
{
    return readTwoTexts(db, QStringLiteral("select nr,sq from tj where id=?"), id, nr, sq);
}

bool InsertCondition(DocumentDatabase& db, const ConditionRecord& record)
{
    return db.ExecuteSql(QStringLiteral("insert into tj(syr,cjr,mc,nr,sq) values (?,?,?,?,?)"),
                         {record.syr, record.cjr, record.mc, record.nr, record.sq});
}

bool UpdateCondition(DocumentDatabase& db, qint64 id, const ConditionRecord& record)
{
    QString syr;
    QString mc;
    // An update that matches no row still succeeds as a statement; this read is what turns an
    // unknown id into false.
    if (!ReadConditionHead(db, id, &syr, &mc))
        return false;
    return db.ExecuteSql(QStringLiteral("update tj set syr=?,cjr=?,mc=?,nr=?,sq=? where id=?"),
                         {record.syr, record.cjr, record.mc, record.nr, record.sq, QString::number(id)});
}

bool DeleteConditions(DocumentDatabase& db, const QList<qint64>& ids, const std::function<bool(int)>& mayDelete,
                      const std::function<void(int)>& deleted)
{
    if (!db.BeginTrans())
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        // A refused row is passed over and does not count as a failure: the answer is true even if
        // every row was refused. Without mayDelete no row is refused.
        if (mayDelete && !mayDelete(i))
            continue;
        if (!db.ExecuteSql(QStringLiteral("delete from tj where id=?"), {QString::number(ids.at(i))})) {
            db.RollbackTrans();
            return false;
        }
        if (deleted)
            deleted(i);
    }
    if (!db.CommitTrans()) {
        db.RollbackTrans();
        return false;
    }
    return true;
}

}  // namespace mx
