#pragma once
// The FTS5 tokenizer "mx_bigram": finds a Chinese term of any length
// wherever it stands, exactly as a substring search of the text would, and
// Latin words and numbers case-folded (no stemming).
//
// In a document, a run of CJK characters c1..cn gives the overlapping pairs
// c1c2, c2c3, .., c(n-1)cn at positions 0..n-2 and the single character cn
// at position n-1 (a run of one character gives that character). A line
// break between two CJK characters does not end the run (a wrapped line).
// Letters and digits outside CJK give words, split where letters meet
// digits ("GB2312" is "gb" "2312"), folded to one case.
//
// A query is a phrase, "term" (with " doubled inside), tokenized so that its
// tokens stand at consecutive positions wherever the term stands in a text:
// a term of two CJK characters or more gives its pairs; a term of one CJK
// character must be a prefix phrase, "term"*, which matches both the pairs
// that start with it and the character at the end of a run.
// BigramMatchPhrase builds the MATCH value for a term.

#include <QString>
#include <QStringView>

#include <sqlite3.h>

namespace mx::sqlite {

inline constexpr const char* kBigramTokenizer = "mx_bigram";

// Registers "mx_bigram" on the connection; false when FTS5 is missing.
bool RegisterBigramTokenizer(sqlite3* db);

// The MATCH value that finds the term as a substring of CJK text, with
// Latin words matched whole (the last one as a prefix when prefix is set).
// Empty when the term holds no letter, digit or CJK character.
QString BigramMatchPhrase(QStringView term, bool prefix = false);

// Whether the phrase finds exactly the texts holding the term: a term of
// one kind only (CJK characters, or one word, or one number). A term that
// changes kind or holds a gap ("No乙", "GB2312", "合同 采购") also matches
// where a gap stands between its pieces in the text (or another gap): the
// caller checks those hits against the text.
bool BigramPhraseIsExact(QStringView term);

}  // namespace mx::sqlite
