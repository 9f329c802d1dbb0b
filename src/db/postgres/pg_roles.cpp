/*
 * Installs and checks the PostgreSQL roles that guard an archive, and derives the role names and
 * passwords a sign-in needs. InstallArchiveRoles wraps Install in one transaction: roles first,
 * then the policy statements with their placeholders filled in, then ownership of tables,
 * functions and large objects, and last the operators' roles. ArchiveRoleFaults reads the system
 * catalogs afterwards and compares them with the same lists Install worked from (GuardedTables()
 * and its neighbours). Statements pass through Run, which binds values as parameters; names and
 * literals that cannot be bound are quoted by libpq first.
 */
#include "db/postgres/pg_roles.h"

#include "db/postgres/pg_policies.h"

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace mx::postgres {

namespace {

// Lets Result release the PGresult on each way out of a function, early returns included.
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A command such as alter or grant ends in PGRES_COMMAND_OK, a select in PGRES_TUPLES_OK. For a
// null result libpq answers PGRES_FATAL_ERROR, so that counts as failed too.
bool Succeeded(const PGresult* r)
{
    const ExecStatusType status = PQresultStatus(r);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The server's primary message is preferred; an error raised inside libpq has no such field, and
// the whole message is taken instead. The first 120 characters of the statement tell which one
// failed.
QString ErrorText(const PGresult* r, const QString& sql)
{
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    return QString::fromUtf8(primary ? primary : PQresultErrorMessage(r)).trimmed() + QStringLiteral(" (")
           + sql.left(120) + QStringLiteral(")");
}

// Runs one statement with text parameters; its result, or null with *error.
Result Run(PGconn* conn, const QString& sql, const QList<QByteArray>& params, QString* error)
{
    // These pointers lead into the byte arrays of params, which must outlive the call below. An
    // empty array still yields a pointer to "", so a parameter arrives as empty text and not as
    // NULL.
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    // With no types given the server infers them from the statement; the final 0 asks for results
    // as text, which is why callers compare with "1" or "true". The extended protocol takes a
    // single statement per call, so a list has to be run one by one.
    Result r(PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0));
    if (!Succeeded(r.get())) {
        if (error)
            *error = ErrorText(r.get(), sql);
        return nullptr;
    }
    return r;
}

// Rows of a select are dropped here; it serves calls made for their effect, such as
// mx_sync_operator_role.
bool Exec(PGconn* conn, const QString& sql, QString* error, const QList<QByteArray>& params = {})
{
    return bool(Run(conn, sql, params, error));
}

// The first value of a query, or "" when it fails or has no row.
QByteArray Value(PGconn* conn, const QString& sql, const QList<QByteArray>& params = {})
{
    QString ignored;
    Result r = Run(conn, sql, params, &ignored);
    // The bytes are copied before the result is freed. An SQL NULL also comes back as "", so a
    // caller can't tell it from a missing row or a failure.
    return r && PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)) : QByteArray();
}

// The result carries its own double quotes, so it goes into a statement bare. It is empty when
// libpq cannot quote the name, for instance on invalid encoding.
QString Identifier(PGconn* conn, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    char* quoted = PQescapeIdentifier(conn, utf8.constData(), size_t(utf8.size()));
    const QString out = quoted ? QString::fromUtf8(quoted) : QString();
    PQfreemem(quoted);
    return out;
}

// Like Identifier, but for a string constant: the single quotes are part of the result. Needed
// where the server takes no parameter, as in alter role ... password.
QString Literal(PGconn* conn, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    char* quoted = PQescapeLiteral(conn, utf8.constData(), size_t(utf8.size()));
    const QString out = quoted ? QString::fromUtf8(quoted) : QString();
    PQfreemem(quoted);
    return out;
}

QString ArchiveRoleOfDatabase(const QString& database)
{
    // Room is left for the longest suffix (an operator's number) within
    // the server's 63 bytes.
    QString name = QStringLiteral("mx_") + database;
    // The limit counts UTF-8 bytes, not characters: "mx_" and 13 Chinese characters of 3 bytes
    // make 42, so one is chopped and 39 remain. With 40 bytes, "_op" and an id of up to 19 digits
    // the longest name is 62.
    while (name.toUtf8().size() > 40)
        name.chop(1);
    return name;
}

// Computes the SCRAM verifier on the client, so the statement that sets the password carries only
// the verifier. Empty when libpq fails; the reason is then in PQerrorMessage(conn).
QString Verifier(PGconn* conn, const QString& role, const QString& password)
{
    const QByteArray secret = password.toUtf8();
    const QByteArray user = role.toUtf8();
    char* made = PQencryptPasswordConn(conn, secret.constData(), user.constData(), "scram-sha-256");
    const QString out = made ? QString::fromUtf8(made) : QString();
    PQfreemem(made);
    return out;
}

// Fills one policy statement. Case matters: for the archive role mx_docs, {A} becomes the quoted
// identifier "mx_docs" and {a} the string constant 'mx_docs'. Both bring their quotes, so a
// statement must not put its own around a placeholder.
QString Filled(QString sql, PGconn* conn, const QString& archive, const QString& schema)
{
    sql.replace(QLatin1String("{clerk}"), Identifier(conn, archive + QStringLiteral("_clerk")));
    sql.replace(QLatin1String("{read}"), Identifier(conn, archive + QStringLiteral("_read")));
    sql.replace(QLatin1String("{add}"), Literal(conn, archive + QStringLiteral("_add")));
    sql.replace(QLatin1String("{store}"), Literal(conn, archive + QStringLiteral("_store")));
    sql.replace(QLatin1String("{gate}"), Identifier(conn, GateRole(archive)));
    sql.replace(QLatin1String("{A}"), Identifier(conn, archive));
    sql.replace(QLatin1String("{a}"), Literal(conn, archive));
    sql.replace(QLatin1String("{S}"), Identifier(conn, schema));
    return sql;
}

// An existing role is altered, not made again, so it keeps its memberships and whatever attributes
// aren't named; this is what lets an install be repeated. The attributes go into the statement as
// they are, so pass only fixed text.
bool MakeRole(PGconn* conn, const QString& role, const char* attributes, QString* error)
{
    if (Value(conn, QStringLiteral("select count(*) from pg_roles where rolname=$1"), {role.toUtf8()}) == "1")
        return Exec(conn, QStringLiteral("alter role %1 %2").arg(Identifier(conn, role), QLatin1String(attributes)), error);
    return Exec(conn, QStringLiteral("create role %1 %2").arg(Identifier(conn, role), QLatin1String(attributes)), error);
}

bool Install(PGconn* conn, QString* error)
{
    // Taken from the connection itself, while ArchiveRoleOf starts from an address; both go
    // through ArchiveRoleOfDatabase, so the names agree, shortening included.
    const QString archive = ArchiveRoleOfDatabase(QString::fromUtf8(PQdb(conn)));
    const QString schema = QString::fromUtf8(Value(conn, QStringLiteral("select current_schema()")));
    const QString a = Identifier(conn, archive);
    // createrole is for the operators' roles, which the archive role makes and drops itself.
    if (!MakeRole(conn, archive, "nologin createrole", error))
        return false;
    for (const char* suffix : {"_clerk", "_read", "_add", "_store"}) {
        if (!MakeRole(conn, archive + QLatin1String(suffix), "nologin", error))
            return false;
    }
    // The gate is a login role, unlike the four before it. Its password is set on each install, so
    // a changed GatePassword takes effect once the install is run again.
    const QString gate = GateRole(archive);
    if (!MakeRole(conn, gate, "login", error)
        || !Exec(conn, QStringLiteral("alter role %1 password %2")
                           .arg(Identifier(conn, gate), Literal(conn, Verifier(conn, gate, GatePassword(archive)))),
                 error))
        return false;
    // A role that is no superuser hands the archive over only as a member.
    if (Value(conn, QStringLiteral("select current_setting('is_superuser')")) != "on"
        && !Exec(conn, QStringLiteral("grant %1 to current_user").arg(a), error))
        return false;
    // Must come before the ownership block below: that one hands over the mx_ functions it finds
    // at that moment, and one created later would stay with the installing role.
    for (const QString& sql : PolicyStatements()) {
        if (!Exec(conn, Filled(sql, conn, archive, schema), error))
            return false;
    }
    // Indexes and the sequences behind the bigserial keys follow their table to the new owner.
    for (const GuardedTable& t : GuardedTables()) {
        if (!Exec(conn, QStringLiteral("alter table %1 owner to %2").arg(QLatin1String(t.name), a), error))
            return false;
    }
    // The functions and every file's large object go to the archive role;
    // no other role opens an object (grants of an earlier install go).
    const QString owners = QStringLiteral(
        "do $d$ declare f regprocedure; o oid; begin"
        " for f in select p.oid::regprocedure from pg_proc p where p.pronamespace = current_schema()::regnamespace"
        " and p.proname like 'mx\\_%' loop execute format('alter function %s owner to %I', f, %1); end loop;"
        " for o in select distinct w.wj from wjnr w join pg_largeobject_metadata m on m.oid = w.wj"
        "  where m.lomowner <> %1::regrole or exists (select from aclexplode(m.lomacl) a where a.grantee <> m.lomowner) loop"
        "  execute format('alter large object %s owner to %I', o, %1);"
        "  execute format('revoke all on large object %s from public, %I', o, %1 || '_read');"
        " end loop; end $d$");
    if (!Exec(conn, owners.arg(Literal(conn, archive)), error))
        return false;
    // Every operator gets a role (with the password set apart).
    return Exec(conn, QStringLiteral("select mx_sync_operator_role(id) from czygl"), error);
}

}  // namespace

// The path "/docs" loses its slash and gives mx_docs. Works without a connection, so the role to
// sign in as is known beforehand.
QString ArchiveRoleOf(const QString& address)
{
    QString database = QUrl(address).path();
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    return ArchiveRoleOfDatabase(database);
}

// ArchiveRoleFaults spells the suffix "_gate" out again; change both together.
QString GateRole(const QString& archiveRole)
{
    return archiveRole + QStringLiteral("_gate");
}

// Built on the row id, not the operator's name: mx_docs and 7 give mx_docs_op7, and a renamed
// operator keeps the role.
QString OperatorRole(const QString& archiveRole, qint64 operatorId)
{
    return archiveRole + QStringLiteral("_op") + QString::number(operatorId);
}

// Derived from the role name alone, so the install and a workstation arrive at the same password
// without exchanging it.
QString GatePassword(const QString& archiveRole)
{
    return QStringLiteral("mx-gate:") + archiveRole;
}

QString RolePassword(const QString& operatorPassword)
{
    // Never empty: the server refuses an empty password.
    return QStringLiteral("mx:") + operatorPassword;
}

// Any password in the address is removed and has to be given separately. Full encoding keeps a
// role name with non-ASCII characters valid within the URL.
QString AddressAs(const QString& address, const QString& role)
{
    QUrl url(address);
    url.setUserName(role);
    url.setPassword(QString());
    return url.toString(QUrl::FullyEncoded);
}

// PostgreSQL rolls back role and ownership changes like any others, so a failed install leaves
// none of them. The connection must not be inside a transaction already, since the commit here
// would end that one.
bool InstallArchiveRoles(PGconn* conn, QString* error)
{
    if (!Exec(conn, QStringLiteral("begin"), error))
        return false;
    if (Install(conn, error))
        return Exec(conn, QStringLiteral("commit"), error);
    // The rollback reports into its own string, so *error keeps the cause of the failure.
    QString ignored;
    Exec(conn, QStringLiteral("rollback"), &ignored);
    return false;
}

// An archive owned by an ordinary role, say postgres, gives false unless a role postgres_clerk
// exists. A failed query gives false as well.
bool HasArchiveRoles(PGconn* conn)
{
    return Value(conn, QStringLiteral("select count(*) from pg_tables t join pg_roles r on r.rolname = t.tableowner"
                                      " where t.schemaname = current_schema() and t.tablename = 'wj'"
                                      " and exists (select from pg_roles g where g.rolname = t.tableowner || '_clerk')"))
           == "1";
}

QStringList ArchiveRoleFaults(PGconn* conn)
{
    QStringList faults;
    const QByteArray archive = Value(conn, QStringLiteral("select tableowner from pg_tables where"
                                                          " schemaname = current_schema() and tablename = 'wj'"));
    // Without a table wj the owner is "", the names looked up are just the suffixes, and they are
    // reported as missing.
    for (const char* suffix : {"_clerk", "_read", "_add", "_store", "_gate"}) {
        if (Value(conn, QStringLiteral("select count(*) from pg_roles where rolname = $1"), {archive + suffix}) != "1")
            faults << QStringLiteral("角色 %1 不存在 / role %1 is missing").arg(QString::fromUtf8(archive + suffix));
    }
    // The checks that follow compare owners with this archive name, so they wait until its roles
    // are there.
    if (!faults.isEmpty())
        return faults;
    for (const GuardedTable& t : GuardedTables()) {
        const QByteArray row = Value(conn, QStringLiteral("select tableowner || '|' || rowsecurity from pg_tables"
                                                          " where schemaname = current_schema() and tablename = $1"),
                                     {QByteArray(t.name)});
        // Shared and Attempts tables are expected with row security off, the others with it on. A
        // guarded table reads "mx_docs|true"; one that doesn't exist reads "" and is reported too.
        const bool policed = t.guard != TableGuard::Shared && t.guard != TableGuard::Attempts;
        if (row != archive + (policed ? "|true" : "|false"))
            faults << QStringLiteral("表 %1 的属主或行级安全不符 / table %1: owner or row security is not as made (%2)")
                          .arg(QLatin1String(t.name), QString::fromUtf8(row));
    }
    // A table the list leaves out is no operator's (GuardedTables()).
    QByteArray listed;
    // The names travel as one comma-separated parameter that the server splits again, so a table
    // name in the list must not contain a comma.
    for (const GuardedTable& t : GuardedTables())
        listed += (listed.isEmpty() ? "" : ",") + QByteArray(t.name);
    // string_agg over no rows is NULL, read as "", which means that no table is left out.
    const QByteArray unlisted = Value(conn, QStringLiteral("select string_agg(tablename, ',' order by tablename) from pg_tables"
                                                           " where schemaname = current_schema()"
                                                           " and tablename <> all (string_to_array($1, ','))"),
                                      {listed});
    if (!unlisted.isEmpty())
        faults << QStringLiteral("表 %1 不在受保护的表中 / table(s) %1 have no guard").arg(QString::fromUtf8(unlisted));
    for (const PolicyName& p : PolicyNames()) {
        if (Value(conn, QStringLiteral("select count(*) from pg_policies where schemaname = current_schema()"
                                       " and tablename = $1 and policyname = $2"),
                  {QByteArray(p.table), QByteArray(p.name)})
            != "1")
            faults << QStringLiteral("缺少策略 %1 / policy %1 on %2 is missing").arg(QLatin1String(p.name), QLatin1String(p.table));
    }
    // A disabled trigger (tgenabled 'D') counts as missing, as it would not fire.
    for (const PolicyName& p : TriggerNames()) {
        if (Value(conn, QStringLiteral("select count(*) from pg_trigger where tgrelid = to_regclass($1)"
                                       " and tgname = $2 and tgenabled <> 'D'"),
                  {QByteArray(p.table), QByteArray(p.name)})
            != "1")
            faults << QStringLiteral("缺少触发器 %1 / trigger %1 on %2 is missing").arg(QLatin1String(p.name), QLatin1String(p.table));
    }
    // The count must be exactly 1, so two matching overloads of one name are a fault as well. The
    // fixed search_path matters because a definer function would otherwise look up its names along
    // the caller's path, with the archive role's rights.
    for (const QString& f : DefinerFunctions()) {
        const QByteArray row = Value(
            conn, QStringLiteral("select count(*) from pg_proc p join pg_roles r on r.oid = p.proowner"
                                 " where p.pronamespace = current_schema()::regnamespace and p.proname = $1"
                                 " and p.prosecdef and r.rolname = $2"
                                 " and exists (select from unnest(p.proconfig) c where c like 'search\\_path=%')"),
            {f.toUtf8(), archive});
        if (row != "1")
            faults << QStringLiteral("函数 %1 不是以档案角色运行且固定 search_path / function %1 does not run as the archive"
                                     " role with a fixed search_path").arg(f);
    }
    // Compared with "0" and not tested for a positive number, so a query that fails and yields ""
    // is reported too.
    const QByteArray foreign = Value(conn, QStringLiteral("select count(*) from wjnr w join pg_largeobject_metadata m"
                                                          " on m.oid = w.wj join pg_roles r on r.oid = m.lomowner"
                                                          " where r.rolname <> $1"),
                                     {archive});
    if (foreign != "0")
        faults << QStringLiteral("%1 个文件内容不归档案角色所有 / %1 contents are not owned by the archive role")
                      .arg(QString::fromUtf8(foreign));
    // A plain index of this name is a fault as well; which columns it covers is not compared.
    if (Value(conn, QStringLiteral("select count(*) from pg_index where indrelid = to_regclass('wjnr')"
                                   " and indexrelid = to_regclass('wjnr_object') and indisunique"))
        != "1")
        faults << QStringLiteral("缺少索引 wjnr_object / the unique index wjnr_object is missing");
    // An object never granted to anyone has a null lomacl, which aclexplode turns into no rows. A
    // grant to public has grantee 0, differs from the owner and is counted.
    const QByteArray granted = Value(conn, QStringLiteral("select count(*) from wjnr w join pg_largeobject_metadata m"
                                                          " on m.oid = w.wj where exists (select from aclexplode(m.lomacl) a"
                                                          " where a.grantee <> m.lomowner)"));
    if (granted != "0")
        faults << QStringLiteral("%1 个文件内容可由其他角色直接打开 / %1 contents may be opened by other roles")
                      .arg(QString::fromUtf8(granted));
    return faults;
}

bool SetOperatorPassword(PGconn* conn, const QString& operatorName, const QString& password, QString* error)
{
    // The role name may stay empty because a SCRAM verifier depends on the password, salt and
    // iteration count, not on the user. RolePassword adds its prefix here, so a sign-in has to
    // send the password in the same form.
    const QString verifier = Verifier(conn, QString(), RolePassword(password));
    if (verifier.isEmpty()) {
        *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        return false;
    }
    return Exec(conn, QStringLiteral("select mx_set_operator_password($1, $2)"), error,
                {operatorName.toUtf8(), verifier.toUtf8()});
}

// session_user stays the role that signed in, even after set role or inside a definer function,
// where current_user changes.
QString SessionRole(PGconn* conn)
{
    return QString::fromUtf8(Value(conn, QStringLiteral("select session_user")));
}

}  // namespace mx::postgres
