#include "auth/operator_store.h"

#include "common/sql_text.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/server_sign_in.h"

namespace mx {

namespace {

// The first column of the first row as a number; -1 when the statement fails.
qint64 countOf(DocumentDatabase& db, const QString& sql)
{
    const int h = db.OpenTable(sql);
    if (!h)
        return -1;
    db.MoveFirst(h);
    const qint64 n = db.IsEOF(h) ? 0 : db.ReadInt(h, 1);
    db.CloseTable(h);
    return n;
}

QString quoted(const QString& value)
{
    return QLatin1Char('\'') + Sq(value) + QLatin1Char('\'');
}

}  // namespace

QStringList ReadActiveOperatorNames(DocumentDatabase& db)
{
    // On a server the gate reads the names, never the passwords.
    if (SignsInOnServer(db))
        return EnabledOperatorNames(db);
    QStringList names;
    const int h = db.OpenTable(QStringLiteral("select yhm,mm from czygl where zt='可用' order by id"));
    if (!h)
        return names;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        names.append(db.ReadText(h, 1));
    db.CloseTable(h);
    return names;
}

std::optional<OperatorSignIn> ReadOperatorSignIn(DocumentDatabase& db, const QString& name)
{
    const int h = db.OpenTable(QStringLiteral("select mm,qx from czygl where yhm='") + Sq(name) + QStringLiteral("'"));
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<OperatorSignIn> found;
    if (!db.IsEOF(h))
        found = OperatorSignIn{db.ReadText(h, 1), db.ReadText(h, 2)};
    db.CloseTable(h);
    return found;
}

bool ListOperators(DocumentDatabase& db, QList<OperatorEntry>* out)
{
    out->clear();
    const int h = db.OpenTable(QStringLiteral("select id,yhm,zt from czygl order by id"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out->append({db.ReadInt(h, 1), db.ReadText(h, 2), db.ReadText(h, 3)});
    db.CloseTable(h);
    return true;
}

bool ReadOperator(DocumentDatabase& db, qint64 id, OperatorRecord* out)
{
    const int h = db.OpenTable(QStringLiteral("select yhm,mm,qrmm,zt,ms,qx from czygl where id=") + QString::number(id));
    if (!h)
        return false;
    db.MoveFirst(h);
    const bool found = !db.IsEOF(h);
    if (found)
        *out = {db.ReadText(h, 1), db.ReadText(h, 4), db.ReadText(h, 5), db.ReadText(h, 6)};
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
    if (IsHashedPassword(stored) || typed != stored)
        return false;
    const QString hash = HashPassword(typed);
    if (hash.isEmpty())
        return false;
    return db.ExecuteSql(QStringLiteral("update czygl set mm=?,qrmm=? where yhm=? and mm=?"), {hash, hash, name, stored});
}

bool OperatorNameTaken(DocumentDatabase& db, const QString& name)
{
    return countOf(db, QStringLiteral("select count(yhm)  from czygl  where yhm=") + quoted(name)
                           + QStringLiteral(" and yhm<>''"))
           != 0;
}

bool OperatorHoldsAdmin(DocumentDatabase& db, qint64 id)
{
    return countOf(db, QStringLiteral("select count(id) from czygl where id=") + QString::number(id)
                           + QStringLiteral(" and") + db.Dialect().Like(QStringLiteral(" qx"), QStringLiteral("'%权限管理%'")))
           != 0;
}

int AdminHolderCount(DocumentDatabase& db)
{
    return int(countOf(db, QStringLiteral("select count(id) from czygl where") + db.Dialect().Like(QStringLiteral(" qx"), QStringLiteral("'%权限管理%'"))));
}

bool InsertOperator(DocumentDatabase& db, const OperatorRecord& record, const QString& password,
                    const QString& confirmation)
{
    const QString mm = HashPassword(password);
    const QString qrmm = HashPassword(confirmation);
    if (mm.isEmpty() || qrmm.isEmpty())
        return false;  // an empty mm would be an empty clear-text password
    const QString sql = QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values (") + quoted(record.yhm)
                        + QLatin1Char(',') + quoted(mm) + QLatin1Char(',') + quoted(qrmm) + QLatin1Char(',')
                        + quoted(record.zt) + QLatin1Char(',') + quoted(record.ms) + QStringLiteral(",?)");
    return db.ExecuteSql(sql, {record.qx}) && SetServerPassword(db, record.yhm, password);
}

bool UpdateOperator(DocumentDatabase& db, qint64 id, const OperatorRecord& record, bool keepPasswords,
                    const QString& password, const QString& confirmation)
{
    const QString where = QStringLiteral(" where id=") + QString::number(id);
    if (countOf(db, QStringLiteral("select count(id) from czygl") + where) < 1)
        return false;
    QString sql = QStringLiteral("update czygl set yhm=") + quoted(record.yhm);
    if (!keepPasswords) {
        const QString mm = HashPassword(password);
        const QString qrmm = HashPassword(confirmation);
        if (mm.isEmpty() || qrmm.isEmpty())
            return false;
        sql += QStringLiteral(",mm=") + quoted(mm) + QStringLiteral(",qrmm=") + quoted(qrmm);
    }
    sql += QStringLiteral(",zt=") + quoted(record.zt) + QStringLiteral(",ms=") + quoted(record.ms)
           + QStringLiteral(",qx=? ") + where;
    return db.ExecuteSql(sql, {record.qx}) && (keepPasswords || SetServerPassword(db, record.yhm, password));
}

bool DeleteOperator(DocumentDatabase& db, const QString& name)
{
    return db.ExecuteSql(QStringLiteral("delete from czygl where yhm=") + quoted(name));
}

bool ChangeOperatorPassword(DocumentDatabase& db, const QString& name, const QString& password)
{
    if (countOf(db, QStringLiteral("select count(id) from czygl where yhm=") + quoted(name)) < 1)
        return false;
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return false;
    const QString stored = quoted(hash);
    return db.ExecuteSql(QStringLiteral("update czygl set mm=") + stored + QStringLiteral(",qrmm=") + stored
                         + QStringLiteral(" where yhm=") + quoted(name))
           && SetServerPassword(db, name, password);
}

}  // namespace mx
