#include "db/sqlite/sqlite_contents.h"

#include "db/sqlite/sqlite_tokens.h"

namespace mx::sqlite {

namespace {

constexpr QLatin1String kRows("wj");
constexpr QLatin1String kColumn("wj");

// The text of [from, to) with the contents joined to every "from wj" (and
// "join wj"), after the table's alias when it has one.
QString WithContentsJoined(const Tokens& t, int from, int to)
{
    QString out;
    int copied = from < t.size() ? t.list[size_t(from)].start : int(t.sql.size());
    const int end = to >= t.size() ? int(t.sql.size()) : t.list[size_t(to)].start;
    for (int i = from; i < to; ++i) {
        if (!t.is(i, kRows) || !(t.is(i - 1, QLatin1String("from")) || t.is(i - 1, QLatin1String("join"))))
            continue;
        int last = i;
        if (t.is(last + 1, QLatin1String("as")) && last + 2 < to)
            last += 2;
        else if (last + 1 < to && t.list[size_t(last + 1)].kind == Token::Word && !IsClauseWord(t, last + 1))
            last += 1;
        const int at = t.list[size_t(last)].end;
        out += QStringView(t.sql).mid(copied, at - copied);
        out += QLatin1String(" left join wjnr using(id)");
        copied = at;
    }
    out += QStringView(t.sql).mid(copied, end - copied);
    return out;
}

std::vector<ContentsStep> Unchanged(const QString& sql, int paramCount)
{
    ContentsStep step{sql, {}};
    for (int k = 0; k < paramCount; ++k)
        step.params.push_back(k);
    return {step};
}

// "insert into wj(..., wj, ...) values (..., X, ...)" and the select form.
std::vector<ContentsStep> MapInsert(const Tokens& t, const std::vector<int>& ordinal, int into, int paramCount)
{
    const int open = into + 2;
    if (!t.is(into + 1, kRows) || !t.punct(open, '('))
        return Unchanged(t.sql, paramCount);
    const int afterColumns = t.afterClose(open);
    const std::vector<Range> columns = SplitAtCommas(t, open + 1, afterColumns - 1, t.list[size_t(open)].depth + 1);
    size_t k = columns.size();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].to == columns[c].from + 1 && t.is(columns[c].from, kColumn))
            k = c;
    }
    if (k == columns.size())
        return {ContentsStep{WithContentsJoined(t, 0, t.size()), Unchanged(t.sql, paramCount).front().params}};
    const QString otherColumns = Joined(t, columns, k);

    if (t.is(afterColumns, QLatin1String("values")) && t.punct(afterColumns + 1, '(')) {
        const int valuesOpen = afterColumns + 1;
        const int afterValues = t.afterClose(valuesOpen);
        const std::vector<Range> values =
            SplitAtCommas(t, valuesOpen + 1, afterValues - 1, t.list[size_t(valuesOpen)].depth + 1);
        // One row of values and nothing after it; anything else is left to fail.
        if (values.size() != columns.size() || (afterValues < t.size() && !t.punct(afterValues, ';')))
            return Unchanged(t.sql, paramCount);
        ContentsStep row;
        if (otherColumns.isEmpty()) {
            row.sql = t.span(0, into + 2) + QLatin1String(" default values");
        } else {
            row.sql = t.span(0, open + 1) + otherColumns + QLatin1String(") values (") + Joined(t, values, k)
                      + QLatin1Char(')');
            for (size_t v = 0; v < values.size(); ++v) {
                if (v != k)
                    AppendParams(ordinal, values[v], &row.params);
            }
        }
        ContentsStep contents;
        contents.sql = QLatin1String("insert into wjnr(id,wj) values (last_insert_rowid(),")
                       + t.span(values[k].from, values[k].to) + QLatin1Char(')');
        AppendParams(ordinal, values[k], &contents.params);
        return {row, contents};
    }

    if (!t.is(afterColumns, QLatin1String("select")))
        return Unchanged(t.sql, paramCount);
    // The selected rows are set down in a temporary table first, so that each
    // new row's contents can follow it in the same order.
    const int select = afterColumns;
    const int depth = t.list[size_t(select)].depth;
    int from = select + 1;
    while (from < t.size() && !(t.is(from, QLatin1String("from")) && t.list[size_t(from)].depth == depth))
        ++from;
    const std::vector<Range> picked = SplitAtCommas(t, select + 1, from, depth);
    if (picked.size() != columns.size() || otherColumns.isEmpty())
        return Unchanged(t.sql, paramCount);
    ContentsStep copy;
    copy.sql = QStringLiteral("create temp table mx_copy as select ");
    QString names;
    for (size_t c = 0; c < picked.size(); ++c) {
        copy.sql += (c ? QLatin1String(",") : QLatin1String("")) + t.span(picked[c].from, picked[c].to)
                    + QStringLiteral(" as c%1").arg(c);
        if (c != k)
            names += (names.isEmpty() ? QLatin1String("") : QLatin1String(",")) + QStringLiteral("c%1").arg(c);
        AppendParams(ordinal, picked[c], &copy.params);
    }
    copy.sql += QLatin1Char(' ') + WithContentsJoined(t, from, t.size());
    AppendParams(ordinal, {from, t.size()}, &copy.params);
    ContentsStep rows{t.span(0, open + 1) + otherColumns + QLatin1String(") select ") + names
                          + QLatin1String(" from temp.mx_copy order by rowid"),
                      {}};
    ContentsStep contents{QStringLiteral("insert into wjnr(id,wj) select (select max(id) from wj)-(select count(*) from "
                                         "temp.mx_copy)+rowid,c%1 from temp.mx_copy")
                              .arg(k),
                          {}};
    return {ContentsStep{QStringLiteral("drop table if exists temp.mx_copy"), {}}, copy, rows, contents,
            ContentsStep{QStringLiteral("drop table temp.mx_copy"), {}}};
}

// "update wj set ..., wj=X, ... where C".
std::vector<ContentsStep> MapUpdate(const Tokens& t, const std::vector<int>& ordinal, int table, int paramCount)
{
    const int set = table + 1;
    if (!t.is(table, kRows) || !t.is(set, QLatin1String("set")))
        return Unchanged(t.sql, paramCount);
    int where = set + 1;
    while (where < t.size() && !(t.is(where, QLatin1String("where")) && t.list[size_t(where)].depth == 0))
        ++where;
    const std::vector<Range> assignments = SplitAtCommas(t, set + 1, where, 0);
    size_t k = assignments.size();
    for (size_t a = 0; a < assignments.size(); ++a) {
        if (t.is(assignments[a].from, kColumn) && t.punct(assignments[a].from + 1, '='))
            k = a;
    }
    if (k == assignments.size())
        return Unchanged(t.sql, paramCount);
    const Range value{assignments[k].from + 2, assignments[k].to};
    const Range condition{where, t.size()};
    const QString whereText = t.span(condition.from, condition.to);
    // The contents first: the condition may name a column the update changes.
    ContentsStep contents{QLatin1String("insert or replace into wjnr(id,wj) select id,") + t.span(value.from, value.to)
                              + QLatin1String(" from wj ") + whereText,
                          {}};
    AppendParams(ordinal, value, &contents.params);
    AppendParams(ordinal, condition, &contents.params);
    std::vector<ContentsStep> steps{contents};
    if (assignments.size() > 1) {
        ContentsStep rows{t.span(0, set + 1) + QLatin1Char(' ') + Joined(t, assignments, k) + QLatin1Char(' ') + whereText,
                          {}};
        for (size_t a = 0; a < assignments.size(); ++a) {
            if (a != k)
                AppendParams(ordinal, assignments[a], &rows.params);
        }
        AppendParams(ordinal, condition, &rows.params);
        steps.push_back(rows);
    }
    return steps;
}

}  // namespace

std::vector<ContentsStep> MapContents(const QString& sql, int paramCount)
{
    const Tokens t(sql);
    if (t.size() == 0 || !NamesColumn(t, kColumn))
        return Unchanged(sql, paramCount);
    const std::vector<int> ordinal = ParamOrdinals(t);
    if (t.is(0, QLatin1String("insert")) || t.is(0, QLatin1String("replace"))) {
        for (int i = 1; i < t.size() && i < 5; ++i) {
            if (t.is(i, QLatin1String("into")))
                return MapInsert(t, ordinal, i, paramCount);
        }
        return Unchanged(sql, paramCount);
    }
    if (t.is(0, QLatin1String("update")))
        return MapUpdate(t, ordinal, t.is(1, QLatin1String("or")) ? 3 : 1, paramCount);
    if (t.is(0, QLatin1String("select")) || t.is(0, QLatin1String("with")))
        return {ContentsStep{WithContentsJoined(t, 0, t.size()), Unchanged(sql, paramCount).front().params}};
    return Unchanged(sql, paramCount);
}

BlobTarget ContentsBlobTarget(const QString& table, const QString& column)
{
    if (table.compare(kRows, Qt::CaseInsensitive) == 0 && column.compare(kColumn, Qt::CaseInsensitive) == 0)
        return {QStringLiteral("wjnr"), QStringLiteral("wj")};
    return {table, column};
}

QStringList ContentsDefinitions()
{
    return {
        QStringLiteral("create table wjnr (id integer primary key, wj blob)"),
        QStringLiteral("create trigger wjnr_follow_delete after delete on wj begin"
                       " delete from wjnr where id=old.id; end"),
    };
}

QStringList DigestDefinitions()
{
    return {
        QStringLiteral("create table if not exists wjzy (id integer primary key, zy text default '')"),
        QStringLiteral("create trigger if not exists wjzy_follow_delete after delete on wj begin"
                       " delete from wjzy where id=old.id; end"),
        // "insert or replace" of an update fires the insert trigger.
        QStringLiteral("create trigger if not exists wjzy_follow_contents after insert on wjnr begin"
                       " delete from wjzy where id=new.id; end"),
    };
}

namespace {

bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

// Copies the bytes of wj.wj of the row into wjnr.wj (already of their size).
bool CopyContents(sqlite3* db, sqlite3_int64 id, QByteArray* buffer)
{
    sqlite3_blob* from = nullptr;
    sqlite3_blob* to = nullptr;
    bool ok = sqlite3_blob_open(db, "main", "wj", "wj", id, 0, &from) == SQLITE_OK
              && sqlite3_blob_open(db, "main", "wjnr", "wj", id, 1, &to) == SQLITE_OK;
    const int size = ok ? sqlite3_blob_bytes(from) : 0;
    for (int offset = 0; ok && offset < size;) {
        const int n = qMin(size - offset, int(buffer->size()));
        ok = sqlite3_blob_read(from, buffer->data(), n, offset) == SQLITE_OK
             && sqlite3_blob_write(to, buffer->constData(), n, offset) == SQLITE_OK;
        offset += n;
    }
    sqlite3_blob_close(from);
    return sqlite3_blob_close(to) == SQLITE_OK && ok;
}

}  // namespace

bool AddMissingDigests(sqlite3* db, QString* error)
{
    sqlite3_stmt* probe = nullptr;
    const bool apart = sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name='wjnr'", -1, &probe,
                                          nullptr)
                           == SQLITE_OK
                       && sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    for (const QString& sql : DigestDefinitions()) {
        if ((apart || !sql.contains(QLatin1String(" on wjnr "))) && !Exec(db, sql, error))
            return false;
    }
    return true;
}

bool MoveContentsOutOfRows(sqlite3* db, QString* error)
{
    for (const QString& sql : ContentsDefinitions()) {
        if (!Exec(db, sql, error))
            return false;
    }
    // Empty and NULL contents (and any value that is no byte set) are copied
    // at once; typeof and length read no contents.
    if (!Exec(db,
              QStringLiteral("insert into wjnr(id,wj) select id,wj from wj where typeof(wj)<>'blob' or length(wj)=0"),
              error))
        return false;
    // Each row's bytes leave the row once copied, so the pages they free take
    // the next row's copy and the file grows by about one file, not by all.
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt* rows = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select id from wj where typeof(wj)='blob' and length(wj)>0", -1, &rows, nullptr)
              == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(rows, 0));
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(rows);
    sqlite3_stmt* size = nullptr;
    sqlite3_stmt* clear = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db, "insert into wjnr(id,wj) select id,zeroblob(length(wj)) from wj where id=?", -1,
                               &size, nullptr)
                == SQLITE_OK
         && sqlite3_prepare_v2(db, "update wj set wj=null where id=?", -1, &clear, nullptr) == SQLITE_OK;
    auto run = [](sqlite3_stmt* stmt, sqlite3_int64 id) {
        return sqlite3_bind_int64(stmt, 1, id) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE
               && sqlite3_reset(stmt) == SQLITE_OK;
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (size_t k = 0; ok && k < ids.size(); ++k)
        ok = run(size, ids[k]) && CopyContents(db, ids[k], &buffer) && run(clear, ids[k]);
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(size);
    sqlite3_finalize(clear);
    return ok && Exec(db, QStringLiteral("alter table wj drop column wj"), error);
}

}  // namespace mx::sqlite
