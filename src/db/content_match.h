#pragma once
// The condition on wj that a file's extracted text holds a term, for the
// list conditions (which are texts): served by the content index nrwbsy
// (db/sqlite/sqlite_content_index.h).

#include <QString>

namespace mx {

// "wj.id in (select rowid from nrwbsy where nrwbsy match '<phrase>')", the
// phrase built by BigramMatchPhrase (its quotes doubled); "not in" when
// contains is false. A term of no letter, digit or ideograph is looked for
// as it is.
QString ContentMatchCondition(const QString& term, bool contains = true);

}  // namespace mx
