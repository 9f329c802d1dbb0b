/*
 * Teaches SQLite's FTS5 to cut text by the rules of bigram_cut.h and writes the phrases that
 * search the result. Once registered on a connection, Tokenize is called by FTS5 both for the
 * texts it indexes and for the phrases of a MATCH. The callers build such a phrase with
 * BigramMatchPhrase and ask BigramPhraseIsExact whether its hits must still be checked.
 */
#include "db/sqlite/sqlite_bigram_tokenizer.h"

#include "db/bigram_cut.h"

#include <QChar>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace mx::sqlite {

namespace {

using bigram::Cut;
using bigram::Kind;
using bigram::KindOf;

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

int Create(void*, const char**, int, Fts5Tokenizer** out)
{
    // The tokenizer keeps no state: any non-null handle serves.
    static char handle;
    *out = reinterpret_cast<Fts5Tokenizer*>(&handle);
    return SQLITE_OK;
}

void Delete(Fts5Tokenizer*) {}

int Tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size, TokenCallback token)
{
    if (size <= 0 || !text)
        return SQLITE_OK;
    // FTS5 sets this flag when it cuts a MATCH phrase; a text being indexed goes straight from Cut
    // to the callback instead.
    if ((flags & FTS5_TOKENIZE_QUERY) == 0) {
        return Cut(text, size, [&](const char* bytes, int n, int start, int end, bool) {
            return token(context, 0, bytes, n, start, end);
        });
    }
    const std::vector<bigram::Token> tokens = bigram::QueryTokens(text, size);
    for (const bigram::Token& t : tokens) {
        // A code other than SQLITE_OK from FTS5 ends the cutting and goes back to it unchanged.
        const int rc = token(context, 0, t.text.data(), int(t.text.size()), t.start, t.end);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

fts5_api* FtsApi(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    // FTS5 hands out its API only through a pointer bound with this type name; the step fills api,
    // which stays null if that fails.
    sqlite3_bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return api;
}

}  // namespace

bool RegisterBigramTokenizer(sqlite3* db)
{
    fts5_api* api = FtsApi(db);
    if (!api || api->iVersion < 2)
        return false;
    static fts5_tokenizer tokenizer = {Create, Delete, Tokenize};
    return api->xCreateTokenizer(api, kBigramTokenizer, nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

bool BigramPhraseIsExact(QStringView term)
{
    const std::u32string points = term.toString().toStdU32String();
    Kind kind = Kind::Gap;
    for (char32_t c : points) {
        Kind k = KindOf(c);
        // A mark counts as the kind before it, so it does not break a word; a leading mark counts
        // as a gap.
        if (k == Kind::Mark)
            k = kind;
        if (k == Kind::Gap || (kind != Kind::Gap && k != kind))
            return false;
        kind = k;
    }
    return true;
}

QString BigramMatchPhrase(QStringView term, bool prefix)
{
    // The last letter, digit or CJK character, and whether it stands alone
    // at the end of a CJK run (no CJK character right before it).
    const QString text = term.toString();
    const std::u32string points = text.toStdU32String();
    int last = int(points.size()) - 1;
    while (last >= 0 && KindOf(points[size_t(last)]) == Kind::Gap)
        --last;
    if (last < 0)
        return {};
    const bool cjk = KindOf(points[size_t(last)]) == Kind::Cjk;
    // "同" has no pair to look up and needs the star, while "合同" is found by its pair; in "No乙" the
    // last character stands alone again.
    const bool single = cjk && (last == 0 || KindOf(points[size_t(last - 1)]) != Kind::Cjk);
    QString phrase = QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    if (single || (!cjk && prefix))
        phrase += QLatin1Char('*');
    return phrase;
}

bool IsCjkTerm(QStringView term)
{
    const std::u32string points = term.toString().toStdU32String();
    return !points.empty() && std::all_of(points.begin(), points.end(), [](char32_t c) { return KindOf(c) == Kind::Cjk; });
}

}  // namespace mx::sqlite
