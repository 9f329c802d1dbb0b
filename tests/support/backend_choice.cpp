/*
 * Lets the same tests run on SQLite or on a PostgreSQL server, as one environment variable
 * decides. On the server each ServerDatabase creates a database of its own and drops it when
 * destroyed, both through short administrative connections. Triggers that refuse a change are
 * written once in SQLite's form and translated when the server is in use.
 */
#include "backend_choice.h"

#include "db/document_database.h"
#include "program_folder.h"

#include <QRegularExpression>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>

#include <libpq-fe.h>

namespace mxtest {

bool OnPostgres()
{
    return qEnvironmentVariable("MX_TEST_BACKEND") == QLatin1String("postgres");
}

QString DbPassword()
{
    return OnPostgres() ? qEnvironmentVariable("PGPASSWORD") : QString::fromUtf8(kDbPassword);
}

QString ServerAddress(const QString& database)
{
    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    // A socket folder goes into the address encoded.
    const QString shownHost = host.startsWith(QLatin1Char('/')) ? QString::fromLatin1(QUrl::toPercentEncoding(host)) : host;
    // All three go in with one arg call, which replaces them in a single pass. Chained calls would
    // take the "%2" in an encoded "%2Ftmp" for a place marker.
    return QStringLiteral("postgresql://%1:%2/%3").arg(shownHost, port, database);
}

bool ServerCommand(const QString& sql)
{
    // The maintenance database of the PG* variables (pg_virtualenv: postgres).
    PGconn* conn = PQconnectdb("");
    // The empty connection text makes libpq read the PG* variables. Without a server qFatal ends
    // the whole test run.
    if (PQstatus(conn) != CONNECTION_OK) {
        qFatal("no PostgreSQL server for the postgres tests (run them under pg_virtualenv): %s", PQerrorMessage(conn));
    }
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(conn);
    return ok;
}

bool AddRefusal(mx::DocumentDatabase& db, const QString& trigger)
{
    if (!OnPostgres())
        return db.ExecuteSql(trigger);
    static const QRegularExpression form(
        QStringLiteral("^\\s*create trigger (\\w+) (before|after) (insert|update|delete)(?: of (\\w+))? on (\\w+)"
                       "(?: when (.*?))?\\s+begin select raise\\((?:abort|fail),\\s*'([^']*)'\\);\\s*end\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Only this one shape of trigger is understood; other text is refused with a warning.
    const QRegularExpressionMatch m = form.match(trigger);
    if (!m.hasMatch()) {
        qWarning("AddRefusal: not a refusing trigger: %s", qPrintable(trigger));
        return false;
    }
    const QString name = m.captured(1);
    QString event = m.captured(3);
    if (!m.captured(4).isEmpty())
        event += QStringLiteral(" of ") + m.captured(4);
    // PostgreSQL wants the when condition in brackets, SQLite does not.
    const QString when = m.captured(6).isEmpty() ? QString() : QStringLiteral(" when (%1)").arg(m.captured(6));
    // The function comes first, as the trigger names it. Its name is built from the trigger's,
    // which is how DropRefusal finds it again.
    return db.ExecuteSql(QStringLiteral("create function %1_refuse() returns trigger language plpgsql as $f$"
                                        " begin raise exception '%2'; end $f$")
                             .arg(name, m.captured(7)))
           && db.ExecuteSql(QStringLiteral("create trigger %1 %2 %3 on %4 for each row%5 execute function %1_refuse()")
                                .arg(name, m.captured(2), event, m.captured(5), when));
}

bool DropRefusal(mx::DocumentDatabase& db, const QString& name)
{
    if (!OnPostgres())
        return db.ExecuteSql(QStringLiteral("drop trigger ") + name);
    // The trigger goes with the function it runs.
    return db.ExecuteSql(QStringLiteral("drop function %1_refuse() cascade").arg(name));
}

ServerDatabase::ServerDatabase()
{
    static int made = 0;
    // Process id, counter and random number keep test programs running side by side out of each
    // other's databases.
    name_ = QStringLiteral("mx_test_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(++made)
                .arg(QRandomGenerator::global()->bounded(1000000));
    // Texts compare and sort by their code points, as on SQLite; the
    // characters are classed as UTF-8 ones (the trigram indexes see Chinese).
    if (!ServerCommand(QStringLiteral("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C.UTF-8'")
                           .arg(name_)))
        qFatal("cannot create the test database %s", qPrintable(name_));
    address_ = ServerAddress(name_);
}

ServerDatabase::~ServerDatabase()
{
    // With force the server ends connections still open to the database, which would otherwise
    // block the drop.
    ServerCommand(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
}

}  // namespace mxtest
