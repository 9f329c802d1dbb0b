#pragma once
// mx_tool list --content TERM: the rows of the list whose extracted text
// holds the term, each with its snippet (the term in 【】), within the
// operator's limits as the list applies them.

#include "db/document_database.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace mx::cli {

struct ContentColumn {
    QString condition;                // " and " + the contents condition
    QHash<qint64, QString> snippets;  // by row
};

// The condition and the snippets of the term's hits for the operator (his
// own files only unless seeAll, never in a closed group). False with the
// failure line printed when the archive keeps no content index or the
// hits cannot be read.
bool ReadContentColumn(DocumentDatabase& db, const QString& term, const QString& operatorName, bool seeAll,
                       const QStringList& closedGroups, ContentColumn* out);

}  // namespace mx::cli
