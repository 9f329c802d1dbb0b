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

}  // namespace mx
