#pragma once
// The condition on wj that a file's extracted text holds a term, for the
// list conditions (which are texts): served by the content index nrwbsy
// (db/sqlite/sqlite_content_index.h, on a server
// db/postgres/pg_content_index.h).

#include <QString>
#include <QStringList>

namespace mx {

// The field "文件内容" of the quick filter and the search window: its
// title, and the column name that stands for it in their field lists.
inline constexpr char16_t kContentFieldTitle[] = u"文件内容";
inline constexpr char kContentFieldColumn[] = "nrwb.wb";

// "wj.id in (select rowid from nrwbsy where nrwbsy match '<phrase>')", the
// phrase built by BigramMatchPhrase (its quotes doubled); "not in" when
// contains is false. The term is taken without blanks at its ends. A term
// that mixes kinds (BigramPhraseIsExact) has the index's hits checked with
// like against the text; a term of no letter, digit or ideograph is looked
// for as it is.
QString ContentMatchCondition(const QString& term, bool contains = true);

// The rows of a text in the server's index nrwbsy: the tsvector text of
// each stretch (db/postgres/pg_content_index.h).
QStringList ContentSearchForms(const QString& text);

}  // namespace mx
