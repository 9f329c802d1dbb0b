#pragma once
// The first row of a statement: opened, moved to the first row, and closed
// when the object goes.

#include "db/document_database.h"

namespace mx {

struct FirstRow {
    FirstRow(DocumentDatabase& db, const QString& sql) : db_(db), handle(db.OpenTable(sql))
    {
        if (handle)
            db_.MoveFirst(handle);
    }
    FirstRow(DocumentDatabase& db, const QString& sql, const std::vector<SqlParam>& params)
        : db_(db), handle(db.OpenTable(sql, params))
    {
        if (handle)
            db_.MoveFirst(handle);
    }
    ~FirstRow()
    {
        if (handle)
            db_.CloseTable(handle);
    }
    FirstRow(const FirstRow&) = delete;
    FirstRow& operator=(const FirstRow&) = delete;
    bool there() const { return handle && !db_.IsEOF(handle); }

    DocumentDatabase& db_;
    int handle = 0;
};

// The first column of the statement's first row as a number: 0 for an
// empty result, -1 when the statement fails.
inline qint64 FirstNumber(DocumentDatabase& db, const QString& sql, const std::vector<SqlParam>& params = {})
{
    FirstRow row(db, sql, params);
    if (!row.handle)
        return -1;
    return row.there() ? db.ReadInt(row.handle, 1) : 0;
}

}  // namespace mx
