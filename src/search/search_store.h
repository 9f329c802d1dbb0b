#pragma once
// The statements of the search window and of its saved conditions (table
// tj). No widgets: the windows call these and show the messages
// themselves. Every text value is bound as a parameter.

#include "files/list_condition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mx {

class DocumentDatabase;

// One line of the search window's field list.
struct SearchField {
    QString title;   // btm
    QString column;  // zdm
};

// "select btm,zdm from lbsz where bm='wj' order by bh asc": every field of
// wj, also the custom fields that are not in use.
QList<SearchField> ReadSearchFields(DocumentDatabase& db);

// The condition of the value list, so that it shows no value of a file the
// operator's lists cannot show: every file, without the closed groups and
// their sub-groups, and the operator's own files only without
// seesEveryOwner ("全局参数").
ListCondition ValueListCondition(const QString& operatorName, bool seesEveryOwner, const QStringList& closedGroups);

// The distinct values of c that begin with typed (as like compares them:
// ASCII letters in either case), read as the operator types instead of
// every value at once: "select distinct " + c + " from wj" + the
// condition's where clause (its owner limit too) + " and " + c +
// " like ? escape '\\'" (typed taken literally, then "%") + " limit " +
// (limit + 1); at most limit of them, in the order of their characters'
// codes, *more set when there are others. False (and no values) when c is
// not a plain column name or the statement fails.
bool ReadDistinctValuesBeginning(DocumentDatabase& db, const QString& column, const QString& typed, int limit,
                                 QStringList* values, bool* more = nullptr,
                                 const ListCondition& condition = ListCondition::All());

// syr of a condition every operator may use.
QString SharedConditionUser();  // "&公共&"

// One row of tj as the condition picker lists it.
struct StoredConditionRow {
    qint64 id = 0;
    QString mc, syr, cjr;
};

// "select id,mc,syr,cjr from tj where syr=? or syr='&公共&' order by id":
// the operator's private conditions and all shared ones.
QList<StoredConditionRow> ReadUsableConditions(DocumentDatabase& db, const QString& operatorName);

// "select syr,mc from tj where id=" + id; false when there is no such row.
bool ReadConditionHead(DocumentDatabase& db, qint64 id, QString* syr, QString* mc);
// "select nr,sq from tj where id=" + id (as stored); false when there is no such row.
bool ReadConditionTexts(DocumentDatabase& db, qint64 id, QString* nr, QString* sq);

// A condition set as it is written into tj (nr and sq in the stored form).
struct ConditionRecord {
    QString syr, cjr, mc, nr, sq;
};
// "insert into tj(syr,cjr,mc,nr,sq) values (?,?,?,?,?)".
bool InsertCondition(DocumentDatabase& db, const ConditionRecord& record);
// "update tj set syr=?,cjr=?,mc=?,nr=?,sq=? where id=" + id; false also
// when there is no such row.
bool UpdateCondition(DocumentDatabase& db, qint64 id, const ConditionRecord& record);

// Deletes rows of tj in one transaction, in the order given: mayDelete(i)
// is asked first (a row it refuses stays), deleted(i) told once the row's
// "delete from tj where id=" + id succeeded. A failed delete rolls every
// deletion back and answers false.
bool DeleteConditions(DocumentDatabase& db, const QList<qint64>& ids, const std::function<bool(int)>& mayDelete,
                      const std::function<void(int)>& deleted);

}  // namespace mx
