/*
 * Reads and writes the group table wjfz and the group paths kept in the file table wj. A group's
 * parent is given by position, not by id: fxmid is the parent's place among the rows in id order,
 * so row order is part of the data. Files name their group by its full path in fz, which is why
 * renaming a group must also rewrite file rows. RewriteGroupTable and MoveGroupFiles join a
 * transaction the caller already holds, or else open and commit their own.
 */
#include "groups/group_store.h"

#include "db/document_database.h"
#include "db/first_row.h"
#include "db/stored_names.h"

namespace mx {

namespace {

QString idText(qint64 id)
{
    return QString::number(id);
}

using namespace stored;

// Runs the statement and hands its first row to read (not called when the
// result is empty). False when the statement fails.
template <typename Read>
bool readFirstRow(DocumentDatabase& db, const QString& sql, const std::vector<SqlParam>& params, Read read)
{
    // A zero handle means the statement failed, so there is nothing to close on that path.
    const int h = db.OpenTable(sql, params);
    if (!h)
        return false;
    db.MoveFirst(h);
    if (!db.IsEOF(h))
        read(db, h);
    db.CloseTable(h);
    return true;
}

}  // namespace

// The backslash is escaped too, because it is itself the escape character. For example, a_b%
// becomes a\_b\%.
QString LikeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The table name is joined into the statement because an identifier cannot be bound as a
// parameter, so it must be a name chosen by the program. The id order makes a row's index in the
// vector the node index that other rows' parent values refer to.
bool ReadGroupRows(DocumentDatabase& db, const QString& table, std::vector<GroupRow>* rows)
{
    rows->clear();
    constexpr auto kRow = ColumnsOf(wjfz::fxmid, wjfz::xmmc, wjfz::tpid, wjfz::xztp, wjfz::id, wjfz::mm);
    const int h = db.OpenTable(QStringLiteral("select ") + kRow.list() + QStringLiteral(" from ") + table
                               + QStringLiteral(" order by id asc"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        GroupRow row;
        row.parent = int(db.ReadInt(h, kRow.at(wjfz::fxmid)));
        row.text = db.ReadText(h, kRow.at(wjfz::xmmc));
        row.image = int(db.ReadInt(h, kRow.at(wjfz::tpid)));
        row.selectedImage = int(db.ReadInt(h, kRow.at(wjfz::xztp)));
        row.id = db.ReadInt(h, kRow.at(wjfz::id));
        row.password = db.ReadText(h, kRow.at(wjfz::mm));
        rows->push_back(std::move(row));
    }
    db.CloseTable(h);
    return true;
}

bool ReadGroupPassword(DocumentDatabase& db, qint64 id, QString* stored)
{
    stored->clear();
    return readFirstRow(db, QStringLiteral("select mm from wjfz where id=?"), {idText(id)},
                        [&](DocumentDatabase& db, int h) { *stored = db.ReadText(h, 1); });
}

bool ReadGroupPasswordAndName(DocumentDatabase& db, qint64 id, QString* stored, QString* name)
{
    stored->clear();
    name->clear();
    // readFirstRow also returns true for an empty result, so this flag tells a missing id from a
    // row that was read.
    bool found = false;
    // The same column set builds the select list and gives the positions for reading, so the two
    // cannot drift apart.
    constexpr auto kNamed = ColumnsOf(wjfz::mm, wjfz::xmmc);
    const bool read = readFirstRow(db, QStringLiteral("select ") + kNamed.list() + QStringLiteral(" from wjfz where id=?"),
                                   {idText(id)}, [&](DocumentDatabase& db, int h) {
                                       *stored = db.ReadText(h, kNamed.at(wjfz::mm));
                                       *name = db.ReadText(h, kNamed.at(wjfz::xmmc));
                                       found = true;
                                   });
    return read && found;
}

// A row whose mm is null is not counted, because the comparison is not true for null.
qint64 ProtectedGroupCount(DocumentDatabase& db)
{
    return FirstNumber(db, QStringLiteral("select count(id) from wjfz where mm<>''"));
}

qint64 LargestGroupId(DocumentDatabase& db)
{
    return FirstNumber(db, QStringLiteral("select id from wjfz order by id desc"));
}

// Parents are stored as row positions, so giving out new ids does not break them: ids 1, 2, 5
// become 1, 2, 3 and a parent value of 1 still means the second row. The order of rows must
// therefore match the node order their parent values were taken from.
RewriteResult RewriteGroupTable(DocumentDatabase& db, const std::vector<GroupRow>& rows, QString* error)
{
    // The error text is taken before the rollback, which is another database call and could
    // replace it. The rollback also ends a transaction opened by the caller, so a caller must
    // check InTransaction before rolling back itself.
    auto fail = [&](RewriteResult result) {
        *error = db.LastError();
        if (db.InTransaction())
            db.RollbackTrans();
        return result;
    };
    // Under the write lock: two editors saving the tree at once on two
    // workstations would otherwise leave both trees in the table.
    const bool own = !db.InTransaction();
    if (own && !db.BeginWriteTrans())
        return fail(RewriteResult::ClearFailed);
    if (!db.ExecuteSql(QStringLiteral("delete from wjfz"))
        || !db.ExecuteSql(db.Dialect().CounterReset(QStringLiteral("wjfz"))))
        return fail(RewriteResult::ClearFailed);
    for (const GroupRow& row : rows) {
        if (!db.ExecuteSql(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (?,?,?,?,?)"),
                           {QString::number(row.parent), row.text, QString::number(row.image),
                            QString::number(row.selectedImage), row.password}))
            return fail(RewriteResult::InsertFailed);
    }
    // A caller's transaction is left open for the caller to commit. A failed commit of our own is
    // reported as InsertFailed.
    if (own && !db.CommitTrans())
        return fail(RewriteResult::InsertFailed);
    error->clear();
    return RewriteResult::Done;
}

// The password and both images change in one statement, so a row cannot end up with a password and
// the icons of an open group.
bool StoreGroupPassword(DocumentDatabase& db, qint64 id, const QString& storedForm)
{
    const bool protect = !storedForm.isEmpty();
    return db.ExecuteSql(QStringLiteral("update wjfz set mm=?,tpid=?,xztp=? where id=?"),
                         {storedForm, QString::number(protect ? 3 : 1), QString::number(protect ? 3 : 2), idText(id)});
}

// For the path 人事 the two parameters are "人事" and "人事/%". DeleteGroupCommand goes on only when the
// result is 0, so the -1 of a failed query blocks the deletion as well.
qint64 GroupFileCount(DocumentDatabase& db, const QString& path)
{
    // The group and its sub-groups, never a sibling whose name begins with
    // the same characters; the path's wildcards stand for themselves.
    return FirstNumber(db,
                       QStringLiteral("select count(id) from wj where (fz=? or ")
                           + db.Dialect().Like(QStringLiteral("fz"), QStringLiteral("?"), QStringLiteral("'\\'"))
                           + QLatin1Char(')'),
                       {path, LikeLiteral(path + QLatin1Char('/')) + QLatin1Char('%')});
}

bool MoveGroupFiles(DocumentDatabase& db, const QString& oldPath, const QString& newPath)
{
    // Inside the caller's transaction when it holds one (a rename rewrites
    // the group table in the same one).
    const bool own = !db.InTransaction();
    if (own && !db.BeginTrans())
        return false;
    // The sub-groups' rows are matched by their exact leading characters
    // (no like: "_" and "%" in a name are ordinary characters here), and
    // keep whatever follows that leading path.
    const QString prefix = oldPath + QLatin1Char('/');
    // Renaming 合同 to 协议: the first update takes rows equal to 合同. For 合同/2020 the second compares
    // the first 3 characters with "合同/", then keeps the text from character 2+1=3, "/2020", which
    // gives 协议/2020. The chain stops at the first failure, and the commit runs only for a
    // transaction opened here.
    const bool done =
        db.ExecuteSql(QStringLiteral("update wj set fz=? where fz=?"), {newPath, oldPath})
        && db.ExecuteSql(QStringLiteral("update wj set fz=? || substr(fz,length(?)+1) where substr(fz,1,length(?))=?"),
                         {newPath, oldPath, prefix, prefix})
        && (!own || db.CommitTrans());
    // This also undoes a transaction the caller opened, so earlier work in it is lost too.
    if (!done && db.InTransaction())
        db.RollbackTrans();
    return done;
}

bool ReadFileNameAndGroup(DocumentDatabase& db, qint64 id, QString* name, QString* group)
{
    name->clear();
    group->clear();
    bool found = false;
    constexpr auto kPlace = ColumnsOf(wj::mc, wj::fz);
    const bool read = readFirstRow(db, QStringLiteral("select ") + kPlace.list() + QStringLiteral(" from wj where id=?"),
                                   {idText(id)}, [&](DocumentDatabase& db, int h) {
                                       *name = db.ReadText(h, kPlace.at(wj::mc));
                                       *group = db.ReadText(h, kPlace.at(wj::fz));
                                       found = true;
                                   });
    return read && found;
}

// The path is written as given, without a look at wjfz; GroupPathExists is the test for that.
bool MoveFileToGroup(DocumentDatabase& db, qint64 id, const QString& path)
{
    return db.ExecuteSql(QStringLiteral("update wj set fz=? where id=?"), {path, idText(id)});
}

bool GroupPathExists(DocumentDatabase& db, const QString& path)
{
    // k counts the rows with a smaller id, which is the row's zero-based position: ids 1, 4, 9 get
    // 0, 1, 2. Paths start at the children of row 0, so the root's own name is not part of them.
    // Requiring n.k>p.k puts each parent before its child and also makes the recursion end if rows
    // point at each other. A failed query gives -1 and so reads as "not found".
    return FirstNumber(db, QStringLiteral("with recursive n(id,fxmid,xmmc,k) as (select id,fxmid,xmmc,"
                                          "(select count(*) from wjfz b where b.id<a.id) from wjfz a),"
                                          " p(k,path) as (select k,xmmc from n where fxmid=0 and k>0"
                                          " union all select n.k,p.path||'/'||n.xmmc from n join p on n.fxmid=p.k and n.k>p.k)"
                                          " select count(*) from p where path=?"),
                       {path})
           > 0;
}

}  // namespace mx
