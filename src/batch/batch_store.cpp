#include "batch/batch_store.h"

#include "admin/field_store.h"
#include "db/document_database.h"

#include <QRegularExpression>

namespace mx {

bool ReadBatchFields(DocumentDatabase& db, std::vector<BatchField>* fields)
{
    fields->clear();
    const int h = db.OpenTable(QStringLiteral("select btm,zdm,bh from lbsz where bh between 6 and 20 and bm='wj'"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        fields->push_back({db.ReadText(h, 1), db.ReadText(h, 2), int(db.ReadInt(h, 3))});
    db.CloseTable(h);
    return true;
}

QStringList ReadFieldOptions(DocumentDatabase& db, int number)
{
    return SplitFieldOptions(ReadFieldOptionText(db, number));
}

bool IsBatchColumn(const QString& column)
{
    static const QRegularExpression pattern(QStringLiteral("^b([1-9]|1[0-5])$"));
    return pattern.match(column).hasMatch();
}

bool SetFileField(DocumentDatabase& db, const QString& column, const QString& value, qint64 id)
{
    if (!IsBatchColumn(column))
        return false;
    return db.ExecuteSql(
        QStringLiteral("update wj set ") + column + QStringLiteral("=? where id=?"), {value, QString::number(id)});
}

bool SetFieldOfAllFiles(DocumentDatabase& db, const QString& column, const QString& value)
{
    if (!IsBatchColumn(column))
        return false;
    return db.ExecuteSql(QStringLiteral("update wj set ") + column + QStringLiteral("=?"), {value});
}

}  // namespace mx
