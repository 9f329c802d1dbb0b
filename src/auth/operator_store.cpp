/*
 * Reads and writes the rows of czygl through the connection each function is given; no state is
 * kept between calls. The readers that fetch rows open a table handle, walk it and close it again,
 * while the yes/no checks and the counts go through FirstNumber. The writers hash a password
 * before they run any statement that stores it, so a failed digest leaves the row as it was.
 * Insert, update and password change then hand the typed password to SetServerPassword, once their
 * own statement has succeeded.
 */
#include "auth/operator_store.h"

#include "db/document_database.h"
#include "db/first_row.h"
#include "db/password_hash.h"
#include "db/server_sign_in.h"
#include "db/stored_names.h"

namespace mx {

namespace {

using namespace stored;

// Each constant gives both the column list of its select and the position of each column in the
// row, so a column added or moved here stays in step with the reads that use at().
constexpr auto kSignIn = ColumnsOf(czygl::mm, czygl::qx);
constexpr auto kEntry = ColumnsOf(czygl::id, czygl::yhm, czygl::zt);
constexpr auto kRecord = ColumnsOf(czygl::yhm, czygl::mm, czygl::qrmm, czygl::zt, czygl::ms, czygl::qx);

}  // namespace

QStringList ReadActiveOperatorNames(DocumentDatabase& db)
{
    // On a server the gate reads the names, never the passwords.
    if (SignsInOnServer(db))
        return EnabledOperatorNames(db);
    QStringList names;
    constexpr auto kNames = ColumnsOf(czygl::yhm, czygl::mm);
    const int h = db.OpenTable(QStringLiteral("select ") + kNames.list()
                               + QStringLiteral(" from czygl where zt='可用' order by id"));
    // A handle of 0 means the statement failed, so there is nothing to close on this path.
    if (!h)
        return names;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        names.append(db.ReadText(h, kNames.at(czygl::yhm)));
    db.CloseTable(h);
    return names;
}

std::optional<OperatorSignIn> ReadOperatorSignIn(DocumentDatabase& db, const QString& name)
{
    const int h = db.OpenTable(QStringLiteral("select ") + kSignIn.list() + QStringLiteral(" from czygl where yhm=?"), {name});
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<OperatorSignIn> found;
    // An empty result is at its end right after MoveFirst, which leaves found without a value.
    if (!db.IsEOF(h))
        found = OperatorSignIn{db.ReadText(h, kSignIn.at(czygl::mm)), db.ReadText(h, kSignIn.at(czygl::qx))};
    db.CloseTable(h);
    return found;
}

bool ListOperators(DocumentDatabase& db, QList<OperatorEntry>* out)
{
    // Cleared before the statement runs, so a failure leaves an empty list and not the rows of an
    // earlier call.
    out->clear();
    const int h = db.OpenTable(QStringLiteral("select ") + kEntry.list() + QStringLiteral(" from czygl order by id"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out->append({db.ReadInt(h, kEntry.at(czygl::id)), db.ReadText(h, kEntry.at(czygl::yhm)),
                     db.ReadText(h, kEntry.at(czygl::zt))});
    db.CloseTable(h);
    return true;
}

bool ReadOperator(DocumentDatabase& db, qint64 id, OperatorRecord* out)
{
    const int h = db.OpenTable(QStringLiteral("select ") + kRecord.list() + QStringLiteral(" from czygl where id=?"),
                               {QString::number(id)});
    if (!h)
        return false;
    db.MoveFirst(h);
    const bool found = !db.IsEOF(h);
    // The values follow the member order of OperatorRecord (yhm, zt, ms, qx), not the order of the
    // select. Without a row, out keeps what it held.
    if (found)
        *out = {db.ReadText(h, kRecord.at(czygl::yhm)), db.ReadText(h, kRecord.at(czygl::zt)),
                db.ReadText(h, kRecord.at(czygl::ms)), db.ReadText(h, kRecord.at(czygl::qx))};
    db.CloseTable(h);
    return found;
}

bool OperatorPasswordMatches(DocumentDatabase& db, const QString& name, const QString& typed)
{
    const std::optional<OperatorSignIn> found = ReadOperatorSignIn(db, name);
    return found && PasswordMatches(typed, found->storedPassword);
}

bool UpgradeClearTextPassword(DocumentDatabase& db, const QString& name, const QString& typed,
                              const QString& stored)
{
    // The hashed check matters: without it, typing the stored digest itself would compare equal
    // and be hashed again.
    if (IsHashedPassword(stored) || typed != stored)
        return false;
    const QString hash = HashPassword(typed);
    if (hash.isEmpty())
        return false;
    return db.ExecuteSql(QStringLiteral("update czygl set mm=?,qrmm=? where yhm=? and mm=?"), {hash, hash, name, stored});
}

bool OperatorNameTaken(DocumentDatabase& db, const QString& name)
{
    // A failed statement gives a negative number, hence the test against 0 and not for more than
    // 0.
    return FirstNumber(db, QStringLiteral("select count(yhm)  from czygl  where yhm=? and yhm<>''"), {name}) != 0;
}

bool OperatorHoldsAdmin(DocumentDatabase& db, qint64 id)
{
    // The pattern finds the name anywhere in qx, as in "权限管理|".
    return FirstNumber(db,
                   QStringLiteral("select count(id) from czygl where id=? and")
                       + db.Dialect().Like(QStringLiteral(" qx"), QStringLiteral("'%权限管理%'")),
                   {QString::number(id)})
           != 0;
}

int AdminHolderCount(DocumentDatabase& db)
{
    // The condition does not look at zt, so holders marked 停用 are counted too.
    return int(FirstNumber(db, QStringLiteral("select count(id) from czygl where") + db.Dialect().Like(QStringLiteral(" qx"), QStringLiteral("'%权限管理%'"))));
}

bool InsertOperator(DocumentDatabase& db, const OperatorRecord& record, const QString& password,
                    const QString& confirmation)
{
    const QString mm = HashPassword(password);
    const QString qrmm = HashPassword(confirmation);
    if (mm.isEmpty() || qrmm.isEmpty())
        return false;  // an empty mm would be an empty clear-text password
    // The values must stand in the column order of kRecord, with the two digests after yhm.
    return db.ExecuteSql(QStringLiteral("insert into czygl(") + kRecord.list() + QStringLiteral(") values (?,?,?,?,?,?)"),
                         {record.yhm, mm, qrmm, record.zt, record.ms, record.qx})
           && SetServerPassword(db, record.yhm, password);
}

bool UpdateOperator(DocumentDatabase& db, qint64 id, const OperatorRecord& record, bool keepPasswords,
                    const QString& password, const QString& confirmation)
{
    const QString key = QString::number(id);
    // Below 1 covers both a missing row (0) and a failed count (negative).
    if (FirstNumber(db, QStringLiteral("select count(id) from czygl where id=?"), {key}) < 1)
        return false;
    QString sql = QStringLiteral("update czygl set yhm=?");
    // Values are added in step with the question marks in sql: five when the passwords are kept
    // (yhm, zt, ms, qx, id), seven when mm and qrmm come in after yhm.
    std::vector<SqlParam> values{record.yhm};
    if (!keepPasswords) {
        const QString mm = HashPassword(password);
        const QString qrmm = HashPassword(confirmation);
        if (mm.isEmpty() || qrmm.isEmpty())
            return false;
        sql += QStringLiteral(",mm=?,qrmm=?");
        values.insert(values.end(), {mm, qrmm});
    }
    sql += QStringLiteral(",zt=?,ms=?,qx=?  where id=?");
    values.insert(values.end(), {record.zt, record.ms, record.qx, key});
    // With keepPasswords the server call is skipped, as there is no new password to pass on.
    return db.ExecuteSql(sql, values) && (keepPasswords || SetServerPassword(db, record.yhm, password));
}

bool DeleteOperator(DocumentDatabase& db, const QString& name)
{
    return db.ExecuteSql(QStringLiteral("delete from czygl where yhm=?"), {name});
}

bool ChangeOperatorPassword(DocumentDatabase& db, const QString& name, const QString& password)
{
    // Checked first because an update that matches no row is not an error in SQL.
    if (FirstNumber(db, QStringLiteral("select count(id) from czygl where yhm=?"), {name}) < 1)
        return false;
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return false;
    // One digest fills both columns, whereas the server call takes the password as typed.
    return db.ExecuteSql(QStringLiteral("update czygl set mm=?,qrmm=? where yhm=?"), {hash, hash, name})
           && SetServerPassword(db, name, password);
}

}  // namespace mx
