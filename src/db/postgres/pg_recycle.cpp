// The recycle bin's and the versions' tables on PostgreSQL
// (db/recycle_tables.h), and the keys of wjnr and wjzy they keep their
// contents under.

#include "db/postgres/pg_backend.h"
#include "db/postgres/pg_contents.h"
#include "db/recycle_tables.h"

#include <libpq-fe.h>

namespace mx::postgres {

QStringList RecycleDefinitions()
{
    QStringList statements = RecycleTables("bigint", "bigserial primary key");
    // The contents and digests no longer go with their row by a foreign
    // key: a row moved into the bin keeps them, and a version keeps them
    // under a key of its own.
    statements
        << QStringLiteral("alter table wjnr drop constraint if exists wjnr_id_fkey")
        << QStringLiteral("alter table wjzy drop constraint if exists wjzy_id_fkey")
        << QStringLiteral("create or replace function mx_wj_follow_delete() returns trigger language plpgsql as $f$"
                          " begin if not exists (select 1 from hsz where id=old.id) then"
                          " delete from wjnr where id=old.id; delete from wjzy where id=old.id; end if;"
                          " return null; end $f$")
        << QStringLiteral("drop trigger if exists wj_follow_delete on wj")
        << QStringLiteral("create trigger wj_follow_delete after delete on wj for each row"
                          " execute function mx_wj_follow_delete()");
    return statements;
}

bool PostgresBackend::MoveContents(qint64 from, qint64 to, QString* error)
{
    if (!contentsApart_) {
        *error = QStringLiteral("this database keeps no contents apart");
        return false;
    }
    const QByteArray a = QByteArray::number(from);
    const QByteArray b = QByteArray::number(to);
    const char* values[] = {a.constData(), b.constData()};
    return Done(execParams("update wjnr set id=$2::bigint where id=$1::bigint", 2, nullptr, values, nullptr, nullptr),
                conn_, error);
}

bool PostgresBackend::DropContents(qint64 id, QString* error)
{
    if (!contentsApart_) {
        *error = QStringLiteral("this database keeps no contents apart");
        return false;
    }
    const QByteArray a = QByteArray::number(id);
    const char* values[] = {a.constData()};
    return Done(execParams("delete from wjnr where id=$1::bigint", 1, nullptr, values, nullptr, nullptr), conn_, error)
           && Done(execParams("delete from wjzy where id=$1::bigint", 1, nullptr, values, nullptr, nullptr), conn_,
                   error);
}

}  // namespace mx::postgres
