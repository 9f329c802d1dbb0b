#pragma once
// The server's guard over an archive on PostgreSQL. Every operator signs in
// as a login role of their own; the server, not the workstation, decides
// what each may read and change:
//   <archive>          owns the tables, the functions and every file's large
//                      object (no other role opens one: the operators make,
//                      read and write them through its functions, which
//                      check their rights); no login; makes and drops the
//                      operators' roles
//   <archive>_clerk    what every operator may do, narrowed by row-level
//                      policies that read the operator's rights in czygl
//   <archive>_read     the enabled operators holding a right that opens a
//                      file's bytes; _add: that adds files; _store: that
//                      makes contents (adding or changing). Kept in step
//                      with czygl, so the checks on the way of every stored
//                      file cost no lookup
//   <archive>_gate     the connection before the sign-in: the names of the
//                      operators who may sign in, the settings the start-up
//                      reads, the count of failed attempts; nothing else
//   <archive>_op<id>   the operator of czygl row id (SCRAM password)
// The archive role is "mx_" + the database's name; the log (rz) is written
// by the server: its time, the operator of the session, the client's
// address. Connections as the archive role or a superuser (mx_prepare,
// mx_tool) are not narrowed.

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

namespace mx::postgres {

// The archive role of the database an address names ("mx_" + its name).
QString ArchiveRoleOf(const QString& address);
QString GateRole(const QString& archiveRole);
QString OperatorRole(const QString& archiveRole, qint64 operatorId);
// The gate's password: known to every workstation (it opens no data).
QString GatePassword(const QString& archiveRole);
// The role's password for an operator's password.
QString RolePassword(const QString& operatorPassword);
// The address with the role to sign in as.
QString AddressAs(const QString& address, const QString& role);

// Makes the roles, hands the archive to its role, turns on the policies and
// the server-written log, and gives every operator of czygl a role (without
// a password: set one with SetOperatorPassword). Again on an archive that
// has them brings them up to date. Needs a superuser or a role that may
// create roles and owns the tables, in one transaction of its own.
bool InstallArchiveRoles(PGconn* conn, QString* error);

// What is missing of the above, one line each; empty when all is in place
// (the archive role is the owner of wj, so a restored copy is checked
// against the roles it was made with).
QStringList ArchiveRoleFaults(PGconn* conn);

// Whether the archive has its roles (the owner of wj is an archive role).
bool HasArchiveRoles(PGconn* conn);

// Gives the operator's role the password (sent as its SCRAM verifier,
// never in the clear). The server allows it to an operator holding
// 权限管理 and to the operator for their own role.
bool SetOperatorPassword(PGconn* conn, const QString& operatorName, const QString& password, QString* error);

// The role of the session (session_user), empty when unknown.
QString SessionRole(PGconn* conn);

}  // namespace mx::postgres
