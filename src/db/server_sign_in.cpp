/*
 * Moves a server archive's session from the gate to an operator's role, so that PostgreSQL itself
 * judges the password. Connections are built from the address db already holds, with only the role
 * and secret exchanged. Signing in goes in a fixed order: a short-lived gate connection finds the
 * operator's row id, the id gives the role, a trial connection tests the password, and only then
 * is db reopened. The group calls instead run on db's own connection, because what they change
 * belongs to that session or its transaction.
 */
#include "db/server_sign_in.h"

#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/postgres/pg_access.h"
#include "db/postgres/pg_roles.h"

#include <QList>

#include <memory>
#include <utility>
#include <vector>

namespace mx {

namespace {

// libpq wants PQfinish even for a connection that failed to open, so owning the handle this way
// releases it on each early return.
struct ConnFree {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnFree>;

// A connection as the archive's gate, which sees every enabled operator's
// name (an operator's own session sees its own row only); null when the
// server refuses it.
Conn GateOf(const QString& address)
{
    const QString archive = postgres::ArchiveRoleOf(address);
    // The whole address travels as "dbname": the last argument 1 of PQconnectdbParams lets libpq
    // expand it as a connection string. Keywords listed after it override what it contains, so
    // "dbname" has to stay first.
    const QByteArray db = postgres::AddressAs(address, postgres::GateRole(archive)).toUtf8();
    const QByteArray secret = postgres::GatePassword(archive).toUtf8();
    const char* keys[] = {"dbname", "password", "client_encoding", "connect_timeout", nullptr};
    const char* values[] = {db.constData(), secret.constData(), "UTF8", "10", nullptr};
    Conn conn(PQconnectdbParams(keys, values, 1));
    return PQstatus(conn.get()) == CONNECTION_OK ? std::move(conn) : nullptr;
}

// The ids and names of the enabled operators (of one name, when given), in
// the order of their rows.
QList<std::pair<qint64, QString>> EnabledOperators(PGconn* conn, const QString& name = QString())
{
    // A name left out becomes an empty string, not NULL. The test $1 = '' depends on that: with
    // NULL the condition would match no row.
    const QByteArray utf8 = name.toUtf8();
    const char* values[] = {utf8.constData()};
    PGresult* r = PQexecParams(conn, "select id, yhm from czygl where zt='可用' and ($1 = '' or yhm = $1) order by id", 1,
                               nullptr, values, nullptr, nullptr, 0);
    QList<std::pair<qint64, QString>> out;
    // A failed query yields an empty list, which callers cannot tell from an archive without
    // enabled operators.
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(r); ++i)
            out.append({QByteArray(PQgetvalue(r, i, 0)).toLongLong(), QString::fromUtf8(PQgetvalue(r, i, 1))});
    }
    PQclear(r);
    return out;
}

// Whether the role can sign in with the password: 1 yes, 0 refused, -1
// the server could not be reached.
int TrySignIn(const QString& address, const QString& password)
{
    const QByteArray db = address.toUtf8();
    const QByteArray secret = password.toUtf8();
    const char* keys[] = {"dbname", "password", "connect_timeout", nullptr};
    const char* values[] = {db.constData(), secret.constData(), "10", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    int out = 1;
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed connection offers no SQLSTATE, so the message text decides. "password
        // authentication failed" gives 0, while a timeout matches none of the three phrases and
        // gives -1.
        const QByteArray why = PQerrorMessage(conn);
        out = why.contains("password authentication failed") || why.contains("not permitted to log in")
                      || why.contains("does not exist")
                  ? 0
                  : -1;
    }
    PQfinish(conn);
    return out;
}

// Runs a call of the group guard; true when it answers true, or when the
// archive has no such call.
bool GroupCall(DocumentDatabase& db, const char* sql, const QList<QByteArray>& params)
{
    PGconn* conn = PostgresHandle(db);
    if (!conn)
        return true;
    // to_regprocedure answers NULL for an unknown function instead of raising an error, so probing
    // inside an open transaction does not abort it. This one function stands for the whole guard,
    // including mx_keep_group_key.
    PGresult* r = PQexec(conn, "select to_regprocedure('mx_open_group(text,text)') is not null");
    const bool guarded = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) == "t";
    PQclear(r);
    if (!guarded)
        return true;
    // Only pointers are collected here; the bytes stay in params, which must outlive the
    // PQexecParams call.
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    r = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    // Booleans arrive in text format as "t" or "f". An SQL error or a NULL answer therefore counts
    // as false.
    const bool yes = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) == "t";
    PQclear(r);
    return yes;
}

}  // namespace

bool SignsInOnServer(DocumentDatabase& db)
{
    PGconn* conn = PostgresHandle(db);
    if (!conn || !postgres::HasArchiveRoles(conn))
        return false;
    const QString archive = postgres::ArchiveRoleOf(db.Path());
    // The underscore ends the archive's name: for an archive role "mx1", a session "mx1_5" matches
    // but "mx10_5" does not.
    return postgres::SessionRole(conn).startsWith(archive + QLatin1Char('_'));
}

bool OpenServerGate(DocumentDatabase& db, const QString& address)
{
    const QString archive = postgres::ArchiveRoleOf(address);
    if (db.NewOpenDatabase(postgres::AddressAs(address, postgres::GateRole(archive)), postgres::GatePassword(archive)) == 1)
        return true;
    db.CloseDatabase();
    return false;
}

ServerSignIn SignInOnServer(DocumentDatabase& db, const QString& name, const QString& password)
{
    // The lookup has a connection of its own, so db's session is untouched until the password has
    // been accepted.
    const Conn gate = GateOf(db.Path());
    if (!gate)
        return ServerSignIn::Failed;
    const QList<std::pair<qint64, QString>> found = EnabledOperators(gate.get(), name);
    // An empty name would make the query return every enabled operator, and the first of them
    // would be tried below; it is refused here instead.
    if (found.isEmpty() || name.isEmpty())
        return ServerSignIn::Refused;
    // The role follows from the row's id, not from the typed name. Should several rows share the
    // name, the lowest id is taken.
    const qint64 id = found.first().first;
    const QString archive = postgres::ArchiveRoleOf(db.Path());
    const QString address = postgres::AddressAs(db.Path(), postgres::OperatorRole(archive, id));
    const QString secret = postgres::RolePassword(password);
    // Tried apart first: a refusal leaves the session as it was.
    switch (TrySignIn(address, secret)) {
    case 0:
        return ServerSignIn::Refused;
    case -1:
        return ServerSignIn::Failed;
    default:
        break;
    }
    // This is a second connection after the trial one, so it can still fail, which is reported as
    // Failed and not as a wrong password.
    return db.NewOpenDatabase(address, secret) == 1 ? ServerSignIn::SignedIn : ServerSignIn::Failed;
}

QStringList EnabledOperatorNames(DocumentDatabase& db)
{
    QStringList names;
    // Without a gate connection the list is simply empty.
    if (const Conn gate = GateOf(db.Path())) {
        for (const auto& [id, name] : EnabledOperators(gate.get()))
            names.append(name);
    }
    return names;
}

bool SetServerPassword(DocumentDatabase& db, const QString& name, const QString& password)
{
    PGconn* conn = PostgresHandle(db);
    if (!conn || !postgres::HasArchiveRoles(conn))
        return true;
    QString error;
    return postgres::SetOperatorPassword(conn, name, password, &error);
}

RolePasswordSet SetOperatorRolePassword(const QString& address, const QString& name, const QString& password,
                                        QString* message)
{
    const QByteArray db = address.toUtf8();
    const char* keys[] = {"dbname", "client_encoding", "connect_timeout", nullptr};
    const char* values[] = {db.constData(), "UTF8", "10", nullptr};
    const Conn conn(PQconnectdbParams(keys, values, 1));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        *message = QString::fromUtf8(PQerrorMessage(conn.get())).trimmed();
        return RolePasswordSet::Failed;
    }
    if (!postgres::HasArchiveRoles(conn.get())) {
        *message = QStringLiteral("此档案的操作员不是服务器的角色 / the archive's operators are no roles of the server");
        return RolePasswordSet::NoRoles;
    }
    const QByteArray utf8 = name.toUtf8();
    const char* params[] = {utf8.constData()};
    // zt is not tested, so a disabled operator's role can be given its password too.
    PGresult* r = PQexecParams(conn.get(), "select mm from czygl where yhm = $1", 1, nullptr, params, nullptr, nullptr, 0);
    const bool read = PQresultStatus(r) == PGRES_TUPLES_OK;
    // Exactly one row is required; two rows of the same name end as NoOperator, just as none does.
    const bool found = read && PQntuples(r) == 1;
    // The value and the error text live inside the result, so both are copied before PQclear frees
    // it.
    const QString stored = found ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    if (!read)
        *message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!read)
        return RolePasswordSet::Failed;
    if (!found) {
        *message = QStringLiteral("没有此操作员 / no operator named %1").arg(name);
        return RolePasswordSet::NoOperator;
    }
    // Checked before the role is touched, so the role never receives a password that differs from
    // the one stored in czygl.
    if (!PasswordMatches(password, stored)) {
        *message = QStringLiteral("口令与操作员的口令不符 / not the operator's password");
        return RolePasswordSet::WrongPassword;
    }
    if (!postgres::SetOperatorPassword(conn.get(), name, password, message))
        return RolePasswordSet::Failed;
    return RolePasswordSet::Done;
}

bool OpenGroupOnServer(DocumentDatabase& db, const QString& path, const QString& password)
{
    return GroupCall(db, "select mx_open_group($1, $2)", {path.toUtf8(), password.toUtf8()});
}

bool KeepGroupPasswordOnServer(DocumentDatabase& db, const QString& path, const QString& old,
                               const QString& password, const QString& form)
{
    // The order of the list is the order of $1 to $4: path, present password, new password, stored
    // form.
    return GroupCall(db, "select mx_keep_group_key($1, $2, $3, $4)",
                     {path.toUtf8(), old.toUtf8(), password.toUtf8(), form.toUtf8()});
}

}  // namespace mx
