#pragma once
// The statements of the custom fields of wj, on the connection passed in:
// their titles in lbsz (bh 6 to 20) and their option lists in xx. No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace mx {

class DocumentDatabase;

// One titled custom field.
struct FieldTitle {
    qint64 number = 0;  // bh
    QString title;      // btm
};
// "select btm,bh from lbsz where bh between 6 and 20 and bm='wj'", in bh
// order (rows of the same bh in the order they are stored). Empty when the
// statement fails.
std::vector<FieldTitle> ReadFieldTitles(DocumentDatabase& db);

// Writes titles[i - 1] as the title of field i (1 to 15) into lbsz and xx in
// one transaction: "update lbsz set btm=? where bh=? and bm='wj'", then
// "update xx set xm=? where bh=?", bh being i + 5. Returns "" when
// committed; otherwise the error code of the failed step ("0" + i for lbsz,
// "1" + i for xx, "2" for the commit), with nothing changed.
QString SaveFieldTitles(DocumentDatabase& db, const QStringList& titles);

// The options of a field as stored in nr of xx ("A|B|C|"): split at every
// "|", empty pieces between two "|" kept, an empty piece after the last one
// dropped.
QStringList SplitFieldOptions(const QString& nr);

// One field of the options window's chooser.
struct FieldChoice {
    QString name;       // xm
    qint64 number = 0;  // bh
};
// "select xm,bh from xx order by id asc"; empty when the statement fails.
QList<FieldChoice> ReadFieldChoices(DocumentDatabase& db);

// The nr of the first row of "select nr from xx where bh=?"; empty
// for no row or when the statement fails.
QString ReadFieldOptionText(DocumentDatabase& db, qint64 number);

// "update xx set nr=? where bh=?".
bool StoreFieldOptions(DocumentDatabase& db, qint64 number, const QString& nr);

}  // namespace mx
