#pragma once
// The archive of the PostgreSQL benchmarks: a new database on the server of
// the run (the PG* variables; bench/run starts a throwaway server with
// pg_virtualenv when none is set), prepared, dropped again at the end, and
// the bare libpq connection the baselines use (the run's superuser). The
// program's side may run guarded, as an operator's role under the
// server's policies.

#include "bench_archive.h"

#include "db/postgres/pg_access.h"
#include "db/postgres/pg_roles.h"

#include <QCoreApplication>
#include <QUrl>

#include <libpq-fe.h>

namespace mx::bench {

// Runs one statement on a connection; ends the benchmark when it fails.
inline PGresult* PgRun(PGconn* conn, const char* sql)
{
    PGresult* r = PQexec(conn, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        Fail(sql, QString::fromUtf8(PQresultErrorMessage(r)));
    return r;
}

inline void PgExec(PGconn* conn, const char* sql)
{
    PQclear(PgRun(conn, sql));
}

// A connection to the server's maintenance database (or to the named one).
inline PGconn* PgConnect(const QString& address = QString())
{
    PGconn* conn = address.isEmpty() ? PQconnectdb("") : PQconnectdb(address.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        Fail("server", QString::fromUtf8(PQerrorMessage(conn)));
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

struct ServerArchive {
    QString name;
    QString address;

    // A prepared archive (every table and fixed row), or an empty database.
    explicit ServerArchive(bool prepared = true)
    {
        name = QStringLiteral("mx_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made());
        PGconn* conn = PgConnect();
        PgExec(conn, QStringLiteral("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C.UTF-8'")
                         .arg(name)
                         .toUtf8()
                         .constData());
        PQfinish(conn);
        const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
        address = QStringLiteral("postgresql://%1:%2/%3")
                      .arg(host.startsWith(QLatin1Char('/')) ? QString::fromLatin1(QUrl::toPercentEncoding(host)) : host,
                           qEnvironmentVariable("PGPORT", QStringLiteral("5432")), name);
        if (prepared) {
            UseFastPasswordHashing(true);
            PrepareOptions options;
            options.databasePath = address;
            options.databasePassword = password();
            options.adminPassword = QStringLiteral("admin");
            QString error;
            if (!PrepareDatabase(options, &error))
                Fail("prepare", error);
        }
    }
    ~ServerArchive()
    {
        PGconn* conn = PgConnect();
        PQclear(PQexec(conn, QStringLiteral("drop database if exists %1 with (force)").arg(name).toUtf8().constData()));
        // The roles of a guarded archive are the cluster's: they go with it.
        PQclear(PQexec(conn, QStringLiteral("do $d$ declare r text; begin for r in select rolname from pg_roles"
                                            " where rolname = 'mx_%1' or rolname like 'mx\\_%2\\_%' order by length(rolname) desc"
                                            " loop execute format('drop role %I', r); end loop; end $d$")
                                 .arg(name, QString(name).replace(QLatin1String("_"), QLatin1String("\\_")))
                                 .toUtf8()
                                 .constData()));
        PQfinish(conn);
    }
    // The server's guard on (the roles, the policies, the server-written
    // log) and a clerk holding the rights, as the workstations sign in.
    void guard(const QString& rights) const
    {
        PGconn* conn = PgConnect(address);
        QString error;
        if (!postgres::InstallArchiveRoles(conn, &error))
            Fail("roles", error);
        PQclear(PgRun(conn, QStringLiteral("insert into czygl(yhm,zt,qx) values ('录入员','可用','%1')").arg(rights).toUtf8().constData()));
        if (!postgres::SetOperatorPassword(conn, QStringLiteral("录入员"), QStringLiteral("clerk-pw"), &error))
            Fail("password", error);
        PQfinish(conn);
    }
    // Opens db as the clerk of guard().
    void openAsClerk(DocumentDatabase& db) const
    {
        PGconn* conn = PgConnect(address);
        PGresult* r = PgRun(conn, "select id from czygl where yhm='录入员'");
        const qint64 id = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
        PQfinish(conn);
        const QString role = postgres::OperatorRole(postgres::ArchiveRoleOf(address), id);
        if (db.NewOpenDatabase(postgres::AddressAs(address, role), postgres::RolePassword(QStringLiteral("clerk-pw"))) != 1)
            Fail("open as clerk", db.LastError());
    }
    static QString password() { return qEnvironmentVariable("PGPASSWORD"); }
    void open(DocumentDatabase& db) const
    {
        if (db.NewOpenDatabase(address, password()) != 1)
            Fail("open", db.LastError());
    }
    static int& made()
    {
        static int n = 0;
        return n;
    }
};

}  // namespace mx::bench
