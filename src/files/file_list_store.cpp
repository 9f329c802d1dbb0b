#include "files/file_list_store.h"

#include "common/size_text.h"
#include "db/content_match.h"
#include "db/document_database.h"
#include "db/jet_sql.h"
#include "db/sql_dialect.h"
#include "groups/group_store.h"

#include <QHash>
#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace mx {

namespace {

// The text form of an empty date value; such a cell is shown empty.
constexpr QStringView kEmptyDate = u"100年1月1日";

QStringList RowTexts(DocumentDatabase& db, int h, int columnCount)
{
    QStringList texts;
    texts.reserve(columnCount);
    for (int c = 1; c <= columnCount; ++c)
        texts.append(ValueText(db.ReadColByIndex(h, c + 1)));
    return texts;
}

}  // namespace

QList<ListColumn> ReadListColumns(DocumentDatabase& db, const QString& table, bool* read)
{
    QList<ListColumn> columns;
    const int h = db.OpenTable(QStringLiteral("select zdm,btm,lk from lbsz where xs=true and bm=? order by wz"), {table});
    if (read)
        *read = h != 0;
    if (!h)
        return columns;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        ListColumn column;
        column.field = db.ReadText(h, 1);
        column.title = db.ReadText(h, 2);
        column.width = int(db.ReadInt(h, 3));
        column.alignment = column.field == QLatin1String("mc") ? Qt::AlignLeft : Qt::AlignHCenter;
        columns.append(column);
    }
    db.CloseTable(h);
    return columns;
}

QString ListFieldText(const QList<ListColumn>& columns)
{
    QString fields;
    for (const ListColumn& c : columns)
        fields += c.field + QLatin1Char(',');
    fields.chop(1);
    return fields;
}

namespace {

// A column name as lbsz holds it: letters, digits and "_", a letter first.
bool IsColumnName(const QString& name)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return shape.match(name).hasMatch();
}

// The escape character of the patterns that stand for a text literally.
const QString kEscape = QStringLiteral("'\\'");

// The tests of a where clause, each one term of the "and" at its top.
class Tests {
public:
    explicit Tests(const SqlDialect& dialect) : dialect_(dialect) {}
    const SqlDialect& dialect() const { return dialect_; }
    void add(const QString& sql, std::initializer_list<QString> values = {})
    {
        parts_.append(sql);
        for (const QString& v : values)
            params_.push_back(v);
    }
    // The files of the group and of its sub-groups.
    void group(const QString& path)
    {
        add(QStringLiteral("(fz=? or ") + dialect_.Like(QStringLiteral("fz"), QStringLiteral("?"), kEscape) + QLatin1Char(')'),
            {path, LikeLiteral(path + QLatin1Char('/')) + QLatin1Char('%')});
    }
    // Neither the files of the group nor those of its sub-groups.
    void leaveOut(const QString& path)
    {
        add(QStringLiteral("fz<>? and ") + dialect_.Like(QStringLiteral("fz"), QStringLiteral("?"), kEscape, true),
            {path, LikeLiteral(path + QLatin1Char('/')) + QLatin1Char('%')});
    }
    std::vector<SqlParam>& params() { return params_; }
    ListStatement where() const
    {
        if (parts_.isEmpty())
            return {QStringLiteral(" where 1=1 "), params_};
        return {QStringLiteral(" where ") + parts_.join(QStringLiteral(" and ")), params_};
    }

private:
    const SqlDialect& dialect_;
    QStringList parts_;
    std::vector<SqlParam> params_;
};

// The column of a search line as the statement compares it: dx by the size
// in bytes dxsz, scsj and xgsj by their yyyy-mm-dd-hh:mm:ss text (which a
// yyyy-mm-dd day compares with as a text). Empty for no column name.
QString SearchColumn(const SqlDialect& dialect, const QString& column)
{
    if (column == QLatin1String("dx"))
        return QStringLiteral("dxsz");
    if (column == QLatin1String("scsj") || column == QLatin1String("xgsj"))
        return dialect.DateFormat(dialect.TextPart(column, QStringLiteral("1"), QStringLiteral("19")),
                                  QStringLiteral("'yyyy-mm-dd-hh:mm:ss'"));
    return IsColumnName(column) ? column : QString();
}

// The files whose extracted text holds (or lacks) the term: the content
// index's condition (db/content_match.h) in its stored form, translated
// for the dialect, whose server reads the phrase of the match from it. A
// form the translation refuses finds no file.
QString ContentTest(const SqlDialect& dialect, const QString& term, bool contains)
{
    QString out;
    QString refusal;
    if (!TranslateStoredText(ContentMatchCondition(term, contains), dialect, &out, &refusal))
        return QStringLiteral("1=0");
    return dialect.ContentIndexTerms(out);
}

// One line of a search, its relation before it.
QString SearchLineTest(const SqlDialect& dialect, const SearchLine& line, std::vector<SqlParam>* params)
{
    using Test = SearchLine::Test;
    if (line.test == Test::HasText || line.test == Test::LacksText)
        return ContentTest(dialect, line.value, line.test == Test::HasText);
    const QString column = SearchColumn(dialect, line.column);
    if (column.isEmpty())
        return QStringLiteral("1=0");  // no column of the list: no file
    QString op;
    switch (line.test) {
    case Test::Greater: op = QStringLiteral(" > "); break;
    case Test::Less: op = QStringLiteral(" < "); break;
    case Test::AtLeast: op = QStringLiteral(" >= "); break;
    case Test::AtMost: op = QStringLiteral(" <= "); break;
    case Test::Equal: op = QStringLiteral(" = "); break;
    case Test::NotEqual: op = QStringLiteral(" <> "); break;
    case Test::Like:
    case Test::NotLike:
        // The pattern as typed: no escape character.
        params->push_back(line.value);
        return dialect.Like(column, QStringLiteral("?"), {}, line.test == Test::NotLike);
    default: break;
    }
    params->push_back(line.value);
    // A number typed ("1.5", "1e3") is compared as a number with any
    // column of numbers, not taken as a value of the column's own type.
    const bool number = !line.quoted;
    return column + op + (number ? QStringLiteral("cast(? as numeric)") : QStringLiteral("?"));
}

}  // namespace

ListStatement ListWhere(const SqlDialect& dialect, const ListCondition& c, bool owner)
{
    Tests tests(dialect);
    switch (c.scope()) {
    case ListCondition::Scope::AllFiles:
        break;
    case ListCondition::Scope::GroupAndSubGroups:
        tests.group(c.path());
        break;
    case ListCondition::Scope::OneGroup:
        tests.add(QStringLiteral("fz=?"), {c.path()});
        break;
    case ListCondition::Scope::Files: {
        QStringList marks;
        for (qint64 id : c.ids()) {
            marks.append(QStringLiteral("?"));
            tests.params().push_back(QString::number(id));
        }
        tests.add(marks.isEmpty() ? QStringLiteral("1=0")
                                  : QStringLiteral("id in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        break;
    }
    }
    if (!c.within().isEmpty())
        tests.group(c.within());
    if (!c.textHeld().isEmpty())
        tests.add(ContentTest(dialect, c.textHeld(), true));
    if (c.filtered()) {
        if (c.field() == QLatin1String(kContentFieldColumn)) {
            if (!c.term().isEmpty())
                tests.add(ContentTest(dialect, c.term(), true));
        } else if (IsColumnName(c.field())) {
            // The term as typed: its wildcards kept, no escape character.
            tests.add(dialect.Like(c.field(), QStringLiteral("?")), {QLatin1Char('%') + c.term() + QLatin1Char('%')});
        } else {
            tests.add(QStringLiteral("1=0"));
        }
    }
    if (c.searched()) {
        QString lines;
        for (const SearchLine& line : c.lines()) {
            if (line.join == SearchLine::Join::And)
                lines += QStringLiteral(" and ");
            else if (line.join == SearchLine::Join::Or)
                lines += QStringLiteral(" or ");
            lines += SearchLineTest(dialect, line, &tests.params());
        }
        tests.add(QLatin1Char('(') + lines + QLatin1Char(')'));
    }
    for (const QString& path : c.leftOut())
        tests.leaveOut(path);
    for (const QString& path : c.notContaining())
        tests.add(dialect.Like(QStringLiteral("fz"), QStringLiteral("?"), kEscape, true),
                  {QLatin1Char('%') + LikeLiteral(path) + QLatin1Char('%')});
    if (c.oneFilePerName())
        tests.add(QStringLiteral("id in (select min(id) from wj group by mc)"));
    if (owner && !c.limits().seesEveryOwner)
        tests.add(QStringLiteral("scr=?"), {c.limits().operatorName});
    return tests.where();
}

QString ListOrder(const QString& sortExpression)
{
    return sortExpression.isEmpty() ? QStringLiteral("order by xh asc") : sortExpression;
}

ListStatement FullListStatement(DocumentDatabase& db, const QString& table, const QString& fields,
                                const ListCondition& condition, const QString& sortExpression)
{
    QString order;
    if (!db.TranslateStored(ListOrder(sortExpression), &order))
        return {};
    ListStatement where = ListWhere(db.Dialect(), condition, true);
    where.sql = QStringLiteral("select  id,") + fields + QStringLiteral(" from ") + table + where.sql
                + QLatin1Char(' ') + order;
    return where;
}

QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return NumberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool ReadListRows(DocumentDatabase& db, const ListStatement& statement, int columnCount, FileListRows* rows)
{
    const int h = OpenListRows(db, statement);
    if (!h)
        return false;
    while (ReadListRowsPart(db, h, columnCount, INT_MAX, rows)) {
    }
    return true;
}

int OpenListRows(DocumentDatabase& db, const ListStatement& statement)
{
    // No statement: its order was refused (LastError() says why).
    return statement.sql.isEmpty() ? 0 : db.OpenTable(statement.sql, statement.params);
}

bool ReadListRowsPart(DocumentDatabase& db, int handle, int columnCount, int maxRows, FileListRows* rows)
{
    static const QByteArray emptyDate = kEmptyDate.toUtf8();
    for (int n = 0; n < maxRows && !db.IsEOF(handle); ++n, db.MoveNext(handle)) {
        rows->beginRow(db.ReadInt(handle, 1));
        for (int c = 0; c < columnCount; ++c) {
            const CellValue v = db.ReadCell(handle, c + 2);
            switch (v.kind) {
            case CellValue::Text:
                if (QByteArrayView(v.data, v.size) == emptyDate)
                    rows->appendCell(c, QStringView());
                else
                    rows->appendCellUtf8(c, v.data, v.size);
                break;
            case CellValue::Integer:
                rows->appendCell(c, v.integer);
                break;
            case CellValue::Real:
                rows->appendCell(c, QStringView(NumberText(v.real)));
                break;
            case CellValue::Boolean:
                rows->appendCell(c, v.integer ? QStringView(u"true") : QStringView(u"false"));
                break;
            case CellValue::Bytes:
                rows->appendCellUtf8(c, v.data, v.size);
                break;
            }
        }
    }
    if (!db.IsEOF(handle))
        return true;
    db.CloseTable(handle);
    return false;
}

std::optional<ListRow> ReadNewestListRow(DocumentDatabase& db, const QString& table, const QString& fields, int columnCount)
{
    const int h = db.OpenTable(QStringLiteral("select  id,") + fields + QStringLiteral(" from ") + table
                                       + QStringLiteral(" order by id desc"));
    if (!h)
        return std::nullopt;
    if (db.IsEOF(h)) {
        db.CloseTable(h);
        return std::nullopt;  // no file at all: no row to put on top
    }
    ListRow row;
    row.id = db.ReadInt(h, 1);
    row.texts = RowTexts(db, h, columnCount);
    db.CloseTable(h);
    return row;
}

std::optional<ListRow> ReadListRowById(DocumentDatabase& db, const QString& table, const QString& fields, qint64 id, int columnCount)
{
    const int h = db.OpenTable(QStringLiteral("select  id,") + fields + QStringLiteral(" from ") + table
                                   + QStringLiteral(" where id=?"),
                               {QString::number(id)});
    if (!h)
        return std::nullopt;
    ListRow row;
    row.id = id;
    row.texts = RowTexts(db, h, columnCount);
    db.CloseTable(h);
    return row;
}

std::optional<FileCounts> ReadFileCounts(DocumentDatabase& db, const ListCondition& condition, bool owner)
{
    const ListStatement where = ListWhere(db.Dialect(), condition, owner);
    const int h = db.OpenTable(QStringLiteral("select count(*),sum(dxsz) from wj") + where.sql, where.params);
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    FileCounts counts;
    counts.count = db.ReadInt(h, 1);
    counts.total = db.ReadReal(h, 2);
    db.CloseTable(h);
    return counts;
}

std::optional<FileCounts> ReadFileCountsKept(DocumentDatabase& db, const ListCondition& condition)
{
    // Kept by the statement the condition gives: its text and its values.
    const ListStatement where = ListWhere(db.Dialect(), condition, false);
    QString key = where.sql;
    for (const SqlParam& p : where.params) {
        key += QChar(0x1F);
        if (const auto* text = std::get_if<QString>(&p))
            key += *text;
    }
    // A few conditions are enough: the list condition and those shown before it.
    constexpr qsizetype kKept = 32;
    static quint64 keptStamp = 0;
    static QHash<QString, FileCounts> kept;
    const quint64 stamp = db.ChangeStamp();
    if (stamp != keptStamp || kept.size() >= kKept) {
        kept.clear();
        keptStamp = stamp;
    }
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    const std::optional<FileCounts> counts = ReadFileCounts(db, condition);
    // The count's own query leaves the stamp as it was; anything else
    // (a notice read meanwhile) drops what was kept.
    if (counts && db.ChangeStamp() == keptStamp)
        kept.insert(key, *counts);
    return counts;
}

QString FileCountsText(const FileCounts& counts)
{
    // dxsz holds whole bytes, so the sum is a whole number too.
    return QStringLiteral(" 文件总数：") + QString::number(counts.count) + QStringLiteral("份  共：")
           + SizeText(std::llround(counts.total));
}

bool StoreColumnWidth(DocumentDatabase& db, const QString& table, int width, const QString& title)
{
    return db.ExecuteSql(QStringLiteral("update lbsz set lk=? where  bm=? and btm=?"), {QString::number(width), table, title});
}

QString ReadFileType(DocumentDatabase& db, qint64 id)
{
    const int h = db.OpenTable(QStringLiteral("select lx from wj where id=?"), {QString::number(id)});
    if (!h)
        return {};
    db.MoveFirst(h);
    const QString lx = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
    db.CloseTable(h);
    return lx;
}

}  // namespace mx
