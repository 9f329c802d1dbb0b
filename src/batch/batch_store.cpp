/*
 * Reads which columns of wj carry user titles and writes values into them, for one file or for
 * all. Column names come from lbsz as data, so both setters test them with IsBatchColumn before
 * building a statement.
 */
#include "batch/batch_store.h"

#include "admin/field_store.h"
#include "db/document_database.h"
#include "db/stored_names.h"

#include <QRegularExpression>

namespace mx {

bool ReadBatchFields(DocumentDatabase& db, std::vector<BatchField>* fields)
{
    // Emptied before the query, so a failed call leaves no fields from an earlier one.
    fields->clear();
    using namespace stored;
    constexpr auto kField = ColumnsOf(lbsz::btm, lbsz::zdm, lbsz::bh);
    const int h = db.OpenTable(QStringLiteral("select ") + kField.list()
                               + QStringLiteral(" from lbsz where bh between 6 and 20 and bm='wj' order by bh"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        fields->push_back({db.ReadText(h, kField.at(lbsz::btm)), db.ReadText(h, kField.at(lbsz::zdm)),
                           int(db.ReadInt(h, kField.at(lbsz::bh)))});
    db.CloseTable(h);
    return true;
}

QStringList ReadFieldOptions(DocumentDatabase& db, int number)
{
    return SplitFieldOptions(ReadFieldOptionText(db, number));
}

bool IsBatchColumn(const QString& column)
{
    // Matches b1 to b9 and b10 to b15; b0, b01, b16 and B1 are refused.
    static const QRegularExpression pattern(QStringLiteral("^b([1-9]|1[0-5])$"));
    return pattern.match(column).hasMatch();
}

bool SetFileField(DocumentDatabase& db, const QString& column, const QString& value, qint64 id)
{
    if (!IsBatchColumn(column))
        return false;
    // A placeholder can bind a value but not a column name, hence the joined text. False means a
    // refused column or a failed statement alike.
    return db.ExecuteSql(
        QStringLiteral("update wj set ") + column + QStringLiteral("=? where id=?"), {value, QString::number(id)});
}

bool SetFieldOfAllFiles(DocumentDatabase& db, const QString& column, const QString& value)
{
    if (!IsBatchColumn(column))
        return false;
    // There is no where clause: the value replaces what every file held in that column.
    return db.ExecuteSql(QStringLiteral("update wj set ") + column + QStringLiteral("=?"), {value});
}

}  // namespace mx
