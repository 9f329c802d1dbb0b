#include "db/server_sign_in.h"

#include "db/document_database.h"
#include "db/postgres/pg_access.h"
#include "db/postgres/pg_roles.h"

#include <memory>

namespace mx {

namespace {

// The id of the enabled operator of that name, as the gate sees it; 0 when
// there is none.
qint64 EnabledOperatorId(PGconn* conn, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    const char* values[] = {utf8.constData()};
    PGresult* r = PQexecParams(conn, "select id from czygl where yhm=$1 and zt='可用' order by id limit 1", 1, nullptr,
                               values, nullptr, nullptr, 0);
    const qint64 id = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : 0;
    PQclear(r);
    return id;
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
        const QByteArray why = PQerrorMessage(conn);
        out = why.contains("password authentication failed") || why.contains("not permitted to log in")
                      || why.contains("does not exist")
                  ? 0
                  : -1;
    }
    PQfinish(conn);
    return out;
}

}  // namespace

bool SignsInOnServer(DocumentDatabase& db)
{
    PGconn* conn = PostgresHandle(db);
    if (!conn || !postgres::HasArchiveRoles(conn))
        return false;
    const QString archive = postgres::ArchiveRoleOf(db.Path());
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
    PGconn* conn = PostgresHandle(db);
    if (!conn)
        return ServerSignIn::Failed;
    const qint64 id = EnabledOperatorId(conn, name);
    if (id <= 0)
        return ServerSignIn::Refused;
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
    return db.NewOpenDatabase(address, secret) == 1 ? ServerSignIn::SignedIn : ServerSignIn::Failed;
}

bool SetServerPassword(DocumentDatabase& db, const QString& name, const QString& password)
{
    PGconn* conn = PostgresHandle(db);
    if (!conn || !postgres::HasArchiveRoles(conn))
        return true;
    QString error;
    return postgres::SetOperatorPassword(conn, name, password, &error);
}

}  // namespace mx
