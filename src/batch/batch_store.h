#pragma once
// The statements of batch modify on tables lbsz, xx and wj, on the connection
// passed in. No widgets here.

#include <QString>
#include <QStringList>
#include <vector>

namespace mx {

class DocumentDatabase;

// One user-titled field of wj.
struct BatchField {
    QString title;   // btm
    QString column;  // zdm
    int number = 0;  // bh, the key of the field's options in xx
};

// "select btm,zdm,bh from lbsz where bh between 6 and 20 and bm='wj'", in
// the order the rows are stored. False when the statement fails.
bool ReadBatchFields(DocumentDatabase& db, std::vector<BatchField>* fields);

// The options of a field: the nr of the first row of
// "select nr from xx where bh=?", read as the options window stores
// it ("A|B|C|": the empty piece after the last "|" is no option). Empty for
// no row or an empty nr.
QStringList ReadFieldOptions(DocumentDatabase& db, int number);

// Whether the column is one batch modify may set (b1 ... b15); the column
// name goes into the statement as it is, so nothing else is accepted.
bool IsBatchColumn(const QString& column);

// "update wj set " + column + "=? where id=?".
bool SetFileField(DocumentDatabase& db, const QString& column, const QString& value, qint64 id);
// "update wj set " + column + "=?": every row of wj.
bool SetFieldOfAllFiles(DocumentDatabase& db, const QString& column, const QString& value);

}  // namespace mx
