/*
 * Writes and reads contents of wj rows through the database's own operations. Both writers pass
 * their steps as a function to one transaction helper, so a row and its contents are stored
 * together or not at all.
 */
#include "stored_rows.h"

#include <QBuffer>

namespace mxtest {

namespace {

// Joins a transaction that is already open and then leaves commit and rollback to its owner; f
// returning false undoes the work only when the transaction was begun here.
template <class F>
bool InOneTransaction(mx::DocumentDatabase& db, F f)
{
    const bool own = !db.InTransaction();
    if (own && !db.BeginTrans())
        return false;
    if (!f()) {
        if (own)
            db.RollbackTrans();
        return false;
    }
    return !own || db.CommitTrans();
}

}  // namespace

bool InsertWithContents(mx::DocumentDatabase& db, const QString& insert, const std::vector<mx::SqlParam>& params,
                        const QByteArray& contents, qint64* id)
{
    qint64 made = 0;
    const bool ok = InOneTransaction(db, [&] {
        if (!db.ExecuteSql(insert, params))
            return false;
        made = db.LastInsertId();
        return db.PutContents(made, contents);
    });
    if (ok && id)
        *id = made;
    // On failure *id keeps its old value.
    return ok;
}

bool SetContentsWhere(mx::DocumentDatabase& db, const QString& where, const std::vector<mx::SqlParam>& params,
                      const QByteArray& contents)
{
    return InOneTransaction(db, [&] {
        // The ids are collected and the table closed before anything is written, so no read is
        // open on wj during the changes.
        const int h = db.OpenTable(QStringLiteral("select id from wj where ") + where, params);
        if (!h)
            return false;
        std::vector<qint64> ids;
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
            ids.push_back(db.ReadInt(h, 1));
        db.CloseTable(h);
        for (const qint64 id : ids) {
            if (!db.PutContents(id, contents))
                return false;
        }
        return !ids.empty();
    });
}

QByteArray StoredBytes(mx::DocumentDatabase& db, qint64 key)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Bytes written before a failed read are dropped.
    return db.ReadContents(key, buffer) ? bytes : QByteArray();
}

}  // namespace mxtest
