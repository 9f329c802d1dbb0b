/*
 * Runs queries on an SQLite connection and hands out numbered result sets that are walked a row at
 * a time and read by column. OpenTable prepares the statement, notes how each column reads and
 * steps onto the first row, so a caller can read at once and call MoveNext until IsEOF. The row
 * movers go through step, which keeps the set's position, row flag and total in agreement. Values
 * come straight from the statement's current row, so a read must come before the next move. Movers
 * and readers find their set through find, which remembers the last one used.
 */
#include "db/document_database_p.h"

#include <climits>

namespace mx {

namespace {

using namespace db_detail;

// The kind of a column from its declared type, the names of SQLite and of
// Access alike (VARCHAR, MEMO, LONG, COUNTER, DOUBLE, YESNO, LONGBINARY...).
// Other declarations (NUMERIC, DATETIME) read by the value's storage class.
Kind KindOfDeclaration(const char* declared)
{
    if (!declared || !*declared)
        return Kind::Unknown;
    const QByteArray t = QByteArray(declared).toUpper();
    auto has = [&t](const char* part) { return t.contains(part); };
    // The tests run from the more telling part to the vaguer one, because names overlap:
    // LONGBINARY holds both BINARY and LONG and must end as Blob, and LONGTEXT must end as Text,
    // so the LONG test comes after both.
    if (has("BOOL") || has("YESNO"))
        return Kind::Boolean;
    if (has("BLOB") || has("BINARY") || has("OLE"))
        return Kind::Blob;
    if (has("CHAR") || has("CLOB") || has("TEXT") || has("MEMO"))
        return Kind::Text;
    if (has("INT") || has("LONG") || has("COUNTER"))
        return Kind::Integer;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("SINGLE"))
        return Kind::Real;
    return Kind::Unknown;
}

// The Blob value here is a null byte array, while a stored zero-length value reads as empty but
// not null, so isNull() tells the two apart. Unknown shares the empty text.
QVariant EmptyOf(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return QVariant(qint64(0));
    case Kind::Real:
        return QVariant(0.0);
    case Kind::Boolean:
        return QVariant(false);
    case Kind::Blob:
        return QVariant(QByteArray());
    default:
        return QVariant(QString());
    }
}

// Accepts the words true and yes in any case, or a number other than zero: " Yes " and "-1" are
// true, "0.0" and "abc" are false.
bool TextIsTrue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

}  // namespace

// --- result sets -------------------------------------------------------------

DocumentDatabase::ResultSet* DocumentDatabase::find(int handle) const
{
    // The remembered pointer stays good while sets_ grows, since the map holds the sets through
    // unique_ptr; CloseTable must clear it when that set goes.
    if (handle == lastHandle_ && lastSet_)
        return lastSet_;
    const auto it = sets_.find(handle);
    if (it == sets_.end())
        return nullptr;
    lastHandle_ = handle;
    lastSet_ = it->second.get();
    return lastSet_;
}

// Returns true on a row. False means either the end, where total becomes known, or an error, where
// total keeps its earlier value; callers tell the two apart by total still being -1. After three
// rows the next step leaves position 3, total 3 and onRow false.
bool DocumentDatabase::step(ResultSet* set)
{
    const int rc = sqlite3_step(set->stmt);
    if (rc == SQLITE_ROW) {
        set->onRow = true;
        ++set->position;
        return true;
    }
    set->onRow = false;
    if (rc == SQLITE_DONE) {
        set->total = set->position;
        // Ends the statement's read so that it holds nothing back meanwhile.
        sqlite3_reset(set->stmt);
    } else {
        setSqliteError();
    }
    return false;
}

int DocumentDatabase::OpenTable(const QString& sql)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return 0;
    }
    if (sql.trimmed().isEmpty()) {
        setError(QStringLiteral("empty statement"));
        return 0;
    }
    QString error;
    sqlite3_stmt* stmt = PrepareOne(db_, sql, &error);
    if (!stmt) {
        setError(error);
        return 0;
    }
    auto set = std::make_unique<ResultSet>();
    // From here the set owns the statement, so each early return below finalizes it.
    set->stmt = stmt;
    // A result set is a query; a pragma that reads a setting counts as one.
    if (!sqlite3_stmt_readonly(stmt) && !sql.trimmed().startsWith(QLatin1String("pragma"), Qt::CaseInsensitive)) {
        setError(QStringLiteral("a result set is opened with a query only"));
        return 0;
    }
    set->columns = sqlite3_column_count(stmt);
    set->kinds.reserve(size_t(set->columns));
    for (int i = 0; i < set->columns; ++i)
        set->kinds.push_back(KindOfDeclaration(sqlite3_column_decltype(stmt, i)));
    // An empty result also makes step return false, but with total 0, so it still gets a handle
    // and is at its end at once.
    if (!step(set.get()) && set->total < 0)
        return 0;  // the query failed
    // Handles stay positive because 0 means failure; after the wrap to 1, the loop below passes
    // over numbers still in use.
    if (nextHandle_ <= 0 || nextHandle_ == INT_MAX)
        nextHandle_ = 1;
    while (sets_.count(nextHandle_))
        ++nextHandle_;
    const int handle = nextHandle_++;
    lastHandle_ = handle;
    // Must be taken before the move below, which leaves the local pointer null.
    lastSet_ = set.get();
    sets_.emplace(handle, std::move(set));
    return handle;
}

void DocumentDatabase::MoveFirst(int handle)
{
    ResultSet* set = find(handle);
    if (!set)
        return;
    // Already on the first row (the usual walk right after OpenTable), or an
    // empty result: nothing to run again.
    if ((set->onRow && set->position == 1) || set->total == 0)
        return;
    set->reset();
    step(set);
}

void DocumentDatabase::MoveNext(int handle)
{
    ResultSet* set = find(handle);
    // Without the onRow test, a call past the end would step a statement that was reset and so
    // start the query again from its first row.
    if (set && set->onRow)
        step(set);
}

// Positions on the last row: the rows are counted (once per set), then the
// statement is run again up to that row, so that the row is read like any
// other and no row is copied on the way.
void DocumentDatabase::MoveLast(int handle)
{
    ResultSet* set = find(handle);
    if (!set)
        return;
    if (set->total < 0) {
        // Not on a row with the total unknown means an earlier step failed, so the count starts
        // over from the first row.
        if (!set->onRow) {
            set->reset();
            if (!step(set) && set->total < 0)
                return;
        }
        while (set->onRow)
            step(set);
        if (set->total < 0)
            return;  // stopped by an error
    }
    const qint64 last = set->total;
    if (last == 0 || (set->onRow && set->position == last))
        return;
    // With five rows and the set on row 2, the loop above steps to the end and finds total 5; the
    // query is then run again and stepped five times to stand on row 5.
    set->reset();
    while (set->position < last && step(set)) {
    }
}

bool DocumentDatabase::IsEOF(int handle) const
{
    const ResultSet* set = find(handle);
    // An unknown handle counts as being at the end, so a loop over a failed OpenTable stops at
    // once. A step that failed looks the same here.
    return !set || !set->onRow;
}

void DocumentDatabase::CloseTable(int handle)
{
    // Otherwise find would go on returning the pointer of the set destroyed below.
    if (handle == lastHandle_) {
        lastHandle_ = 0;
        lastSet_ = nullptr;
    }
    sets_.erase(handle);
}

QVariant DocumentDatabase::ReadColByIndex(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0)
        return QVariant(QString());
    const Kind kind = set->kinds[size_t(i)];
    if (!set->onRow)
        return EmptyOf(kind);
    sqlite3_stmt* stmt = set->stmt;
    // The storage class is taken before any value is read, because SQLite leaves it undefined once
    // a read has converted the value.
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL)
        return EmptyOf(kind);
    switch (kind) {
    case Kind::Text:
        return QVariant(TextAt(stmt, i));
    case Kind::Integer:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case Kind::Real:
        return QVariant(sqlite3_column_double(stmt, i));
    case Kind::Boolean:
        // A boolean column may hold words, which SQLite would convert to the number 0, so text is
        // judged by TextIsTrue.
        if (type == SQLITE_TEXT)
            return QVariant(TextIsTrue(TextAt(stmt, i)));
        return QVariant(sqlite3_column_double(stmt, i) != 0);
    case Kind::Blob:
        return QVariant(BytesAt(stmt, i));
    case Kind::Unknown:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(BytesAt(stmt, i));
    default:
        return QVariant(TextAt(stmt, i));
    }
}

QString DocumentDatabase::ReadText(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return {};
    const int type = sqlite3_column_type(set->stmt, i);
    // Returning here keeps NULL as empty text; through ReadColByIndex a NULL in an integer column
    // would become "0".
    if (type == SQLITE_NULL)
        return {};
    // Stored text is returned as it is even from a column declared as a number. Boolean columns
    // take the longer way, so that a stored "yes" comes out as "true".
    if (type == SQLITE_TEXT && set->kinds[size_t(i)] != Kind::Boolean)
        return TextAt(set->stmt, i);
    return ReadColByIndex(handle, column).toString();
}

// Goes by the stored value, not the declared kind, and rounds: a real 2.6 gives 3, where
// ReadColByIndex on an integer column cuts it to 2.
qint64 DocumentDatabase::ReadInt(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return 0;
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(set->stmt, i);
    case SQLITE_FLOAT:
        return qRound64(sqlite3_column_double(set->stmt, i));
    case SQLITE_TEXT: {
        const QString t = TextAt(set->stmt, i).trimmed();
        bool ok = false;
        // Whole numbers are tried first, since a double cannot hold all 64-bit values exactly;
        // "2.6" fails here and is rounded to 3 below, and text that is no number gives 0.
        const qint64 v = t.toLongLong(&ok);
        if (ok)
            return v;
        const double d = t.toDouble(&ok);
        return ok ? qRound64(d) : 0;
    }
    default:
        return 0;
    }
}

double DocumentDatabase::ReadReal(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return 0;
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(set->stmt, i);
    case SQLITE_TEXT:
        return TextAt(set->stmt, i).trimmed().toDouble();
    default:
        return 0;
    }
}

bool DocumentDatabase::ReadBool(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return false;
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Compared as a double so that a fraction such as 0.5 counts as true instead of being cut
        // to 0.
        return sqlite3_column_double(set->stmt, i) != 0;
    case SQLITE_TEXT:
        return TextIsTrue(TextAt(set->stmt, i));
    default:
        return false;
    }
}

QByteArray DocumentDatabase::ReadBytes(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return {};
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
    case SQLITE_TEXT:
        return BytesAt(set->stmt, i);
    default:
        // A number is given as the UTF-8 bytes of its text, formed by the column's kind: 1 is "1"
        // in an integer column and "true" in a boolean one.
        return ReadColByIndex(handle, column).toString().toUtf8();
    }
}

}  // namespace mx
