/*
 * Supplies the SQL for a full-text index over nrwb.wb and for nrwbdl, a table where triggers note
 * the ids whose wj row or stored bytes changed.
 */
#include "db/sqlite/sqlite_content_index.h"

#include "db/sqlite/sqlite_contents.h"


namespace mx::sqlite {

// The statements run in list order, since the triggers name tables made before them; wj and wjnr
// must exist already, and mx_bigram must be registered on the connection. A trigger already in the
// file is kept as it is, even if its text here has changed.
QStringList ContentIndexDefinitions()
{
    // nrwbsy reads its text from nrwb, so a delete must hand FTS5 the old wb to remove the right
    // tokens; an update removes the old before adding the new. An id noted twice stays one row
    // with a fresh random n. "is not" also sees changes to or from null.
    return {
        QStringLiteral("create table if not exists nrwb (id integer primary key, bb integer default 0,"
                       " zt integer default 0, yy text default '', wb text default '')"),
        QStringLiteral("create virtual table if not exists nrwbsy using fts5(wb, content='nrwb', content_rowid='id',"
                       " tokenize='mx_bigram', columnsize=0)"),
        QStringLiteral("create table if not exists nrwbdl (id integer primary key, n integer default 0)"),
        QStringLiteral("create trigger if not exists nrwbsy_follow_insert after insert on nrwb begin"
                       " insert into nrwbsy(rowid,wb) values (new.id,new.wb); end"),
        QStringLiteral("create trigger if not exists nrwbsy_follow_delete after delete on nrwb begin"
                       " insert into nrwbsy(nrwbsy,rowid,wb) values ('delete',old.id,old.wb); end"),
        QStringLiteral("create trigger if not exists nrwbsy_follow_update after update of wb on nrwb begin"
                       " insert into nrwbsy(nrwbsy,rowid,wb) values ('delete',old.id,old.wb);"
                       " insert into nrwbsy(rowid,wb) values (new.id,new.wb); end"),
        QStringLiteral("create trigger if not exists nrwbdl_follow_insert after insert on wj begin"
                       " insert or replace into nrwbdl(id,n) values (new.id,random()); end"),
        // "insert or replace" of stored bytes fires the insert trigger.
        QStringLiteral("create trigger if not exists nrwbdl_follow_contents after insert on wjnr begin"
                       " insert or replace into nrwbdl(id,n) values (%1,random()); end")
            .arg(KeyOfStored("new.id")),
        QStringLiteral("create trigger if not exists nrwbdl_follow_outside after update of lj, dxsz on wj"
                       " when new.lj is not old.lj or new.dxsz is not old.dxsz begin"
                       " insert or replace into nrwbdl(id,n) values (new.id,random()); end"),
        QStringLiteral("create trigger if not exists nrwb_follow_delete after delete on wj begin"
                       " delete from nrwb where id=old.id; delete from nrwbdl where id=old.id; end"),
    };
}

}  // namespace mx::sqlite
