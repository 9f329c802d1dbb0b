#pragma once
// The archive of the PostgreSQL benchmarks: a new database on the server of
// the run (the PG* variables; bench/run starts a throwaway server with
// pg_virtualenv when none is set), prepared, dropped again at the end, and
// the bare libpq connection the baselines use.

#include "bench_archive.h"

#include "db/postgres/pg_access.h"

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
        PQfinish(conn);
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
