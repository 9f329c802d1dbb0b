#include "db/sqlite/sqlite_backend.h"

namespace mx::sqlite {

namespace {

// The kind of a column from its declared type, the names of SQLite and of
// Access alike (VARCHAR, MEMO, LONG, COUNTER, DOUBLE, YESNO, LONGBINARY...).
// Other declarations (NUMERIC, DATETIME) read by the value's storage class.
Kind KindOfDeclaration(const char* declared)
{
    if (!declared || !*declared)
        return Kind::Unknown;
    const QByteArray t = QByteArray(declared).toUpper();
    auto has = [&t](const char* part) { return t.contains(part); };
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

// One prepared query walked row by row. The row count is known once a walk
// has passed the last row; MoveLast counts once, then steps up to that row.
class SqliteResultSet final : public BackendResultSet {
public:
    SqliteResultSet(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt)
    {
        columns_ = sqlite3_column_count(stmt);
        kinds_.reserve(size_t(columns_));
        for (int i = 0; i < columns_; ++i)
            kinds_.push_back(KindOfDeclaration(sqlite3_column_decltype(stmt, i)));
    }
    ~SqliteResultSet() override { sqlite3_finalize(stmt_); }

    // Steps to the first row; false when the query failed.
    bool start() { return step() || total_ >= 0; }

    void MoveFirst() override
    {
        // Already on the first row (the usual walk right after opening), or
        // an empty result: nothing to run again.
        if ((onRow_ && position_ == 1) || total_ == 0)
            return;
        reset();
        step();
    }
    void MoveNext() override
    {
        if (onRow_)
            step();
    }
    void MoveLast() override;
    bool IsEOF() const override { return !onRow_; }
    QVariant Read(int column) const override;
    QString ReadText(int column) const override;
    qint64 ReadInt(int column) const override;
    double ReadReal(int column) const override;
    bool ReadBool(int column) const override;
    QByteArray ReadBytes(int column) const override;
    CellValue ReadCell(int column) const override;
    QString Error() const override { return error_; }

private:
    void reset()
    {
        sqlite3_reset(stmt_);
        position_ = 0;
        onRow_ = false;
    }
    bool step();
    // The column index of a 1-based position on the current row, -1 when
    // there is none.
    int index(int column) const { return onRow_ && column >= 1 && column <= columns_ ? column - 1 : -1; }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::vector<Kind> kinds_;  // per column, fixed when the set is opened
    int columns_ = 0;
    bool onRow_ = false;
    qint64 position_ = 0;  // rows stepped since the last reset
    qint64 total_ = -1;    // the number of rows, once a walk has passed the last
    QString error_;
};

}  // namespace

std::unique_ptr<BackendResultSet> MakeResultSet(sqlite3* db, sqlite3_stmt* stmt, QString* error)
{
    auto set = std::make_unique<SqliteResultSet>(db, stmt);
    if (!set->start()) {
        *error = set->Error();
        return nullptr;
    }
    return set;
}

bool SqliteResultSet::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        onRow_ = true;
        ++position_;
        return true;
    }
    onRow_ = false;
    if (rc == SQLITE_DONE) {
        total_ = position_;
        // Ends the statement's read so that it holds nothing back meanwhile.
        sqlite3_reset(stmt_);
    } else {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
    return false;
}

// Positions on the last row: the rows are counted (once per set), then the
// statement is run again up to that row, so that the row is read like any
// other and no row is copied on the way.
void SqliteResultSet::MoveLast()
{
    if (total_ < 0) {
        if (!onRow_) {
            reset();
            if (!step() && total_ < 0)
                return;
        }
        while (onRow_)
            step();
        if (total_ < 0)
            return;  // stopped by an error
    }
    const qint64 last = total_;
    if (last == 0 || (onRow_ && position_ == last))
        return;
    reset();
    while (position_ < last && step()) {
    }
}

QVariant SqliteResultSet::Read(int column) const
{
    if (column < 1 || column > columns_)
        return QVariant(QString());
    const int i = column - 1;
    const Kind kind = kinds_[size_t(i)];
    if (!onRow_)
        return EmptyOf(kind);
    sqlite3_stmt* stmt = stmt_;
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

CellValue SqliteResultSet::ReadCell(int column) const
{
    CellValue cell;
    if (column < 1 || column > columns_)
        return cell;
    const int i = column - 1;
    Kind kind = kinds_[size_t(i)];
    // The value's own type is asked only where the declared type leaves it
    // open: the readers of a text, number or blob column give NULL as the
    // empty value already (-1: on a row, type not asked).
    const bool typed = kind == Kind::Unknown || kind == Kind::Boolean;
    const int type = !onRow_ ? SQLITE_NULL : typed ? sqlite3_column_type(stmt_, i) : -1;
    if (kind == Kind::Unknown) {
        switch (type) {
        case SQLITE_INTEGER:
            kind = Kind::Integer;
            break;
        case SQLITE_FLOAT:
            kind = Kind::Real;
            break;
        case SQLITE_BLOB:
            kind = Kind::Blob;
            break;
        default:
            kind = Kind::Text;
            break;
        }
    }
    const bool null = type == SQLITE_NULL;
    switch (kind) {
    case Kind::Integer:
        cell.kind = CellValue::Integer;
        cell.integer = null ? 0 : sqlite3_column_int64(stmt_, i);
        break;
    case Kind::Real:
        cell.kind = CellValue::Real;
        cell.real = null ? 0 : sqlite3_column_double(stmt_, i);
        break;
    case Kind::Boolean:
        cell.kind = CellValue::Boolean;
        cell.integer = null ? 0 : type == SQLITE_TEXT ? TextIsTrue(TextAt(stmt_, i)) : sqlite3_column_double(stmt_, i) != 0;
        break;
    default:
        cell.kind = kind == Kind::Blob ? CellValue::Bytes : CellValue::Text;
        if (!null) {
            const void* data = kind == Kind::Blob ? sqlite3_column_blob(stmt_, i) : sqlite3_column_text(stmt_, i);
            cell.size = sqlite3_column_bytes(stmt_, i);
            cell.data = data ? static_cast<const char*>(data) : "";
        }
        break;
    }
    return cell;
}

QString SqliteResultSet::ReadText(int column) const
{
    const int i = index(column);
    if (i < 0)
        return {};
    const int type = sqlite3_column_type(stmt_, i);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_TEXT && kinds_[size_t(i)] != Kind::Boolean)
        return TextAt(stmt_, i);
    return Read(column).toString();
}

qint64 SqliteResultSet::ReadInt(int column) const
{
    const int i = index(column);
    if (i < 0)
        return 0;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt_, i);
    case SQLITE_FLOAT:
        return qRound64(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT: {
        const QString t = TextAt(stmt_, i).trimmed();
        bool ok = false;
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

double SqliteResultSet::ReadReal(int column) const
{
    const int i = index(column);
    if (i < 0)
        return 0;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, i);
    case SQLITE_TEXT:
        return TextAt(stmt_, i).trimmed().toDouble();
    default:
        return 0;
    }
}

bool SqliteResultSet::ReadBool(int column) const
{
    const int i = index(column);
    if (i < 0)
        return false;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, i) != 0;
    case SQLITE_TEXT:
        return TextIsTrue(TextAt(stmt_, i));
    default:
        return false;
    }
}

QByteArray SqliteResultSet::ReadBytes(int column) const
{
    const int i = index(column);
    if (i < 0)
        return {};
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
    case SQLITE_TEXT:
        return BytesAt(stmt_, i);
    default:
        return Read(column).toString().toUtf8();
    }
}

}  // namespace mx::sqlite
