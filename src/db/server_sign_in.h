#pragma once
// The sign-in on an archive on a server whose operators are roles of the
// server (db/postgres/pg_roles.h): the start-up connects as the archive's
// gate, which lists the operators and counts failed attempts; the sign-in
// connects again as the operator's role with the operator's password, so
// the server checks it and guards every later statement. Config.ini then
// holds no password.

#include <QString>
#include <QStringList>

namespace mx {

class DocumentDatabase;

// Whether the connection is one of an archive whose operators sign in as
// roles of their own (the gate's or an operator's session).
bool SignsInOnServer(DocumentDatabase& db);

// Opens db on the server address as the archive's gate; false (db closed)
// when the archive has no gate.
bool OpenServerGate(DocumentDatabase& db, const QString& address);

enum class ServerSignIn {
    SignedIn,  // db is now the operator's session
    Refused,   // no such enabled operator, or a wrong password; db as it was
    Failed,    // the server could not be reached; db as it was
};
ServerSignIn SignInOnServer(DocumentDatabase& db, const QString& name, const QString& password);

// The names of the enabled operators, in the order of their rows, as the
// gate sees them (from any session of the archive).
QStringList EnabledOperatorNames(DocumentDatabase& db);

// Gives the operator's role the password, when the archive's operators are
// roles of the server; true at once otherwise.
bool SetServerPassword(DocumentDatabase& db, const QString& name, const QString& password);

enum class RolePasswordSet {
    Done,
    NoRoles,      // the archive's operators are no roles of the server
    NoOperator,   // no operator of that name
    WrongPassword,  // not the operator's password in czygl
    Failed,       // the server could not be reached, or refused
};
// Gives the role of the operator the operator's password (as after a
// migration, whose roles have none), connecting to address as the
// installer (the password from PGPASSWORD or ~/.pgpass). The password must
// be the one the operator signs in with; *message says what went wrong.
RolePasswordSet SetOperatorRolePassword(const QString& address, const QString& name, const QString& password,
                                        QString* message);

// Protected groups on an archive whose server holds them back from
// operators who have not opened them (db/postgres/pg_group_guard.cpp).
// Both are true at once on any other archive.
// Opens the group at path for this session; false for a wrong password.
bool OpenGroupOnServer(DocumentDatabase& db, const QString& path, const QString& password);
// Keeps the server's check of a new password of the group at path, whose
// stored form is written next in the same transaction; old is the present
// password (not needed by an operator with 权限管理). An empty new password
// needs no check.
bool KeepGroupPasswordOnServer(DocumentDatabase& db, const QString& path, const QString& old,
                               const QString& password, const QString& form);

}  // namespace mx
