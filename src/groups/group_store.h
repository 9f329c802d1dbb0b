#pragma once
// The statements of the group tree on table wjfz, each on the connection
// passed in. No widgets here: the tree and the windows call these and show
// the messages themselves.

#include <QString>
#include <QStringList>
#include <vector>

namespace mx {

class DocumentDatabase;

// The text as a like pattern that matches it literally with escape '\':
// every "\", "%" and "_" preceded by "\".
QString LikeLiteral(const QString& text);

// One row of wjfz, in node order.
struct GroupRow {
    int parent = -1;  // fxmid: node index of the parent, -1 for the root
    QString text;     // xmmc
    int image = 0;    // tpid
    int selectedImage = 0;  // xztp
    qint64 id = 0;
    QString password;  // mm, in its stored form; empty = unprotected
};

// "select fxmid,xmmc,tpid,xztp,id,mm from " + table + " order by id asc".
// False when the statement fails.
bool ReadGroupRows(DocumentDatabase& db, const QString& table, std::vector<GroupRow>* rows);

// "select mm from wjfz where id=?". *stored is empty when no row has
// that id. False when the statement fails.
bool ReadGroupPassword(DocumentDatabase& db, qint64 id, QString* stored);

// "select mm,xmmc from wjfz where id=?". False when the statement fails
// or no row has that id.
bool ReadGroupPasswordAndName(DocumentDatabase& db, qint64 id, QString* stored, QString* name);

// "select count(id) from wjfz where mm<>''"; -1 when the statement fails.
qint64 ProtectedGroupCount(DocumentDatabase& db);

// "select id from wjfz order by id desc": the largest id, 0 for an empty
// table, -1 when the statement fails.
qint64 LargestGroupId(DocumentDatabase& db);



enum class RewriteResult { Done, ClearFailed, InsertFailed };

// Rewrites wjfz from rows (their parent, text, images and password; the ids
// are given anew, 1 ... n in row order) in one transaction. On a failure the
// transaction is rolled back and *error holds the database's error text.
RewriteResult RewriteGroupTable(DocumentDatabase& db, const std::vector<GroupRow>& rows, QString* error);

// "update wjfz set mm=?,tpid=?,xztp=? where id=?": 3/3 for a
// protected group (non-empty stored form), 1/2 for an unprotected one.
bool StoreGroupPassword(DocumentDatabase& db, qint64 id, const QString& storedForm);

// --- the files of a group (table wj) -------------------------------------

// The files of the group and of its sub-groups ("fz=path or fz like
// 'path/%'", the path taken literally), never those of a sibling whose name
// begins with the same characters (档 takes neither 档案 nor 档案AB). -1
// when the statement fails.
qint64 GroupFileCount(DocumentDatabase& db, const QString& path);

// Moves the files of a renamed group in one transaction: the rows whose fz
// equals oldPath get newPath, and the rows whose fz begins with oldPath +
// "/" (the files of its sub-groups) get newPath in place of that leading
// oldPath. A group whose path merely begins with the same characters (合同书
// beside 合同) keeps its files. False, with nothing changed, on a failure.
bool MoveGroupFiles(DocumentDatabase& db, const QString& oldPath, const QString& newPath);

// The name (mc) and group (fz) of a file row; false when the statement
// fails or no row has that id.
bool ReadFileNameAndGroup(DocumentDatabase& db, qint64 id, QString* name, QString* group);

// "update wj set fz=? where id=?".
bool MoveFileToGroup(DocumentDatabase& db, qint64 id, const QString& path);

// Whether the group tree (wjfz) holds a group of that path ("人事/2020"),
// read from the rows as the tree is built: each row's fxmid is the place of
// its parent among the rows in id order.
bool GroupPathExists(DocumentDatabase& db, const QString& path);

}  // namespace mx
