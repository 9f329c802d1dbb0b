/*
 * Reads and writes the custom fields' titles and option lists with statements on the caller's
 * connection; nothing is cached here. A title lives in two tables, lbsz and xx, so saving changes
 * both inside one transaction and reports the step that failed as a short code. Option lists
 * travel as one text, which ReadFieldOptionText and StoreFieldOptions pass unsplit and
 * SplitFieldOptions cuts up.
 */
#include "admin/field_store.h"

#include "db/document_database.h"
#include "db/stored_names.h"

#include <algorithm>

namespace mx {

using namespace stored;

std::vector<FieldTitle> ReadFieldTitles(DocumentDatabase& db)
{
    std::vector<FieldTitle> titles;
    constexpr auto kTitle = ColumnsOf(lbsz::btm, lbsz::bh);
    const int h = db.OpenTable(QStringLiteral("select ") + kTitle.list()
                               + QStringLiteral(" from lbsz where bh between 6 and 20 and bm='wj' order by bh"));
    if (h) {
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
            titles.push_back({db.ReadInt(h, kTitle.at(lbsz::bh)), db.ReadText(h, kTitle.at(lbsz::btm))});
        db.CloseTable(h);
    }
    // Orders by the number as ReadInt returns it, whatever order the statement gave; being stable,
    // it leaves rows with equal numbers as fetched.
    std::stable_sort(titles.begin(), titles.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return titles;
}

QString SaveFieldTitles(DocumentDatabase& db, const QStringList& titles)
{
    if (!db.BeginTrans())
        return QStringLiteral("01");
    for (int i = 1; i <= 15; ++i) {
        // value() yields an empty string past the end of a shorter list, so the remaining fields
        // get blank titles.
        const QString title = titles.value(i - 1);
        const QString bh = QString::number(i + 5);
        if (!db.ExecuteSql(QStringLiteral("update lbsz set btm=? where bh=? and bm='wj'"), {title, bh})) {
            db.RollbackTrans();
            // The field number follows the step digit unpadded: field 12 gives "012" here and
            // "112" for xx.
            return QStringLiteral("0") + QString::number(i);
        }
        if (!db.ExecuteSql(QStringLiteral("update xx set xm=? where bh=?"), {title, bh})) {
            db.RollbackTrans();
            return QStringLiteral("1") + QString::number(i);
        }
    }
    if (!db.CommitTrans()) {
        // Ends the transaction that a failed commit may leave open.
        db.RollbackTrans();
        return QStringLiteral("2");
    }
    return {};
}

QStringList SplitFieldOptions(const QString& nr)
{
    QStringList pieces = nr.split(QLatin1Char('|'));
    // "A||" splits into "A", "" and "", and loses just the last; an empty nr gives an empty list.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

QList<FieldChoice> ReadFieldChoices(DocumentDatabase& db)
{
    QList<FieldChoice> choices;
    constexpr auto kChoice = ColumnsOf(xx::xm, xx::bh);
    const int h = db.OpenTable(QStringLiteral("select ") + kChoice.list() + QStringLiteral(" from xx order by id asc"));
    if (!h)
        return choices;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        choices.append({db.ReadText(h, kChoice.at(xx::xm)), db.ReadInt(h, kChoice.at(xx::bh))});
    db.CloseTable(h);
    return choices;
}

QString ReadFieldOptionText(DocumentDatabase& db, qint64 number)
{
    const int h = db.OpenTable(QStringLiteral("select nr from xx where bh=?"), {QString::number(number)});
    if (!h)
        return {};
    db.MoveFirst(h);
    const QString nr = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
    db.CloseTable(h);
    return nr;
}

bool StoreFieldOptions(DocumentDatabase& db, qint64 number, const QString& nr)
{
    return db.ExecuteSql(QStringLiteral("update xx set nr=? where bh=?"), {nr, QString::number(number)});
}

}  // namespace mx
