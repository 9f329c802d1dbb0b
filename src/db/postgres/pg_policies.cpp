#include "db/postgres/pg_policies.h"

namespace mx::postgres {

const std::vector<GuardedTable>& GuardedTables()
{
    static const std::vector<GuardedTable> tables = {
        {"wj", TableGuard::Files, false},      {"wjnr", TableGuard::Contents, false},
        {"wjzy", TableGuard::Shared, false},   {"wjfz", TableGuard::Groups, false},
        {"czygl", TableGuard::Operators, false}, {"rz", TableGuard::Log, false},
        {"lbsz", TableGuard::Shared, true},    {"xx", TableGuard::Shared, true},
        {"zdbh", TableGuard::Shared, true},    {"zcbj", TableGuard::Shared, true},
        {"tj", TableGuard::Shared, false},     {"mmcw", TableGuard::Attempts, true},
        {"hsz", TableGuard::Bin, false},       {"wjbb", TableGuard::Versions, false},
        {"mx_group_keys", TableGuard::Secret, false},
        // The content index: every workstation indexes in the background;
        // a closed group's texts stay as hidden as its files' bytes.
        {"nrwb", TableGuard::Texts, false},    {"nrwbsy", TableGuard::Texts, false},
        {"nrwbdl", TableGuard::Shared, false},
    };
    return tables;
}

const std::vector<PolicyName>& PolicyNames()
{
    static const std::vector<PolicyName> names = {
        {"wj", "wj_list"},          {"wj", "wj_add"},           {"wj", "wj_change"},       {"wj", "wj_remove"},
        {"wjnr", "wjnr_list"},      {"wjnr", "wjnr_add"},       {"wjnr", "wjnr_change"},   {"wjnr", "wjnr_remove"},
        {"wjfz", "wjfz_list"},      {"wjfz", "wjfz_add"},       {"wjfz", "wjfz_change"},   {"wjfz", "wjfz_remove"},
        {"czygl", "czygl_read"},    {"czygl", "czygl_add"},     {"czygl", "czygl_change"}, {"czygl", "czygl_remove"},
        {"czygl", "czygl_names"},   {"rz", "rz_read"},          {"rz", "rz_write"},        {"rz", "rz_remove"},
        {"hsz", "hsz_list"},        {"hsz", "hsz_add"},         {"hsz", "hsz_change"},     {"hsz", "hsz_remove"},
        {"wjbb", "wjbb_list"},      {"wjbb", "wjbb_add"},       {"wjbb", "wjbb_change"},   {"wjbb", "wjbb_remove"},
        {"nrwb", "nrwb_list"},      {"nrwb", "nrwb_add"},       {"nrwb", "nrwb_change"},   {"nrwb", "nrwb_remove"},
        {"nrwbsy", "nrwbsy_list"},  {"nrwbsy", "nrwbsy_add"},   {"nrwbsy", "nrwbsy_change"}, {"nrwbsy", "nrwbsy_remove"},
    };
    return names;
}

const std::vector<PolicyName>& TriggerNames()
{
    static const std::vector<PolicyName> names = {
        {"rz", "rz_audit"},       {"rz", "rz_removal_logged"}, {"wj", "wj_guard"},
        {"czygl", "czygl_guard"}, {"czygl", "czygl_roles"},    {"hsz", "hsz_remove_guard"},
        {"wjbb", "wjbb_remove_guard"}, {"wjfz", "wjfz_keep_forms"},
        {"wjfz", "wjfz_note_tree"},
    };
    return names;
}

QStringList DefinerFunctions()
{
    return {QStringLiteral("mx_operator_id"),       QStringLiteral("mx_holds"),
            QStringLiteral("mx_operator_name"),     QStringLiteral("mx_sync_operator_role"),
            QStringLiteral("mx_czygl_roles"),       QStringLiteral("mx_set_operator_password"),
            QStringLiteral("mx_rz_audit"),          QStringLiteral("mx_rz_removal_logged"),
            QStringLiteral("mx_remove_guard"),      QStringLiteral("mx_restores"),
            QStringLiteral("mx_group_paths"),
            QStringLiteral("mx_group_opened"),      QStringLiteral("mx_closed_groups"),
            QStringLiteral("mx_key_open"),          QStringLiteral("mx_open_group"),
            QStringLiteral("mx_keep_group_key"),    QStringLiteral("mx_wjfz_note_tree"),
            QStringLiteral("mx_wjfz_keep_forms"),
            QStringLiteral("mx_wjnr_unlink"),       QStringLiteral("mx_may_store"),
            QStringLiteral("mx_may_read"),
            QStringLiteral("mx_lo_from_bytea"),     QStringLiteral("mx_lo_sized"),
            QStringLiteral("mx_lo_copy"),           QStringLiteral("mx_contents"),
            QStringLiteral("mx_contents_size"),     QStringLiteral("mx_contents_part"),
            QStringLiteral("mx_contents_write")};
}

namespace {

// The rights that guard each kind of change (each list read by mx_holds;
// 权限管理 holds them all).
const char* const kAddRights = "'{增加,批量导入}'";
const char* const kChangeRights = "'{修改,批量修改,文件分组}'";
// Opening a file counts its views; resetting the counts is a global setting.
const char* const kCountRights = "'{修改,批量修改,文件分组,打开文件,文件另存,浏览图片,播放媒体,全局参数}'";
const char* const kDeleteRights = "'{删除}'";
// Making a file's contents, changing them, reading them.
const char* const kStoreRights = "'{增加,批量导入,修改,批量修改}'";
const char* const kContentsChangeRights = "'{修改,批量修改}'";
const char* const kReadRights = "'{打开文件,文件另存,浏览图片,播放媒体,批量导出}'";
// Pruning the versions: by a change, or with the file's purge.
const char* const kPruneRights = "'{修改,批量修改,删除}'";
const char* const kGroupRights = "'{文件分组,设置密码}'";

// The rights of a list as the alternatives of a pattern: "a|b".
QString Alternatives(const char* rights)
{
    QString list = QString::fromUtf8(rights);
    list.remove(QLatin1Char('\'')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return list.replace(QLatin1Char(','), QLatin1Char('|'));
}

QString Holds(const char* rights)
{
    return QStringLiteral("(select mx_holds(%1))").arg(QString::fromUtf8(rights));
}

}  // namespace

QStringList PolicyStatements()
{
    const QString definer = QStringLiteral(" security definer set search_path = pg_catalog, {S}, pg_temp");
    QStringList s;
    // The operator of the session: the number of its role, when the session
    // signed in as an operator's role of this archive (else null). In
    // PL/pgSQL, whose plans last the session: the policies call these in
    // every statement.
    s << QStringLiteral(
             "create or replace function mx_operator_id() returns bigint language plpgsql stable%1 as $f$"
             " declare s text := session_user; a text := current_user || '_op';"
             " begin"
             "  if left(s, length(a)) = a and substr(s, length(a) + 1) ~ '^[0-9]{1,18}$' then"
             "   return substr(s, length(a) + 1)::bigint;"
             "  end if;"
             "  return null;"
             " end $f$")
             .arg(definer);
    // Whether the session's operator is enabled and holds one of the rights.
    s << QStringLiteral(
             "create or replace function mx_holds(wanted text[]) returns boolean language plpgsql stable%1 as $f$"
             " declare s text := session_user; a text := current_user || '_op'; q text;"
             " begin"
             "  if left(s, length(a)) <> a or substr(s, length(a) + 1) !~ '^[0-9]{1,18}$' then return false; end if;"
             "  select qx into q from czygl where id = substr(s, length(a) + 1)::bigint and zt = '可用';"
             "  if q is null then return false; end if;"
             "  if strpos(q, '权限管理|') > 0 then return true; end if;"
             "  for i in 1 .. coalesce(array_length(wanted, 1), 0) loop"
             "   if strpos(q, wanted[i] || '|') > 0 then return true; end if;"
             "  end loop;"
             "  return false;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral("create or replace function mx_operator_name() returns text language sql stable%1 as $f$"
                        " select yhm from czygl where id = mx_operator_id() $f$")
             .arg(definer);
    // The role of operator op follows its row: made on the first call,
    // login while enabled, reading the contents by its rights,
    // dropped with the row.
    s << QStringLiteral(
             "create or replace function mx_sync_operator_role(op bigint) returns void language plpgsql%1 as $f$"
             " declare r text := current_user || '_op' || op; q text; z text;"
             " begin"
             "  select qx, zt into q, z from czygl where id = op;"
             "  if not found then"
             "   if exists (select from pg_roles where rolname = r) then"
             "    execute format('reassign owned by %I to %I', r, current_user);"
             "    execute format('drop owned by %I', r);"
             "    execute format('drop role %I', r);"
             "   end if;"
             "   return;"
             "  end if;"
             "  if not exists (select from pg_roles where rolname = r) then"
             "   execute format('create role %I nologin in role %I', r, current_user || '_clerk');"
             "   execute format('grant %I to %I', r, current_user);"
             "  end if;"
             "  execute format('alter role %I %s', r, case when z = '可用' then 'login' else 'nologin' end);"
             "  q := case when z = '可用' then coalesce(q, '') else '' end;"
             "  execute format(case when q ~ '(权限管理|%2)\\|' then 'grant %I to %I' else 'revoke %I from %I' end,"
             "   current_user || '_read', r);"
             "  execute format(case when q ~ '(权限管理|%3)\\|' then 'grant %I to %I' else 'revoke %I from %I' end,"
             "   current_user || '_add', r);"
             "  execute format(case when q ~ '(权限管理|%4)\\|' then 'grant %I to %I' else 'revoke %I from %I' end,"
             "   current_user || '_store', r);"
             " end $f$")
             .arg(definer, Alternatives(kReadRights), Alternatives(kAddRights), Alternatives(kStoreRights));
    s << QStringLiteral(
             "create or replace function mx_czygl_roles() returns trigger language plpgsql%1 as $f$"
             " begin"
             "  if tg_op <> 'INSERT' then perform mx_sync_operator_role(old.id); end if;"
             "  if tg_op <> 'DELETE' then perform mx_sync_operator_role(new.id); end if;"
             "  return null;"
             " end $f$")
             .arg(definer);
    // Only 权限管理 changes another operator, or an operator's name, state,
    // description or rights.
    s << QStringLiteral(
        "create or replace function mx_czygl_guard() returns trigger language plpgsql as $f$"
        " begin"
        "  if mx_operator_id() is not null and not mx_holds('{权限管理}') and (new.id <> mx_operator_id()"
        "   or (new.id, new.yhm, new.zt, new.ms, new.qx) is distinct from (old.id, old.yhm, old.zt, old.ms, old.qx))"
        "  then raise exception 'permission denied: only the password of one''s own operator may change'"
        "   using errcode = '42501';"
        "  end if;"
        "  return new;"
        " end $f$");
    // The operator's password, as a SCRAM verifier made by the client.
    s << QStringLiteral(
             "create or replace function mx_set_operator_password(name text, verifier text) returns void"
             " language plpgsql%1 as $f$"
             " declare op bigint;"
             " begin"
             "  select id into op from czygl where yhm = name;"
             "  if op is null then raise exception 'no operator %', name; end if;"
             "  if mx_operator_id() is not null and mx_operator_id() <> op and not mx_holds('{权限管理}') then"
             "   raise exception 'permission denied to change the password of %', name using errcode = '42501';"
             "  end if;"
             "  if verifier !~ '^SCRAM-SHA-256\\$' then raise exception 'not a SCRAM verifier'; end if;"
             "  perform mx_sync_operator_role(op);"
             "  execute format('alter role %I password %L', current_user || '_op' || op, verifier);"
             " end $f$")
             .arg(definer);
    s << GroupGuardStatements(definer);
    // Every file's large object belongs to the archive role, which alone
    // opens it: the operators make, read and write them through these
    // calls, which check the session operator's rights. An object made in
    // the session's transaction may be written and named by a row of wjnr
    // (mx_fresh); any other needs the rights that change a file.
    // Volatile: it sees the object that the statement calling it made. It
    // runs as the caller (the catalog is readable by all), every name
    // qualified.
    s << QStringLiteral("create or replace function mx_fresh(o oid) returns boolean language plpgsql volatile as $f$"
                        " begin return exists (select from pg_catalog.pg_largeobject_metadata m where m.oid = o"
                        " and m.xmin operator(pg_catalog.=) pg_catalog.pg_current_xact_id()::pg_catalog.xid); end $f$");
    // The rights these need are memberships (kept by mx_sync_operator_role),
    // so a check costs no lookup. Sessions that are no operator's (the
    // archive role, a superuser) pass too: no other role may execute them.
    s << QStringLiteral(
             "create or replace function mx_may_store() returns void language plpgsql stable%1 as $f$"
             " begin"
             "  if not pg_has_role(session_user, {a} || '_store', 'MEMBER') and mx_operator_id() is not null then"
             "   raise exception 'permission denied to store contents' using errcode = '42501';"
             "  end if;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_may_read(k bigint) returns boolean language plpgsql stable%1 as $f$"
             " begin"
             "  return (pg_has_role(session_user, {a} || '_read', 'MEMBER') or mx_operator_id() is null) and mx_key_open(k);"
             " end $f$")
             .arg(definer);
    s << QStringLiteral("create or replace function mx_lo_from_bytea(b bytea) returns oid language plpgsql%1 as $f$"
                        " begin"
                        "  if not pg_has_role(session_user, {a} || '_store', 'MEMBER') then perform mx_may_store(); end if;"
                        "  return lo_from_bytea(0, b);"
                        " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_lo_sized(size bigint) returns oid language plpgsql%1 as $f$"
             " declare o oid; fd integer;"
             " begin"
             "  perform mx_may_store();"
             "  o := lo_create(0);"
             "  if size > 0 then fd := lo_open(o, 131072); perform lo_truncate64(fd, size); perform lo_close(fd); end if;"
             "  return o;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_lo_copy(o oid) returns oid language plpgsql%1 as $f$"
             " begin"
             "  perform mx_may_store();"
             "  if not exists (select from wjnr where wj = o and mx_may_read(id)) then"
             "   raise exception 'permission denied to read the contents' using errcode = '42501';"
             "  end if;"
             "  return lo_from_bytea(0, lo_get(o));"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_contents(k bigint) returns bytea language plpgsql stable%1 as $f$"
             " declare o oid := (select wj from wjnr where id = k);"
             " begin"
             "  if o is null then return null; end if;"
             "  if not mx_may_read(k) then"
             "   raise exception 'permission denied to read the contents of %', k using errcode = '42501';"
             "  end if;"
             "  return lo_get(o);"
             " end $f$")
             .arg(definer);
    // A writer sizes the object it fills (any operator: the size tells
    // nothing the row does not), outside the closed groups.
    s << QStringLiteral(
             "create or replace function mx_contents_size(k bigint) returns bigint language plpgsql%1 as $f$"
             " declare o oid := (select wj from wjnr where id = k); fd integer; n bigint;"
             " begin"
             "  if o is null then return null; end if;"
             "  if not mx_key_open(k) then"
             "   raise exception 'permission denied to read the contents of %', k using errcode = '42501';"
             "  end if;"
             "  fd := lo_open(o, 262144); n := lo_lseek64(fd, 0, 2); perform lo_close(fd);"
             "  return n;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_contents_part(k bigint, o oid, off bigint, n integer) returns bytea"
             " language plpgsql stable%1 as $f$"
             " begin"
             "  if not exists (select from wjnr where id = k and wj = o) then"
             "   raise exception 'the contents of row % changed while they were read', k;"
             "  end if;"
             "  if not mx_may_read(k) then"
             "   raise exception 'permission denied to read the contents of %', k using errcode = '42501';"
             "  end if;"
             "  return lo_get(o, off, n);"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_contents_write(k bigint, o oid, off bigint, b bytea) returns void"
             " language plpgsql%1 as $f$"
             " begin"
             "  if not exists (select from wjnr where id = k and wj = o) then"
             "   raise exception 'the contents of row % changed while they were written', k;"
             "  end if;"
             "  if mx_operator_id() is not null and not mx_fresh(o) and not mx_holds(%2) then"
             "   raise exception 'permission denied to write the contents of %', k using errcode = '42501';"
             "  end if;"
             "  perform lo_put(o, off, b);"
             " end $f$")
             .arg(definer, QString::fromUtf8(kContentsChangeRights));
    // No two rows name one object: an operator never points a file at
    // another file's bytes (to read them through it, or unlink them).
    s << QStringLiteral("create unique index if not exists wjnr_object on wjnr(wj)");
    // What an earlier install made for handing objects over.
    s << QStringLiteral("drop trigger if exists wjnr_claim on wjnr")
      << QStringLiteral("drop function if exists mx_wjnr_claim()")
      << QStringLiteral("drop function if exists mx_claim_object(oid)");
    // A delete the rights do not allow fails (a policy would leave the rows
    // in silence, and the caller would go on as if they were gone): the
    // rights are the trigger's argument.
    s << QStringLiteral(
             "create or replace function mx_remove_guard() returns trigger language plpgsql%1 as $f$"
             " begin"
             "  if mx_operator_id() is not null and not mx_holds(tg_argv[0]::text[]) then"
             "   raise exception 'permission denied to delete from %', tg_table_name using errcode = '42501';"
             "  end if;"
             "  return null;"
             " end $f$")
             .arg(definer);
    // A file comes back from the bin with 删除.
    s << QStringLiteral("create or replace function mx_restores(k bigint) returns boolean language plpgsql stable%1 as $f$"
                        " begin return exists (select from hsz where id = k) and mx_holds(%2); end $f$")
             .arg(definer, QString::fromUtf8(kDeleteRights));
    // Only the view count changes without the rights that change a file.
    s << QStringLiteral(
             "create or replace function mx_wj_guard() returns trigger language plpgsql as $f$"
             " declare kept wj := new;"
             " begin"
             "  if mx_operator_id() is not null and not mx_holds(%1) then"
             "   kept.ylcs := old.ylcs;"
             "   if kept is distinct from old then"
             "    raise exception 'permission denied to change file %', old.id using errcode = '42501';"
             "   end if;"
             "  end if;"
             "  return new;"
             " end $f$")
             .arg(QString::fromUtf8(kChangeRights));
    // The log as the server sees it: its own time, the operator of the
    // session, its role and the client's address.
    s << QStringLiteral("alter table rz add column if not exists js text default ''");
    s << QStringLiteral("alter table rz add column if not exists dz text default ''");
    s << QStringLiteral(
             "create or replace function mx_rz_audit() returns trigger language plpgsql%1 as $f$"
             " begin"
             "  new.js := session_user;"
             "  new.dz := coalesce(host(inet_client_addr()), 'local');"
             "  if mx_operator_id() is not null then"
             "   new.sj := to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS');"
             "   new.czy := coalesce(mx_operator_name(), '');"
             "  end if;"
             "  return new;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral(
             "create or replace function mx_rz_removal_logged() returns trigger language plpgsql%1 as $f$"
             " declare n bigint := (select count(*) from gone);"
             " begin"
             "  if n > 0 then insert into rz(nr) values ('删除系统日志 ' || n || ' 条'); end if;"
             "  return null;"
             " end $f$")
             .arg(definer);
    s << QStringLiteral("alter function mx_wjnr_unlink()%1").arg(definer);
    // A deleted file's text goes with it even where the file's group is
    // closed to the session (its text's rows are hidden from it by then).
    s << QStringLiteral("alter function mx_nrwb_follow_delete()%1").arg(definer);

    // The triggers.
    s << QStringLiteral("drop trigger if exists rz_audit on rz")
      << QStringLiteral("create trigger rz_audit before insert or update on rz for each row execute function mx_rz_audit()")
      << QStringLiteral("drop trigger if exists rz_removal_logged on rz")
      << QStringLiteral("create trigger rz_removal_logged after delete on rz referencing old table as gone"
                        " for each statement execute function mx_rz_removal_logged()")

      << QStringLiteral("drop trigger if exists wj_guard on wj")
      << QStringLiteral("create trigger wj_guard before update on wj for each row execute function mx_wj_guard()")
      << QStringLiteral("drop trigger if exists czygl_guard on czygl")
      << QStringLiteral("create trigger czygl_guard before update on czygl for each row execute function mx_czygl_guard()")
      << QStringLiteral("drop trigger if exists hsz_remove_guard on hsz")
      << QStringLiteral("create trigger hsz_remove_guard before delete on hsz for each statement"
                        " execute function mx_remove_guard(%1)")
             .arg(QString::fromUtf8(kDeleteRights))
      << QStringLiteral("drop trigger if exists wjbb_remove_guard on wjbb")
      << QStringLiteral("create trigger wjbb_remove_guard before delete on wjbb for each statement"
                        " execute function mx_remove_guard(%1)")
             .arg(QString::fromUtf8(kPruneRights))
      << QStringLiteral("drop trigger if exists czygl_roles on czygl")
      << QStringLiteral("create trigger czygl_roles after insert or update or delete on czygl for each row"
                        " execute function mx_czygl_roles()");

    // The grants and policies, table by table.
    for (const GuardedTable& t : GuardedTables()) {
        const QString n = QString::fromUtf8(t.name);
        s << QStringLiteral("revoke all on %1 from public").arg(n);
        switch (t.guard) {
        case TableGuard::Shared:
        case TableGuard::Attempts:
            s << QStringLiteral("grant select, insert, update, delete on %1 to {clerk}").arg(n);
            break;
        case TableGuard::Log:
            s << QStringLiteral("grant select, insert, delete on %1 to {clerk}").arg(n);
            break;
        case TableGuard::Secret:
            break;
        default:
            s << QStringLiteral("grant select, insert, update, delete on %1 to {clerk}").arg(n);
            break;
        }
        if (t.guard == TableGuard::Attempts)
            s << QStringLiteral("grant select, insert, update, delete on %1 to {gate}").arg(n);
        else if (t.gateReads)
            s << QStringLiteral("grant select on %1 to {gate}").arg(n);
        const bool policed = t.guard != TableGuard::Shared && t.guard != TableGuard::Attempts;
        if (policed)
            s << QStringLiteral("alter table %1 enable row level security").arg(n);
    }
    // The start-up counts the rows of wj and czygl (the gate sees none of
    // wj) and lists the enabled operators by name.
    s << QStringLiteral("grant select (id) on wj to {gate}")
      << QStringLiteral("grant select (id, yhm, zt) on czygl to {gate}");
    for (const PolicyName& p : PolicyNames())
        s << QStringLiteral("drop policy if exists %1 on %2").arg(QString::fromUtf8(p.name), QString::fromUtf8(p.table));
    for (const char* files : {"wj", "wjnr"}) {
        const QString n = QString::fromUtf8(files);
        const bool contents = n == QLatin1String("wjnr");
        s << QStringLiteral("create policy %1_list on %1 for select to {clerk} using (%2)")
                 .arg(n, contents ? QStringLiteral("(select mx_none_protected()) or mx_key_open(id)")
                                  : OutsideClosedGroups(QStringLiteral("fz")))
          << QStringLiteral("create policy %1_add on %1 for insert to {clerk} with check (%2)")
                 .arg(n, contents ? QStringLiteral("pg_has_role(session_user, {store}, 'MEMBER')")
                                  : QStringLiteral("pg_has_role(session_user, {add}, 'MEMBER') or mx_restores(id)"))
          << QStringLiteral("create policy %1_change on %1 for update to {clerk} using (%2)")
                 .arg(n, Holds(contents ? kContentsChangeRights : kCountRights))
          << QStringLiteral("create policy %1_remove on %1 for delete to {clerk} using (%2)")
                 .arg(n, Holds(contents ? "'{删除,修改,批量修改}'" : kDeleteRights));
    }
    // The bin and the versions: what a delete may remove is the trigger's
    // (mx_remove_guard).
    const struct {
        const char* table;
        const char* add;
        const char* change;
    } kept[] = {{"hsz", kDeleteRights, kChangeRights}, {"wjbb", kContentsChangeRights, kContentsChangeRights}};
    for (const auto& k : kept) {
        const QString n = QString::fromUtf8(k.table);
        s << QStringLiteral("create policy %1_list on %1 for select to {clerk} using (%2)")
                 .arg(n, OutsideClosedGroups(QStringLiteral("fz")))
          << QStringLiteral("create policy %1_add on %1 for insert to {clerk} with check (%2)").arg(n, Holds(k.add))
          << QStringLiteral("create policy %1_change on %1 for update to {clerk} using (true) with check (%2)")
                 .arg(n, Holds(k.change))
          << QStringLiteral("create policy %1_remove on %1 for delete to {clerk} using (true)").arg(n);
    }
    for (const char* texts : {"nrwb", "nrwbsy"}) {
        const QString n = QString::fromUtf8(texts);
        s << QStringLiteral("create policy %1_list on %1 for select to {clerk} using ("
                            "(select mx_none_protected()) or mx_key_open(id))")
                 .arg(n)
          << QStringLiteral("create policy %1_add on %1 for insert to {clerk} with check (true)").arg(n)
          << QStringLiteral("create policy %1_change on %1 for update to {clerk} using (true)").arg(n)
          << QStringLiteral("create policy %1_remove on %1 for delete to {clerk} using (true)").arg(n);
    }
    s << QStringLiteral("create policy wjfz_list on wjfz for select to {clerk} using (true)")
      << QStringLiteral("create policy wjfz_add on wjfz for insert to {clerk} with check (%1)").arg(Holds(kGroupRights))
      << QStringLiteral("create policy wjfz_change on wjfz for update to {clerk} using (%1)").arg(Holds(kGroupRights))
      << QStringLiteral("create policy wjfz_remove on wjfz for delete to {clerk} using (%1)").arg(Holds(kGroupRights));
    const QString admin = Holds("'{权限管理}'");
    s << QStringLiteral("create policy czygl_read on czygl for select to {clerk}"
                        " using (id = (select mx_operator_id()) or %1)")
             .arg(admin)
      << QStringLiteral("create policy czygl_add on czygl for insert to {clerk} with check (%1)").arg(admin)
      << QStringLiteral("create policy czygl_change on czygl for update to {clerk}"
                        " using (id = (select mx_operator_id()) or %1)")
             .arg(admin)
      << QStringLiteral("create policy czygl_remove on czygl for delete to {clerk} using (%1)").arg(admin)
      << QStringLiteral("create policy czygl_names on czygl for select to {gate} using (zt = '可用')");
    // An operator sees the log entries of their own session's role (an
    // insert returns its id), all of them with 系统日志.
    const QString log = Holds("'{系统日志}'");
    s << QStringLiteral("create policy rz_read on rz for select to {clerk} using (js = session_user or %1)").arg(log)
      << QStringLiteral("create policy rz_write on rz for insert to {clerk} with check (true)")
      << QStringLiteral("create policy rz_remove on rz for delete to {clerk} using (%1)").arg(log);

    // The ids, the schema and the functions.
    s << QStringLiteral("revoke create on schema {S} from public")
      << QStringLiteral("grant usage on schema {S} to {clerk}, {gate}")
      << QStringLiteral("grant usage, select on all sequences in schema {S} to {clerk}")
      << QStringLiteral("revoke all on all functions in schema {S} from public")
      << QStringLiteral("grant execute on all functions in schema {S} to {clerk}")
      << QStringLiteral("revoke execute on function mx_sync_operator_role(bigint) from {clerk}");
    return s;
}

}  // namespace mx::postgres
