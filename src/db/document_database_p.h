#pragma once
// Inside the database component: what the parts of DocumentDatabase share.

#include "db/document_database.h"

#include <QString>
#include <sqlite3.h>

#include <vector>

namespace mx::db_detail {

// What a column reads as, from its declared type; Unknown (an expression
// such as count(*)) reads by the value's own storage class.
enum class Kind : unsigned char { Unknown, Text, Integer, Real, Boolean, Blob };

// The text of a column of the current row (any storage class).
inline QString TextAt(sqlite3_stmt* stmt, int i)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
}

// The bytes of a column of the current row; a zero-length value reads as an
// empty, non-null byte set.
inline QByteArray BytesAt(sqlite3_stmt* stmt, int i)
{
    const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
    const int size = sqlite3_column_bytes(stmt, i);
    return data ? QByteArray(data, size) : QByteArray("", 0);
}

// Translates and prepares one statement; a second statement in the text is
// refused, so that a value spliced into the text can never add one.
sqlite3_stmt* PrepareOne(sqlite3* db, const QString& sql, QString* error);

}  // namespace mx::db_detail

namespace mx {

struct DocumentDatabase::ResultSet {
    sqlite3_stmt* stmt = nullptr;
    std::vector<db_detail::Kind> kinds;  // per column, fixed when the set is opened
    int columns = 0;
    bool onRow = false;
    qint64 position = 0;  // rows stepped since the last reset
    qint64 total = -1;    // the number of rows, once a walk has passed the last
    ~ResultSet() { sqlite3_finalize(stmt); }

    void reset()
    {
        sqlite3_reset(stmt);
        position = 0;
        onRow = false;
    }
    // The column index of a 1-based position, -1 when there is none.
    int index(int column) const { return column >= 1 && column <= columns ? column - 1 : -1; }
};

}  // namespace mx
