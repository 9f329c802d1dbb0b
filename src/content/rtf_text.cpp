#include "content/text_extract.h"

#include <QStringDecoder>

#include <vector>

namespace mx {

namespace {

// The destinations whose text is not the document's.
bool Hidden(const QByteArray& word)
{
    // Words are compared whole and in their exact case. fldinst hides a field's instruction, while
    // the field's result, which has its own word, stays visible.
    static const char* const kHidden[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                          "themedata", "datastore", "xmlnstbl", "listtable", "listoverridetable",
                                          "rsidtbl", "generator", "latentstyles", "filetbl", "revtbl", "fldinst"};
    for (const char* h : kHidden) {
        if (word == h)
            return true;
    }
    return false;
}

}  // namespace

QString RtfToText(const QByteArray& rtf)
{
    struct Group {
        bool hidden = false;
        int skipAfterUnicode = 1;
    };
    // The bottom group is never popped, so groups.back() stays valid even with surplus closing
    // braces.
    std::vector<Group> groups{Group{}};
    QString out;
    QByteArray pending;  // \'hh bytes, read together in the code page
    QByteArray codePage = "windows-1252";
    int skip = 0;  // fallback characters after a \u still to pass over
    auto flush = [&]() {
        if (pending.isEmpty())
            return;
        // A new decoder for each run keeps half a character at the end of one run from spoiling
        // the next.
        QStringDecoder decoder(codePage.constData());
        out += decoder.isValid() ? decoder.decode(pending) : QString::fromLatin1(pending);
        pending.clear();
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}') {
            flush();
            if (c == '{')
                groups.push_back(groups.back());
            else if (groups.size() > 1)
                groups.pop_back();
            // Fallback characters are not counted across a brace.
            skip = 0;
            continue;
        }
        // Taken anew on each turn, because push_back may move the groups.
        Group& g = groups.back();
        if (c == '\\' && i + 1 < n) {
            const char d = rtf[i + 1];
            if (d == '\'' && i + 3 < n) {
                bool ok = false;
                const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                // Together with the loop's own step this passes the four bytes of \'e4. As a
                // fallback the whole escape counts as one character.
                i += 3;
                if (skip > 0) {
                    --skip;
                } else if (ok && !g.hidden) {
                    pending.append(char(byte));
                }
                continue;
            }
            flush();
            if (!std::isalpha(uchar(d))) {
                ++i;
                if (d == '*')
                    g.hidden = true;
                else if (!g.hidden && (d == '\\' || d == '{' || d == '}'))
                    out += QLatin1Char(d);
                else if (!g.hidden && d == '~')
                    out += QLatin1Char(' ');
                else if (!g.hidden && (d == '\n' || d == '\r'))
                    out += QLatin1Char('\n');
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) {
                ++k;
                while (k < n && std::isdigit(uchar(rtf[k])))
                    ++k;
            }
            const bool hasNumber = k > j;
            const int number = hasNumber ? rtf.mid(j, k - j).toInt() : 0;
            // One space after a control word belongs to it; further spaces are text.
            if (k < n && rtf[k] == ' ')
                ++k;
            // The loop's step then lands on k: in "\par Next" the word ends at 4, the space moves
            // k to 5, and the next turn reads N.
            i = k - 1;
            if (Hidden(word)) {
                g.hidden = true;
            } else if (word == "ansicpg" && hasNumber) {
                // GB18030 extends code page 936, so it reads those bytes too. Another number goes
                // into the name, as 1251 gives windows-1251.
                codePage = number == 936 ? QByteArray("GB18030") : "windows-" + QByteArray::number(number);
            } else if (word == "uc") {
                g.skipAfterUnicode = number;
            } else if (word == "u" && hasNumber) {
                if (!g.hidden) {
                    const char32_t u = char32_t(number < 0 ? number + 65536 : number);
                    out += QString::fromUcs4(&u, 1);
                }
                skip = g.skipAfterUnicode;
            } else if (!g.hidden && (word == "par" || word == "line" || word == "row" || word == "sect")) {
                out += QLatin1Char('\n');
            } else if (!g.hidden && (word == "tab" || word == "cell")) {
                out += QLatin1Char('\t');
            }
            continue;
        }
        // Bare line breaks only lay out the source; they are neither text nor fallback characters.
        if (c == '\r' || c == '\n')
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (!g.hidden) {
            // Raw high bytes join the escaped ones, so a character written partly each way is
            // still decoded whole.
            if (uchar(c) >= 0x80)
                pending.append(c);
            else {
                flush();
                out += QLatin1Char(c);
            }
        }
    }
    flush();
    return out;
}

}  // namespace mx
