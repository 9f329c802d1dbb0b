#include "batch/batch_store.h"

#include "admin/field_titles.h"
#include "app/session.h"
#include "db/document_database.h"

#include <QRegularExpression>

namespace mx {

bool ReadBatchFields(std::vector<BatchField>* fields)
{
    fields->clear();
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select btm,zdm,bh from lbsz where bh between 6 and 20 and bm='wj'"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        fields->push_back({db.ReadText(h, 1), db.ReadText(h, 2), int(db.ReadInt(h, 3))});
    db.CloseTable(h);
    return true;
}

QStringList ReadFieldOptions(int number)
{
    DocumentDatabase& db = Db();
    const int h = db.OpenTable(QStringLiteral("select nr from xx where bh=") + QString::number(number));
    if (!h)
        return {};
    db.MoveFirst(h);
    const QString nr = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
    db.CloseTable(h);
    return SplitFieldOptions(nr);
}

bool IsBatchColumn(const QString& column)
{
    static const QRegularExpression pattern(QStringLiteral("^b([1-9]|1[0-5])$"));
    return pattern.match(column).hasMatch();
}

bool SetFileField(const QString& column, const QString& value, qint64 id)
{
    if (!IsBatchColumn(column))
        return false;
    return Db().ExecuteSql(
        QStringLiteral("update wj set ") + column + QStringLiteral("=? where id=") + QString::number(id), {value});
}

bool SetFieldOfAllFiles(const QString& column, const QString& value)
{
    if (!IsBatchColumn(column))
        return false;
    return Db().ExecuteSql(QStringLiteral("update wj set ") + column + QStringLiteral("=?"), {value});
}

}  // namespace mx
