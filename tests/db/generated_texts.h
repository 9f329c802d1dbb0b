#pragma once
// Generated texts of Chinese runs, Latin words and numbers from a small
// alphabet (so pairs and longer runs repeat across texts), the terms cut
// from them, and the plain scan the content index must agree with.

#include <QRandomGenerator>
#include <QString>

#include <iterator>

namespace mxtest::generated {

// A small alphabet, so that pairs and longer runs repeat across texts.
inline const QString kHan = QStringLiteral("合同采购违约金甲乙方付款日期会议纪要档案人事的了在是");
inline const char* const kWords[] = {"Report", "REPORT", "report", "contract", "Contract2024", "GB2312", "No", "abc", "ab"};
inline const char* const kGaps[] = {" ", "，", "。", "、", "  ", ": ", "-", "(", ")"};

enum Kind { Gap, Cjk, Letter, Digit };

inline Kind KindOf(QChar c)
{
    if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
        return Cjk;
    if (c.unicode() < 0x80 && c.isDigit())
        return Digit;
    if (c.unicode() < 0x80 && c.isLetter())
        return Letter;
    return Gap;
}

inline QString Text(QRandomGenerator& gen)
{
    QString text;
    for (int piece = 0, n = 3 + gen.bounded(30); piece < n; ++piece) {
        switch (gen.bounded(4)) {
        case 0:
        case 1:
            for (int k = 0, m = 1 + gen.bounded(8); k < m; ++k)
                text += kHan.at(gen.bounded(int(kHan.size())));
            break;
        case 2:
            text += QString::fromUtf8(kWords[gen.bounded(int(std::size(kWords)))]);
            break;
        default:
            text += QString::number(gen.bounded(3000));
        }
        if (gen.bounded(3))
            text += QString::fromUtf8(kGaps[gen.bounded(int(std::size(kGaps)))]);
    }
    return text;
}

// Whether the scan finds the term: a case-blind substring whose Latin or
// digit ends are not inside a longer word or number.
inline bool ScanFinds(const QString& text, const QString& term)
{
    const QString hay = text.toCaseFolded();
    const QString needle = term.toCaseFolded();
    const Kind first = KindOf(needle.front());
    const Kind last = KindOf(needle.back());
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) {
        const qsizetype after = at + needle.size();
        const bool startOk = first == Cjk || at == 0 || KindOf(hay.at(at - 1)) != first;
        const bool endOk = last == Cjk || after == hay.size() || KindOf(hay.at(after)) != last;
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Whether the term changes kind (Chinese to Latin, letters to digits).
inline bool Mixed(const QString& term)
{
    for (qsizetype i = 1; i < term.size(); ++i) {
        if (KindOf(term.at(i)) != KindOf(term.at(i - 1)))
            return true;
    }
    return false;
}

// A piece of a text with no gap inside, starting and ending at a letter,
// digit or CJK character.
inline QString Term(QRandomGenerator& gen, const QString& text)
{
    for (int tries = 0; tries < 50; ++tries) {
        const int at = gen.bounded(int(text.size()));
        const int length = 1 + gen.bounded(6);
        const QString piece = text.mid(at, length);
        bool ok = !piece.isEmpty();
        for (QChar c : piece)
            ok = ok && KindOf(c) != Gap;
        if (ok)
            return piece;
    }
    return kHan.mid(gen.bounded(int(kHan.size()) - 2), 2);
}

}  // namespace mxtest::generated
