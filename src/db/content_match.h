#pragma once
// The condition on wj that a file's extracted text holds a term, for the
// list conditions (which are texts): served by the content index nrwbsy
// (db/sqlite/sqlite_content_index.h).

#include <QString>

namespace mx {

// The field "文件内容" of the quick filter and the search window: its
// title, and the column name that stands for it in their field lists.
inline constexpr char16_t kContentFieldTitle[] = u"文件内容";
inline constexpr char kContentFieldColumn[] = "nrwb.wb";

// "wj.id in (select rowid from nrwbsy where nrwbsy match '<phrase>')", the
// phrase built by BigramMatchPhrase (its quotes doubled); "not in" when
// contains is false. A term of no letter, digit or ideograph is looked for
// as it is.
QString ContentMatchCondition(const QString& term, bool contains = true);

}  // namespace mx
