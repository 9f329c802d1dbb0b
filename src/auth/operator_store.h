#pragma once
// The statements on the operator table czygl, on the connection passed in.
// No widgets: the sign-in and the operator windows call these and show the
// messages themselves. Passwords are written in their stored (Argon2id) form
// only; a password that cannot be hashed fails the write (an empty mm would
// read as an empty clear-text password). On a server whose operators are
// roles, a password written is also given to the operator's role.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mx {

class DocumentDatabase;

// "select yhm,mm from czygl where zt='可用'": the names of the operators who
// may sign in, in the order the rows are stored. Empty when the statement
// fails. On a server whose operators are roles (db/server_sign_in.h) the
// archive's gate reads the names.
QStringList ReadActiveOperatorNames(DocumentDatabase& db);

// What the sign-in checks of one operator.
struct OperatorSignIn {
    QString storedPassword;  // mm, in its stored form
    QString rights;          // qx, each name followed by "|"
};
// "select mm,qx from czygl where yhm=?" with the name; nullopt when there is
// no such operator or the statement fails.
std::optional<OperatorSignIn> ReadOperatorSignIn(DocumentDatabase& db, const QString& name);

// One entry of the operator list: "select id,yhm,zt from czygl".
struct OperatorEntry {
    qint64 id = 0;
    QString yhm;
    QString zt;  // "可用" or "停用"
};

// An operator as the editing area shows it (never the stored passwords).
struct OperatorRecord {
    QString yhm;
    QString zt;
    QString ms;
    QString qx;  // the names held, each followed by "|"
};

// The rows in the order returned; false when the statement fails.
bool ListOperators(DocumentDatabase& db, QList<OperatorEntry>* out);

// "select yhm,mm,qrmm,zt,ms,qx from czygl where id=" + id; false when there
// is no such row.
bool ReadOperator(DocumentDatabase& db, qint64 id, OperatorRecord* out);

// True when typed matches the stored password of the operator name (a name
// without a row never matches).
bool OperatorPasswordMatches(DocumentDatabase& db, const QString& name, const QString& typed);

// Replaces an older clear-text password, which the operator just typed, by
// its stored form in mm and qrmm: "update czygl set mm=?,qrmm=? where yhm=?
// and mm=?", so a password changed meanwhile stays. False when stored is
// already hashed or differs from typed, or the digest or the update fails.
bool UpgradeClearTextPassword(DocumentDatabase& db, const QString& name, const QString& typed,
                              const QString& stored);

// "select count(yhm)  from czygl  where yhm=? and yhm<>''" is
// not 0. Unknown (the statement fails) counts as taken.
bool OperatorNameTaken(DocumentDatabase& db, const QString& name);

// "select count(id) from czygl where id=? and qx like '%权限管理%'"
// is 1. Unknown counts as holding it.
bool OperatorHoldsAdmin(DocumentDatabase& db, qint64 id);

// "select count(id) from czygl where qx like '%权限管理%'"; -1 when unknown.
int AdminHolderCount(DocumentDatabase& db);

// "insert into czygl(yhm,mm,qrmm,zt,ms,qx) values (?,?,?,?,?,?)", the
// password and its confirmation in their stored forms.
bool InsertOperator(DocumentDatabase& db, const OperatorRecord& record, const QString& password,
                    const QString& confirmation);

// "update czygl set yhm=?,mm=?,qrmm=?,zt=?,ms=?,qx=?  where id=?".
// keepPasswords leaves mm and qrmm as stored. False also when the row is gone.
bool UpdateOperator(DocumentDatabase& db, qint64 id, const OperatorRecord& record, bool keepPasswords,
                    const QString& password, const QString& confirmation);

// "delete from czygl where yhm=?".
bool DeleteOperator(DocumentDatabase& db, const QString& name);

// "update czygl set mm=?,qrmm=? where yhm=?" with the stored
// form of password in both. False also when no row carries the name.
bool ChangeOperatorPassword(DocumentDatabase& db, const QString& name, const QString& password);

}  // namespace mx
