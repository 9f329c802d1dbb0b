#pragma once
// The values the search window's value box lists for one text field, read
// as the operator types: the values that begin with the text typed so far,
// a page at a time. Once a read found every value that begins with a text
// (fewer than a page), a longer text typed after it only narrows those in
// memory, so that a field of few values (a department, an owner) is read
// once however many keys follow. No widgets.

#include "files/list_condition.h"

#include <QString>
#include <QStringList>

namespace mx {

class DocumentDatabase;

class ValueList {
public:
    // The values of column (a text field of wj) under condition (as
    // ReadDistinctValuesBeginning takes it), up to pageSize at a time.
    ValueList(DocumentDatabase& db, const QString& column, int pageSize,
              const ListCondition& condition = ListCondition::All());

    // The values that begin with typed, in the database's order of texts.
    QStringList valuesBeginning(const QString& typed);

private:
    DocumentDatabase& db_;
    QString column_;
    ListCondition condition_;
    int pageSize_;
    bool complete_ = false;  // values_ holds every value beginning with typed_
    QString typed_;
    QStringList values_;
};

// Whether text begins with prefix as like compares a pattern "prefix%" with
// the prefix taken literally: ASCII letters in either case, any other
// character as itself.
bool LikeBeginsWith(QStringView text, QStringView prefix);

}  // namespace mx
