#pragma once
// The backend a test program runs on: SQLite files, or a fresh database on
// the PostgreSQL server of the test run when MX_TEST_BACKEND=postgres (CTest
// runs the programs that matter once on each; the server comes from the
// PG* variables that pg_virtualenv sets). Without a reachable server the
// postgres run fails: it never passes by testing nothing.

#include <QString>

namespace mx {
class DocumentDatabase;
}

namespace mxtest {

bool OnPostgres();

// The database password the tests use on the current backend: the role's
// password on the server, a fixed one for SQLite files.
QString DbPassword();

// A new, empty database on the test server, dropped when the object goes
// (with any connection still open to it).
class ServerDatabase {
public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // postgresql://host:port/name
    QString address() const { return address_; }
    QString name() const { return name_; }

private:
    QString name_;
    QString address_;
};

// The address of a database on the test server (which need not exist).
QString ServerAddress(const QString& database);

// Runs one statement on the server's maintenance database; false (with a
// warning) when it fails.
bool ServerCommand(const QString& sql);

// Adds a trigger that refuses a change, given in SQLite's form
//   create trigger N before|after insert|update|delete on T [when C]
//   begin select raise(abort,'why'); end
// and made in the server's form on the postgres backend (a real refusal by
// the database, as a fault test needs).
bool AddRefusal(mx::DocumentDatabase& db, const QString& trigger);
// Drops a trigger that AddRefusal made (on the server with its function).
bool DropRefusal(mx::DocumentDatabase& db, const QString& name);

}  // namespace mxtest
