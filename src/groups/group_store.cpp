#include "groups/group_store.h"

#include "app/session.h"
#include "common/sql_text.h"
#include "db/document_database.h"

namespace mx {

namespace {

QString idText(qint64 id)
{
    return QString::number(id);
}

}  // namespace

bool ReadGroupRows(const QString& table, std::vector<GroupRow>* rows)
{
    rows->clear();
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select fxmid,xmmc,tpid,xztp,id,mm from ") + table
                               + QStringLiteral(" order by id asc"));
    session().CurrentResultSet = h;
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        GroupRow row;
        row.parent = int(db.ReadInt(h, 1));
        row.text = db.ReadText(h, 2);
        row.image = int(db.ReadInt(h, 3));
        row.selectedImage = int(db.ReadInt(h, 4));
        row.id = db.ReadInt(h, 5);
        row.password = db.ReadText(h, 6);
        rows->push_back(std::move(row));
    }
    db.CloseTable(h);
    return true;
}

bool ReadGroupPassword(qint64 id, QString* stored)
{
    stored->clear();
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select mm from wjfz where id=") + idText(id));
    if (!h)
        return false;
    db.MoveFirst(h);
    if (!db.IsEOF(h))
        *stored = db.ReadText(h, 1);
    db.CloseTable(h);
    return true;
}

bool ReadGroupPasswordAndName(qint64 id, QString* stored, QString* name)
{
    stored->clear();
    name->clear();
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select mm,xmmc from wjfz where id=") + idText(id));
    if (!h)
        return false;
    db.MoveFirst(h);
    const bool found = !db.IsEOF(h);
    if (found) {
        *stored = db.ReadText(h, 1);
        *name = db.ReadText(h, 2);
    }
    db.CloseTable(h);
    return found;
}

qint64 ProtectedGroupCount()
{
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select count(id) from wjfz where mm<>''"));
    if (!h)
        return -1;
    db.MoveFirst(h);
    const qint64 count = db.IsEOF(h) ? 0 : db.ReadInt(h, 1);
    db.CloseTable(h);
    return count;
}

qint64 LargestGroupId()
{
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select id from wjfz order by id desc"));
    if (!h)
        return -1;
    db.MoveFirst(h);
    const qint64 id = db.IsEOF(h) ? 0 : db.ReadInt(h, 1);
    db.CloseTable(h);
    return id;
}

RewriteResult RewriteGroupTable(const std::vector<GroupRow>& rows, QString* error)
{
    DocumentDatabase& db = Db();
    auto fail = [&](RewriteResult result) {
        *error = db.LastError();
        if (db.InTransaction())
            db.RollbackTrans();
        return result;
    };
    if (!db.BeginTrans())
        return fail(RewriteResult::ClearFailed);
    if (!db.ExecuteSql(QStringLiteral("delete * from wjfz"))
        || !db.ExecuteSql(QStringLiteral("ALTER TABLE wjfz ALTER COLUMN id COUNTER (1, 1)")))
        return fail(RewriteResult::ClearFailed);
    for (const GroupRow& row : rows) {
        // The texts are bound, so no name or password can change the statement.
        const QString sql = QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (")
                            + QString::number(row.parent) + QStringLiteral(",?,") + QString::number(row.image)
                            + QLatin1Char(',') + QString::number(row.selectedImage) + QStringLiteral(",?)");
        if (!db.ExecuteSql(sql, {row.text, row.password}))
            return fail(RewriteResult::InsertFailed);
    }
    if (!db.CommitTrans())
        return fail(RewriteResult::InsertFailed);
    error->clear();
    return RewriteResult::Done;
}

bool StoreGroupPassword(qint64 id, const QString& storedForm)
{
    const bool protect = !storedForm.isEmpty();
    const QString sql = QStringLiteral("update wjfz set mm=?,tpid=") + QLatin1String(protect ? "3" : "1")
                        + QStringLiteral(",xztp=") + QLatin1String(protect ? "3" : "2")
                        + QStringLiteral(" where id=") + idText(id);
    return Db().ExecuteSql(sql, {storedForm});
}

qint64 GroupFileCount(const QString& path)
{
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select count(id) from wj where fz like '") + Sq(path)
                               + QStringLiteral("%'"));
    if (!h)
        return -1;
    db.MoveFirst(h);
    const qint64 count = db.IsEOF(h) ? 0 : db.ReadInt(h, 1);
    db.CloseTable(h);
    return count;
}

bool MoveGroupFiles(const QString& oldPath, const QString& newPath)
{
    DocumentDatabase& db = Db();
    if (!db.BeginTrans())
        return false;
    // The sub-groups' rows are matched by their exact leading characters
    // (no like: "_" and "%" in a name are ordinary characters here), and
    // keep whatever follows that leading path.
    const QString prefix = oldPath + QLatin1Char('/');
    const bool done =
        db.ExecuteSql(QStringLiteral("update wj set fz=? where fz=?"), {newPath, oldPath})
        && db.ExecuteSql(QStringLiteral("update wj set fz=? || substr(fz,length(?)+1) where substr(fz,1,length(?))=?"),
                         {newPath, oldPath, prefix, prefix})
        && db.CommitTrans();
    if (!done && db.InTransaction())
        db.RollbackTrans();
    return done;
}

bool ReadFileNameAndGroup(qint64 id, QString* name, QString* group)
{
    name->clear();
    group->clear();
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select mc,fz from wj where id=") + idText(id));
    if (!h)
        return false;
    db.MoveFirst(h);
    const bool found = !db.IsEOF(h);
    if (found) {
        *name = db.ReadText(h, 1);
        *group = db.ReadText(h, 2);
    }
    db.CloseTable(h);
    return found;
}

bool MoveFileToGroup(qint64 id, const QString& path)
{
    return Db().ExecuteSql(QStringLiteral("update wj set fz=? where id=") + idText(id), {path});
}

}  // namespace mx
