#pragma once
// The statements of the sign-in on table czygl, on the connection passed in.
// No widgets: the login window calls these and shows the messages itself.

#include <QString>
#include <QStringList>
#include <optional>

namespace mx {

class DocumentDatabase;

// "select yhm,mm from czygl where zt='可用'": the names of the operators who
// may sign in, in the order the rows are stored. Empty when the statement fails.
QStringList ReadActiveOperatorNames(DocumentDatabase& db);

// What the sign-in checks of one operator.
struct OperatorSignIn {
    QString storedPassword;  // mm, in its stored form
    QString rights;          // qx, each name followed by "|"
};
// "select mm,qx from czygl where yhm='" + name + "'" (the name's single
// quotes doubled); nullopt when there is no such operator or the statement fails.
std::optional<OperatorSignIn> ReadOperatorSignIn(DocumentDatabase& db, const QString& name);

}  // namespace mx
