/*
 * Turns one finished libpq result into a row cursor with typed reads. The column kinds are worked
 * out once from the server types, and the readers then parse the text libpq returns according to
 * them. Moves change only the current row, and the reads take their value from it. Columns count
 * from 1 here but from 0 in libpq, hence the subtraction at each access. NULL, a row past the end
 * and a column out of range give an empty or zero value, not an error.
 */
#include "db/postgres/pg_backend.h"

#include <QVariant>

namespace mx::postgres {

namespace {

// What a column reads as, from its type on the server.
enum class Kind : unsigned char { Text, Integer, Real, Numeric, Boolean, Bytes };

Kind KindOfType(Oid type)
{
    switch (type) {
    case 16:
        return Kind::Boolean;
    case 17:
        return Kind::Bytes;
    case 20:
    case 21:
    case 23:
    case 26:
        return Kind::Integer;
    case 700:
    case 701:
        return Kind::Real;
    case 1700:
        return Kind::Numeric;  // a sum: an integer unless it has a fraction
    default:
        return Kind::Text;
    }
}

// Accepts the words or any non-zero number, whatever the case and outer spaces: "T" and "0.5" are
// true, while "0", "f" and unparsable text are false.
bool TextIsTrue(QByteArrayView text)
{
    const QByteArray t = text.trimmed().toByteArray().toLower();
    if (t == "t" || t == "true" || t == "yes")
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

// One complete result, walked by row number.
class PgResultSet final : public BackendResultSet {
public:
    // Takes over the result, which the destructor clears, so the caller must not clear it as well.
    explicit PgResultSet(PGresult* result) : result_(result)
    {
        rows_ = PQntuples(result);
        columns_ = PQnfields(result);
        for (int i = 0; i < columns_; ++i)
            kinds_.push_back(KindOfType(PQftype(result, i)));
    }
    ~PgResultSet() override { PQclear(result_); }

    void MoveFirst() override { row_ = 0; }
    void MoveNext() override
    {
        if (row_ < rows_)
            ++row_;
    }
    // With no rows this stays at 0, which IsEOF already counts as the end.
    void MoveLast() override { row_ = rows_ > 0 ? rows_ - 1 : 0; }
    bool IsEOF() const override { return row_ >= rows_; }
    QString Error() const override { return {}; }

    QVariant Read(int column) const override
    {
        // Must come before the lookup in kinds_, which has no bounds check of its own.
        if (column < 1 || column > columns_)
            return QVariant(QString());
        const Kind kind = kinds_[size_t(column - 1)];
        const bool empty = null(column);
        switch (kind) {
        case Kind::Integer:
            return QVariant(empty ? qint64(0) : ReadInt(column));
        case Kind::Real:
            return QVariant(empty ? 0.0 : ReadReal(column));
        case Kind::Numeric:
            // Decided by the point in the text, value by value: "12" gives the integer 12, "12.5"
            // a real, and "12.00" a real too.
            if (!empty && text(column).contains('.'))
                return QVariant(ReadReal(column));
            return QVariant(empty ? qint64(0) : ReadInt(column));
        case Kind::Boolean:
            return QVariant(!empty && ReadBool(column));
        case Kind::Bytes:
            return QVariant(empty ? QByteArray() : ReadBytes(column));
        case Kind::Text:
            break;
        }
        return QVariant(ReadText(column));
    }

    QString ReadText(int column) const override
    {
        if (null(column))
            return {};
        const Kind kind = kinds_[size_t(column - 1)];
        if (kind == Kind::Boolean)
            return ReadBool(column) ? QStringLiteral("true") : QStringLiteral("false");
        if (kind == Kind::Bytes)
            return QString::fromUtf8(ReadBytes(column));
        const QByteArrayView t = text(column);
        return QString::fromUtf8(t.data(), t.size());
    }

    qint64 ReadInt(int column) const override
    {
        if (null(column))
            return 0;
        const QByteArrayView t = text(column);
        if (kinds_[size_t(column - 1)] == Kind::Boolean)
            return TextIsTrue(t) ? 1 : 0;
        bool ok = false;
        const qint64 v = t.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        // Text that is no whole 64-bit number is tried as a real and rounded: "12.6" gives 13,
        // "abc" gives 0.
        const double d = t.trimmed().toDouble(&ok);
        return ok ? qRound64(d) : 0;
    }

    double ReadReal(int column) const override
    {
        if (null(column))
            return 0;
        if (kinds_[size_t(column - 1)] == Kind::Boolean)
            return ReadBool(column) ? 1 : 0;
        return text(column).trimmed().toDouble();
    }

    bool ReadBool(int column) const override { return !null(column) && TextIsTrue(text(column)); }

    QByteArray ReadBytes(int column) const override
    {
        if (null(column))
            return {};
        if (kinds_[size_t(column - 1)] != Kind::Bytes) {
            const QByteArrayView t = text(column);
            return QByteArray(t.data(), t.size());
        }
        size_t size = 0;
        // The server sends bytes as escaped text, so they are decoded into a buffer libpq
        // allocates. It is copied before being freed; a failed decoding gives an empty array.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, column - 1)),
                                             &size);
        QByteArray bytes = raw ? QByteArray(reinterpret_cast<const char*>(raw), qsizetype(size)) : QByteArray("", 0);
        PQfreemem(raw);
        return bytes;
    }

    // Hands out text and bytes by pointer, without a copy for the caller. Text points into the
    // result and lasts as long as this object; bytes point into bytes_ and last only until the
    // next non-NULL bytes cell is read. A NULL keeps its column's kind, but data and size are left
    // unset.
    CellValue ReadCell(int column) const override
    {
        CellValue cell;
        if (column < 1 || column > columns_)
            return cell;
        Kind kind = kinds_[size_t(column - 1)];
        const bool empty = null(column);
        // Settled for each value, so rows of one column can differ in kind; a NULL counts as an
        // integer and reads as 0.
        if (kind == Kind::Numeric)
            kind = !empty && text(column).contains('.') ? Kind::Real : Kind::Integer;
        switch (kind) {
        case Kind::Integer:
            cell.kind = CellValue::Integer;
            cell.integer = ReadInt(column);
            break;
        case Kind::Real:
            cell.kind = CellValue::Real;
            cell.real = ReadReal(column);
            break;
        case Kind::Boolean:
            cell.kind = CellValue::Boolean;
            cell.integer = ReadBool(column) ? 1 : 0;
            break;
        case Kind::Bytes:
            cell.kind = CellValue::Bytes;
            if (!empty) {
                bytes_ = ReadBytes(column);
                cell.data = bytes_.constData();
                cell.size = bytes_.size();
            }
            break;
        default:
            cell.kind = CellValue::Text;
            if (!empty) {
                cell.data = PQgetvalue(result_, row_, column - 1);
                cell.size = PQgetlength(result_, row_, column - 1);
            }
            break;
        }
        return cell;
    }

private:
    // True when there is no value: no current row, a column outside the
    // select list, or NULL.
    bool null(int column) const
    {
        return row_ >= rows_ || column < 1 || column > columns_ || PQgetisnull(result_, row_, column - 1);
    }
    // Call only once null() has returned false, since row and column are not checked here. The
    // view borrows the result's memory.
    QByteArrayView text(int column) const
    {
        return QByteArrayView(PQgetvalue(result_, row_, column - 1), PQgetlength(result_, row_, column - 1));
    }

    PGresult* result_;
    std::vector<Kind> kinds_;
    int rows_ = 0;
    int columns_ = 0;
    int row_ = 0;
    mutable QByteArray bytes_;  // the byte set ReadCell points into
};

}  // namespace

std::unique_ptr<BackendResultSet> MakeResultSet(PGresult* result)
{
    return std::make_unique<PgResultSet>(result);
}

}  // namespace mx::postgres
