/*
 * Turns a stored file into text, choosing the way by its first 8192 bytes: ExtractText has
 * KindOfContents name the kind, hands PDFs, pictures, packages and old Office files to their
 * readers, and decodes the rest here. RTF goes through RtfToText, other text through DecodeText
 * and, if it looks like HTML, HtmlToText; both ways end in Finished, which settles between Text
 * and NoText. KindOfContents and DecodeText use the same UTF-16 measures and thresholds, which
 * must change together, or bytes accepted as UTF-16 could be decoded as something else. The PDF
 * and picture readers are process-wide pointers, null until set and read without a lock.
 */
#include "content/text_extract.h"

#include "content/ole_text.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringDecoder>

namespace mx {

namespace {

PdfTextReader gPdfReader = nullptr;
PdfTextReader gPictureReader = nullptr;

bool HasLetters(const QString& text)
{
    for (QChar c : text) {
        // A character beyond U+FFFF comes as two surrogates, neither of which is a letter by
        // itself. Counting the high one lets a text of rare ideographs pass, and one of emoji as
        // well.
        if (c.isLetterOrNumber() || c.isHighSurrogate())
            return true;
    }
    return false;
}

// Share of the bytes at even and at odd positions that are zero.
void ZeroShares(const QByteArray& bytes, double* even, double* odd)
{
    // Rounded down to an even count so that bytes[i + 1] stays in range. "Hi" in little-endian
    // UTF-16 is 48 00 69 00, which gives even 0 and odd 1.
    const qsizetype n = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    int e = 0, o = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        e += bytes[i] == 0;
        o += bytes[i + 1] == 0;
    }
    *even = n ? double(e) / (n / 2) : 0;
    *odd = n ? double(o) / (n / 2) : 0;
}

// Share of the first code units, read as UTF-16 in the byte order, that
// are common in text: ASCII, CJK ideographs and punctuation, full-width
// forms. Chinese in UTF-16 has no zero bytes to tell it by.
double Utf16Likeness(const QByteArray& bytes, bool littleEndian)
{
    const qsizetype n = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    // A single code unit is too little to judge by.
    if (n < 4)
        return 0;
    int common = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        const uchar a = uchar(bytes[i]);
        const uchar b = uchar(bytes[i + 1]);
        // The bytes 2D 4E make U+4E2D, a common ideograph, in little-endian order, but U+2D4E,
        // which does not count, in big-endian order.
        const char16_t u = littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
        common += (u >= 0x20 && u < 0x7F) || u == '\n' || u == '\r' || u == '\t' || (u >= 0x3000 && u < 0x3040)
                  || (u >= 0x4E00 && u < 0xA000) || (u >= 0xFF00 && u < 0xFFF0);
    }
    return double(common) / double(n / 2);
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool LooksBinary(const QByteArray& head)
{
    int control = 0;
    const qsizetype n = qMin<qsizetype>(head.size(), 4096);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = uchar(head[i]);
        // One zero byte is enough, so UTF-16 has to be recognised before this is asked.
        if (b == 0)
            return true;
        control += b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != '\f' && b != 0x1b;
    }
    // More than one control byte in twenty means binary: of 4096 bytes, 204 still pass and 205 do
    // not. An empty head is not binary, so an empty file goes on as text and ends as NoText.
    return n > 0 && control * 20 > n;
}

bool LooksHtml(const QString& text)
{
    // The decoded text is searched, not the bytes, so HTML in UTF-16 is found too. A "<head"
    // counts only when the text starts with a tag.
    const QString head = text.left(2048).trimmed().toLower();
    return head.startsWith(QLatin1String("<!doctype html")) || head.startsWith(QLatin1String("<html"))
           || head.contains(QLatin1String("<html")) || head.contains(QLatin1String("<body"))
           || (head.startsWith(QLatin1Char('<')) && head.contains(QLatin1String("<head")));
}

// Serves both for the head and for the longer read of plain text. Callers test *error and not the
// bytes, since an empty file is no error.
QByteArray ReadHead(const QString& path, qint64 size, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.read(size);
}

}  // namespace

void SetPdfTextReader(PdfTextReader reader)
{
    gPdfReader = reader;
}

void SetPictureTextReader(PdfTextReader reader)
{
    gPictureReader = reader;
}

bool IsPicture(const QByteArray& head)
{
    // The TIFF marks contain a zero byte, so their length is given; as plain C strings they would
    // be cut short there, the second to "MM".
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n") || head.startsWith(QByteArrayView("II*\0", 4))
           || head.startsWith(QByteArrayView("MM\0*", 4));
}

ContentKind KindOfContents(const QByteArray& head)
{
    // The mark may stand anywhere in the first 1024 bytes, as some PDFs have other bytes before
    // it. This comes first, so it wins over the other signatures.
    if (head.startsWith("%PDF-") || head.left(1024).contains("%PDF-"))
        return ContentKind::Pdf;
    if (head.startsWith("PK\x03\x04"))
        return ContentKind::Zip;
    if (head.startsWith("{\\rtf"))
        return ContentKind::Rtf;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return ContentKind::OldOffice;
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return ContentKind::Text;
    double even = 0, odd = 0;
    ZeroShares(head, &even, &odd);
    // Zeros on one side only are the mark of UTF-16 with ASCII in it. The 5% allowed on the other
    // side leaves room for characters such as U+4E00, whose low byte is zero.
    if ((odd > 0.3 && even < 0.05) || (even > 0.3 && odd < 0.05))
        return ContentKind::Text;
    // This must come before LooksBinary, which a single U+4E00 with its zero byte would make
    // answer binary.
    if (head.size() % 2 == 0 && (Utf16Likeness(head, true) > 0.95 || Utf16Likeness(head, false) > 0.95))
        return ContentKind::Text;
    return LooksBinary(head) ? ContentKind::Binary : ContentKind::Text;
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return Decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return Decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    // Asked before UTF-8, because zero bytes are valid UTF-8: ASCII text in UTF-16 would decode
    // without error, with a null after each letter.
    double even = 0, odd = 0;
    ZeroShares(bytes, &even, &odd);
    if (odd > 0.3 && even < 0.05)
        return Decode(QStringConverter::Utf16LE, bytes);
    if (even > 0.3 && odd < 0.05)
        return Decode(QStringConverter::Utf16BE, bytes);
    // Without the Stateless flag a character cut off at the end waits for more bytes instead of
    // raising an error. UTF-8 is tried before the likeness test because pairs of ASCII letters
    // look like ideographs: "ab" reads as U+6162.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (bytes.size() % 2 == 0) {
        if (Utf16Likeness(bytes, true) > 0.95)
            return Decode(QStringConverter::Utf16LE, bytes);
        if (Utf16Likeness(bytes, false) > 0.95)
            return Decode(QStringConverter::Utf16BE, bytes);
    }
    // A text cut at the limit may end inside a character: that is no error.
    QStringDecoder gb("GB18030");
    // If Qt has no GB18030 decoder, the UTF-8 reading is returned with its replacement characters.
    if (gb.isValid())
        return gb.decode(bytes);
    return text;
}

QString HtmlToText(const QString& html)
{
    // The closing tag must name the same element as the opening one, and the shortest match is
    // taken, so text between two scripts survives.
    static const QRegularExpression hidden(QStringLiteral("<!--.*?-->|<(script|style)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/div|/tr|/li|/h[1-6]|/title|/td|/th)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString text = html;
    // Scripts and styles go first, while their tags still mark where their contents end. Entities
    // are read after the tags are gone, so "&lt;b&gt;" comes out as the text "<b>" and is not
    // removed as a tag.
    text.remove(hidden);
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tags);
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    // One pass, and its output is not read again: "&amp;lt;" gives "&lt;", not "<".
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        const QString name = m.captured(1);
        char32_t c = 0;
        if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X")))
            c = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(QLatin1Char('#')))
            c = name.mid(1).toUInt();
        else if (name == QLatin1String("amp"))
            c = '&';
        else if (name == QLatin1String("lt"))
            c = '<';
        else if (name == QLatin1String("gt"))
            c = '>';
        else if (name == QLatin1String("quot"))
            c = '"';
        else if (name == QLatin1String("apos"))
            c = '\'';
        else if (name == QLatin1String("nbsp"))
            c = ' ';
        // c is still 0 for an unknown name or a number too large to parse. Those, and numbers
        // above U+10FFFF, stay as written, so "&copy;" remains "&copy;".
        if (c > 0 && c < 0x110000)
            out += QString::fromUcs4(&c, 1);
        else
            out += m.captured(0);
        copied = m.capturedEnd();
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString RejoinLines(const QString& text)
{
    // Only a lower-case letter after the break joins: "exam-" and "ple" become "example", while
    // "Jean-" and "Paul" keep both hyphen and break.
    static const QRegularExpression hyphen(QStringLiteral("(\\p{L})-[ \\t]*\\r?\\n[ \\t]*(\\p{Ll})"));
    static const QRegularExpression trailing(QStringLiteral("[ \\t]+\\n"));
    QString out = text;
    // PDF readers mark a hyphen they took off at a line's end with U+FFFE
    // or U+0002, or keep it as a soft hyphen: the word is whole without.
    out.remove(QChar(0xFFFE)).remove(QChar(0x0002)).remove(QChar(0x00AD));
    out.replace(hyphen, QStringLiteral("\\1\\2"));
    out.replace(trailing, QStringLiteral("\n"));
    return out;
}

ExtractedText Finished(QString text)
{
    ExtractedText result;
    // Blanks and punctuation alone count as no text, and result.text is then left empty.
    if (!HasLetters(text)) {
        result.state = TextState::NoText;
        result.reason = QStringLiteral("no text");
        return result;
    }
    result.state = TextState::Text;
    result.text = std::move(text);
    return result;
}

ExtractedText ExtractText(const QString& path, qint64 maxBytes)
{
    QString error;
    const QByteArray head = ReadHead(path, 8192, &error);
    if (!error.isEmpty())
        return {TextState::Failed, {}, QStringLiteral("cannot be read: %1").arg(error)};
    switch (KindOfContents(head)) {
    case ContentKind::Pdf:
        if (!gPdfReader)
            return {TextState::Failed, {}, QStringLiteral("unsupported type: PDF")};
        return gPdfReader(path);
    case ContentKind::Zip:
        return OfficeText(path, maxBytes);
    case ContentKind::OldOffice:
        return OldOfficeText(path, maxBytes);
    case ContentKind::Binary:
        if (gPictureReader && IsPicture(head))
            return gPictureReader(path);
        if (head.isEmpty())
            return {TextState::NoText, {}, QStringLiteral("no text")};
        // The type named in the reason is guessed from the bytes as well, not from the file's
        // name.
        return {TextState::Failed, {},
                QStringLiteral("unsupported type: %1").arg(QMimeDatabase().mimeTypeForData(head).name())};
    case ContentKind::Rtf:
    case ContentKind::Text:
        break;
    }
    // Read again from the start, now up to maxBytes; the kinds with a reader of their own never
    // get here.
    const QByteArray bytes = ReadHead(path, maxBytes, &error);
    if (!error.isEmpty())
        return {TextState::Failed, {}, QStringLiteral("cannot be read: %1").arg(error)};
    if (KindOfContents(head) == ContentKind::Rtf)
        return Finished(RtfToText(bytes));
    QString text = DecodeText(bytes);
    if (LooksHtml(text))
        text = HtmlToText(text);
    return Finished(std::move(text));
}

}  // namespace mx
