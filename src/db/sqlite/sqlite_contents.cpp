#include "db/sqlite/sqlite_contents.h"


namespace mx::sqlite {

namespace {

constexpr QLatin1String kRows("wj");
constexpr QLatin1String kColumn("wj");

using Shape = ContentsStatement::Shape;

// The row, then its contents under the id it was given.
std::vector<ContentsStep> MapInsertValues(const ContentsStatement& s)
{
    return {s.rowInsert(),
            ContentsStep{QLatin1String("insert into wjnr(id,wj) values (last_insert_rowid(),") + s.text(s.value)
                             + QLatin1Char(')'),
                         s.params(s.value)}};
}

// The selected rows are set down in a temporary table first, so that each
// new row's contents can follow it in the same order.
std::vector<ContentsStep> MapInsertSelect(const ContentsStatement& s)
{
    ContentsStep copy{QStringLiteral("create temp table mx_copy as select "), {}};
    QString names;
    for (size_t c = 0; c < s.values.size(); ++c) {
        copy.sql += (c ? QLatin1String(",") : QLatin1String("")) + s.text(s.values[c]) + QStringLiteral(" as c%1").arg(c);
        if (c != s.contents)
            names += (names.isEmpty() ? QLatin1String("") : QLatin1String(",")) + QStringLiteral("c%1").arg(c);
    }
    copy.params = s.params({s.values.front().from, s.source.to});
    copy.sql += QLatin1Char(' ') + WithContentsJoined(s.t, s.source.from, s.source.to);
    ContentsStep rows{s.insertHead() + s.otherParts(s.columns) + QLatin1String(") select ") + names
                          + QLatin1String(" from temp.mx_copy order by rowid"),
                      {}};
    ContentsStep contents{QStringLiteral("insert into wjnr(id,wj) select (select max(id) from wj)-(select count(*) from "
                                         "temp.mx_copy)+rowid,c%1 from temp.mx_copy")
                              .arg(s.contents),
                          {}};
    return {ContentsStep{QStringLiteral("drop table if exists temp.mx_copy"), {}}, copy, rows, contents,
            ContentsStep{QStringLiteral("drop table temp.mx_copy"), {}}};
}

// The contents first: the condition may name a column the update changes.
std::vector<ContentsStep> MapUpdate(const ContentsStatement& s)
{
    ContentsStep contents{QLatin1String("insert or replace into wjnr(id,wj) select id,") + s.text(s.value)
                              + QLatin1String(" from wj ") + s.text(s.where),
                          s.params(s.value)};
    sqlite::AppendParams(s.ordinal, s.where, &contents.params);
    if (!s.hasRowUpdate())
        return {contents};
    return {contents, s.rowUpdate()};
}

}  // namespace

std::vector<ContentsStep> MapContents(const QString& sql, int paramCount)
{
    const ContentsStatement s(sql);
    switch (s.shape) {
    case Shape::InsertValues:
        return MapInsertValues(s);
    case Shape::InsertSelect:
        return MapInsertSelect(s);
    case Shape::Update:
        return MapUpdate(s);
    case Shape::Query:
        return {ContentsStep{WithContentsJoined(s.t, 0, s.t.size()), AllParams(paramCount)}};
    case Shape::Delete:
    case Shape::None:
        break;
    }
    return {AsWritten(sql, paramCount)};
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
