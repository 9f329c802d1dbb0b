#pragma once
// The cut of a text into the tokens of the content index, shared by the
// SQLite tokenizer mx_bigram (db/sqlite/sqlite_bigram_tokenizer.h, where
// the tokens are described) and the server's search form
// (db/postgres/pg_content_index.h), so both find the same texts.

#include <QChar>

#include <cstring>
#include <string>
#include <vector>

namespace mx::bigram {

// Ideographs, kana, bopomofo and hangul: the scripts written without spaces,
// where every pair of neighbours may start a word.
inline bool IsCjk(char32_t c)
{
    if (c < 0x3005)
        return false;
    return c == 0x3005 || c == 0x3007 || (c >= 0x3040 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF)
           || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0x20000 && c <= 0x3134F);
}

// What a code point is to the tokenizer.
enum Kind { Gap, Cjk, Letter, Digit, Mark };

inline Kind KindOf(char32_t c)
{
    if (c < 0x80) {
        if (c >= '0' && c <= '9')
            return Digit;
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            return Letter;
        return Gap;
    }
    if (IsCjk(c))
        return Cjk;
    if (QChar::isNumber(c))
        return Digit;
    if (QChar::isLetter(c))
        return Letter;
    if (QChar::isMark(c))
        return Mark;
    return Gap;
}

// Decodes one code point at p (p < end); an invalid byte reads as U+FFFD.
inline char32_t Decode(const unsigned char* p, const unsigned char* end, int* length)
{
    const unsigned char b = p[0];
    if (b < 0x80) {
        *length = 1;
        return b;
    }
    int n = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        c = b & 0x07;
    }
    if (n == 0 || end - p < n) {
        *length = 1;
        return 0xFFFD;
    }
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            *length = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (p[k] & 0x3F);
    }
    *length = n;
    return c;
}

inline void AppendUtf8(std::string* out, char32_t c)
{
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// A letter or digit as it is indexed: one case, full-width forms as ASCII.
inline void AppendFolded(std::string* out, char32_t c)
{
    if (c < 0x80) {
        out->push_back(char(c >= 'A' && c <= 'Z' ? c + 32 : c));
        return;
    }
    if (c >= 0xFF10 && c <= 0xFF5A) {
        AppendFolded(out, c - 0xFF10 + 0x30);
        return;
    }
    AppendUtf8(out, QChar::toCaseFolded(c));
}

// Cuts the text into tokens; sink(bytes, size, start, end, runEnd) returns
// a result code (0 to go on), and the first other one stops the cut. A token's
// bytes are the text's own where they can be (no copy for most).
template <typename Sink>
int Cut(const char* text, int size, Sink&& sink)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = begin + size;
    const unsigned char* p = begin;

    // The CJK run: the last character, its bytes, and the run's length.
    int runLength = 0;
    int lastStart = 0;
    int lastEnd = 0;
    // The word: its folded bytes, where it starts, and whether it is digits.
    std::string word;
    std::string pair;
    int wordStart = -1;
    int wordEnd = 0;
    Kind wordKind = Gap;

    auto endRun = [&]() -> int {
        int rc = 0;
        if (runLength > 0)
            rc = sink(text + lastStart, lastEnd - lastStart, lastStart, lastEnd, runLength > 1);
        runLength = 0;
        return rc;
    };
    auto endWord = [&]() -> int {
        int rc = 0;
        if (wordStart >= 0) {
            // An ASCII word already in lower case is its own token.
            const bool same = int(word.size()) == wordEnd - wordStart
                              && std::memcmp(word.data(), text + wordStart, word.size()) == 0;
            rc = sink(same ? text + wordStart : word.data(), int(word.size()), wordStart, wordEnd, false);
        }
        word.clear();
        wordStart = -1;
        return rc;
    };

    while (p < end) {
        int length = 1;
        const char32_t c = Decode(p, end, &length);
        const int at = int(p - begin);
        Kind kind = KindOf(c);
        if (kind == Mark)
            kind = wordStart >= 0 ? wordKind : Gap;
        int rc = 0;
        if (kind == Cjk) {
            rc = endWord();
            if (rc == 0 && runLength > 0) {
                if (lastEnd == at) {
                    rc = sink(text + lastStart, at + length - lastStart, lastStart, at + length, false);
                } else {
                    // Bytes between the two are a line break the run goes over.
                    pair.assign(text + lastStart, size_t(lastEnd - lastStart));
                    pair.append(text + at, size_t(length));
                    rc = sink(pair.data(), int(pair.size()), lastStart, at + length, false);
                }
            }
            ++runLength;
            lastStart = at;
            lastEnd = at + length;
        } else if (kind == Letter || kind == Digit) {
            if (runLength > 0)
                rc = endRun();
            if (rc == 0 && wordStart >= 0 && kind != wordKind)
                rc = endWord();
            if (wordStart < 0) {
                wordStart = at;
                wordKind = kind;
            }
            AppendFolded(&word, c);
            wordEnd = at + length;
        } else {
            if (runLength > 0) {
                // A line break between two CJK characters: a wrapped line.
                const unsigned char* q = p;
                bool lineBreak = false;
                int skip = 0;
                while (q < end) {
                    const char32_t s = Decode(q, end, &skip);
                    if (s == '\n')
                        lineBreak = true;
                    else if (s != ' ' && s != '\t' && s != '\r' && s != 0x3000)
                        break;
                    q += skip;
                }
                if (lineBreak && q < end && IsCjk(Decode(q, end, &skip))) {
                    p = q;
                    continue;
                }
                rc = endRun();
            }
            if (rc == 0)
                rc = endWord();
        }
        if (rc != 0)
            return rc;
        p += length;
    }
    const int rc = endRun();
    return rc != 0 ? rc : endWord();
}


struct Token {
    std::string text;
    int start;
    int end;
    bool runEnd;  // the single character at the end of a run of two or more
};

// The tokens of a term as it is looked for: a phrase of them stands at
// consecutive positions wherever the term stands in a text. The term's last
// run of two or more ends in its last pair: the single character after it
// stands only where a run ends in the text, so it is left off.
inline std::vector<Token> QueryTokens(const char* text, int size)
{
    std::vector<Token> tokens;
    Cut(text, size, [&](const char* bytes, int n, int start, int end, bool runEnd) {
        tokens.push_back({std::string(bytes, size_t(n)), start, end, runEnd});
        return 0;
    });
    if (!tokens.empty() && tokens.back().runEnd)
        tokens.pop_back();
    return tokens;
}

}  // namespace mx::bigram
