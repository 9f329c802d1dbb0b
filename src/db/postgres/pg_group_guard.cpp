// Protected groups on the server: the files of a group whose wjfz.mm is
// not empty stay out of an operator's sight (rows of wj, wjnr, hsz, wjbb,
// and the bytes) until the operator opens the group in the session with
// its password, or holds 权限管理.
//   mx_group_keys   the server's check of each group password (bcrypt by
//                   pgcrypto), keyed by the group's stored form in wjfz.mm:
//                   the form goes with its row through every rewrite and
//                   renumbering of the tree. No operator reads it.
//   pg_temp.mx_opened  the forms of the groups opened in the session,
//                   owned by the archive role (an operator cannot write it).
// A group's path is built from wjfz as the tree builds it (fxmid is the
// row index of the parent, the root's name left out).

#include "db/postgres/pg_policies.h"

namespace mx::postgres {

QStringList GroupGuardStatements(const QString& definer)
{
    QStringList s;
    s << QStringLiteral("create extension if not exists pgcrypto with schema {S}")
      << QStringLiteral("create table if not exists mx_group_keys (mm text primary key, yz text not null)");
    s << QStringLiteral(
             "create or replace function mx_group_paths() returns table (path text, mm text) language sql stable%1 as $f$"
             " with recursive n as (select fxmid, xmmc, mm, row_number() over (order by id) - 1 as node from wjfz),"
             " t as (select node, xmmc::text as path, mm from n where fxmid = 0"
             "  union all select n.node, t.path || '/' || n.xmmc, n.mm from n join t on n.fxmid = t.node)"
             " select path, mm from t $f$")
             .arg(definer);
    // Whether the session opened the group of that stored form.
    s << QStringLiteral(
             "create or replace function mx_group_opened(m text) returns boolean language plpgsql stable%1 as $f$"
             " declare t regclass := to_regclass('pg_temp.mx_opened');"
             " begin"
             "  if t is null or (select relowner from pg_class where oid = t) <> current_user::text::regrole then return false; end if;"
             "  return exists (select from pg_temp.mx_opened o where o.mm = m);"
             " end $f$")
             .arg(definer);
    // The paths (in small letters, as like compares them) of the protected
    // groups the session has not opened; none for an operator with
    // 权限管理 and for a session that is no operator's.
    s << QStringLiteral(
             "create or replace function mx_closed_groups() returns text[] language plpgsql stable%1 as $f$"
             " begin"
             "  if not exists (select from wjfz where mm <> '') or mx_operator_id() is null or mx_holds('{权限管理}') then"
             "   return '{}';"
             "  end if;"
             "  return coalesce((select array_agg(distinct lower(p.path)) from mx_group_paths() p"
             "   where p.mm <> '' and not mx_group_opened(p.mm)), '{}');"
             " end $f$")
             .arg(definer);
    // Whether group path f lies outside the groups c (run as the caller,
    // every name qualified; opaque to the planner, as is the next, so the
    // policies cost a statement's planning no more than a call).
    s << QStringLiteral(
        "create or replace function mx_outside_groups(f text, c text[]) returns boolean language plpgsql immutable as $f$"
        " declare p text; l text := pg_catalog.lower(f);"
        " begin"
        "  foreach p in array c loop"
        "   if l operator(pg_catalog.=) p or pg_catalog.starts_with(l, p operator(pg_catalog.||) '/') then return false; end if;"
        "  end loop;"
        "  return true;"
        " end $f$");
    s << QStringLiteral("create or replace function mx_none_protected() returns boolean language plpgsql stable as $f$"
                        " begin return not exists (select from {S}.wjfz where mm operator(pg_catalog.<>) ''); end $f$");
    // Whether the contents under key k (a file, a binned file, a version:
    // -id) lie outside the closed groups.
    s << QStringLiteral(
             "create or replace function mx_key_open(k bigint) returns boolean language plpgsql stable%1 as $f$"
             " declare c text[] := mx_closed_groups(); f text;"
             " begin"
             "  if c = '{}' then return true; end if;"
             "  if k > 0 then f := coalesce((select fz from wj where id = k), (select fz from hsz where id = k));"
             "  else f := (select fz from wjbb where id = -k); end if;"
             "  return f is not null and mx_outside_groups(f, c);"
             " end $f$")
             .arg(definer);
    // Opens the group at path g with its password for the session. A
    // stored form without the digest's marker is an older plain password.
    s << QStringLiteral(
             "create or replace function mx_open_group(g text, password text) returns boolean language plpgsql%1 as $f$"
             " declare m text; k text;"
             " begin"
             "  select p.mm into m from mx_group_paths() p where p.path = g and p.mm <> '' limit 1;"
             "  if m is null then return true; end if;"
             "  if left(m, 10) = '$argon2id$' then"
             "   k := (select yz from mx_group_keys where mm = m);"
             "   if k is null or crypt(password, k) <> k then perform pg_sleep(0.5); return false; end if;"
             "  elsif password <> m then perform pg_sleep(0.5); return false;"
             "  end if;"
             "  if to_regclass('pg_temp.mx_opened') is null then"
             "   create temp table mx_opened (mm text primary key);"
             "  end if;"
             "  if (select relowner from pg_class where oid = to_regclass('pg_temp.mx_opened'))"
             "   <> current_user::text::regrole then raise exception 'pg_temp.mx_opened is not the archive''s'; end if;"
             "  insert into pg_temp.mx_opened values (m) on conflict do nothing;"
             "  return true;"
             " end $f$")
             .arg(definer);
    // The server's check of a new password of group g, kept under the
    // form the client is about to store in wjfz.mm (in the same
    // transaction). Needs 设置密码; the present password of a protected
    // group unless it is open or the operator holds 权限管理. A form some
    // group has already is refused: a check is never put on another
    // group's password.
    s << QStringLiteral(
             "create or replace function mx_keep_group_key(g text, old text, new text, form text) returns boolean"
             " language plpgsql%1 as $f$"
             " declare m text;"
             " begin"
             "  if mx_operator_id() is not null and not mx_holds('{设置密码}') then"
             "   raise exception 'permission denied to set a group password' using errcode = '42501';"
             "  end if;"
             "  select p.mm into m from mx_group_paths() p where p.path = g limit 1;"
             "  if m is null then return false; end if;"
             "  if m <> '' and mx_operator_id() is not null and not mx_holds('{权限管理}') and not mx_group_opened(m)"
             "   and not mx_open_group(g, old) then return false; end if;"
             "  if new = '' then return true; end if;"
             "  if exists (select from wjfz where mm = form) then return false; end if;"
             "  delete from mx_group_keys k where not exists (select from wjfz w where w.mm = k.mm);"
             "  insert into mx_group_keys values (form, crypt(new, gen_salt('bf'))) on conflict do nothing;"
             "  return found;"
             " end $f$")
             .arg(definer);
    // A protected group that the session has not opened keeps its form and
    // its path (a new path would leave its files outside it, as their rows
    // are not seen to be moved): the tree as it was before the first change
    // of the transaction is noted, and compared at the commit, as the tree
    // is rewritten by deleting and inserting every row. An operator with
    // 权限管理 is not held.
    s << QStringLiteral(
             "create or replace function mx_wjfz_note_tree() returns trigger language plpgsql%1 as $f$"
             " declare cur xid8 := pg_current_xact_id();"
             " begin"
             "  if mx_operator_id() is null or mx_holds('{权限管理}') then return null; end if;"
             "  if to_regclass('pg_temp.mx_tree') is null then"
             "   create temp table mx_tree (x xid8, mm text, path text);"
             "  end if;"
             "  if (select relowner from pg_class where oid = to_regclass('pg_temp.mx_tree')) <> current_user::text::regrole then"
             "   raise exception 'pg_temp.mx_tree is not the archive''s';"
             "  end if;"
             "  if exists (select from pg_temp.mx_tree t where t.x = cur) then return null; end if;"
             "  delete from pg_temp.mx_tree;"
             "  insert into pg_temp.mx_tree values (cur, null, null);"
             "  insert into pg_temp.mx_tree select cur, p.mm, p.path from mx_group_paths() p"
             "   where p.mm <> '' and not mx_group_opened(p.mm);"
             "  return null;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_wjfz_keep_forms() returns trigger language plpgsql%1 as $f$"
             " begin"
             "  if to_regclass('pg_temp.mx_tree') is null"
             "   or (select relowner from pg_class where oid = to_regclass('pg_temp.mx_tree')) <> current_user::text::regrole"
             "  then return null; end if;"
             "  if not exists (select from pg_temp.mx_tree where x = pg_current_xact_id()) then return null; end if;"
             "  if exists (select from pg_temp.mx_tree b where b.x = pg_current_xact_id() and b.mm is not null"
             "   and not exists (select from mx_group_paths() p where p.mm = b.mm and p.path = b.path)) then"
             "   raise exception 'permission denied to change a closed protected group' using errcode = '42501';"
             "  end if;"
             "  delete from pg_temp.mx_tree;"
             "  return null;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral("drop trigger if exists wjfz_note_tree on wjfz")
      << QStringLiteral("create trigger wjfz_note_tree before insert or update or delete on wjfz"
                        " for each statement execute function mx_wjfz_note_tree()")
      << QStringLiteral("drop trigger if exists wjfz_keep_forms on wjfz")
      << QStringLiteral("create constraint trigger wjfz_keep_forms after insert or update or delete on wjfz"
                        " deferrable initially deferred for each row execute function mx_wjfz_keep_forms()");
    return s;
}

QString OutsideClosedGroups(const QString& groupColumn)
{
    // The first test spares every statement the rest while no group is
    // protected.
    return QStringLiteral("(select mx_none_protected()) or mx_outside_groups(%1, (select mx_closed_groups()))")
        .arg(groupColumn);
}

}  // namespace mx::postgres
