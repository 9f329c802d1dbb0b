#pragma once
// The text of a stored file, read from its bytes: the type is told by the
// contents, never by the name. Plain text (UTF-8, UTF-16 with or without a
// byte-order mark, GB18030), HTML, RTF, Office Open XML and OpenDocument are
// read here, older Word and Excel files by Debian's catdoc
// (content/ole_text.h); PDF is read by the extractor program
// (content/extractor_client.h) through the reader it sets. A file that yields no text, or cannot be read,
// gets its reason.

#include <QByteArray>
#include <QString>

namespace mx {

// Raised whenever the extracted text of some file would differ: every text
// stored with an older version is extracted again.
inline constexpr int kExtractorVersion = 3;

enum class TextState { Text = 0, NoText = 1, Failed = 2 };

struct ExtractedText {
    TextState state = TextState::Failed;
    QString text;
    QString reason;  // "no text", "unsupported type: ...", "damaged: ..."
};

enum class ContentKind { Pdf, Zip, Rtf, OldOffice, Text, Binary };

// What the first bytes of a file say it is.
ContentKind KindOfContents(const QByteArray& head);

// The reader of PDF text layers; without one a PDF fails as unsupported.
using PdfTextReader = ExtractedText (*)(const QString& path);
void SetPdfTextReader(PdfTextReader reader);

// Whether the first bytes are a JPEG, PNG or TIFF picture, and its reader
// (recognition in the extractor program); without one a picture fails as
// unsupported.
bool IsPicture(const QByteArray& head);
void SetPictureTextReader(PdfTextReader reader);

// The text of the file at path (at most maxBytes of it are read for plain
// text and RTF; a zip entry may unpack to at most maxBytes).
ExtractedText ExtractText(const QString& path, qint64 maxBytes = 64 << 20);

// Plain text in the encoding its bytes show (a byte-order mark, the zeros
// of UTF-16, valid UTF-8, code units of UTF-16 that are nearly all common
// text, else GB18030).
QString DecodeText(const QByteArray& bytes);
// The text of HTML: no tags, scripts or styles; entities read.
QString HtmlToText(const QString& html);
// The text of RTF: the visible groups, \u and \'hh characters read in the
// document's code page.
QString RtfToText(const QByteArray& rtf);
// The text of an OOXML or ODF package; Failed when it is no such package.
ExtractedText OfficeText(const QString& path, qint64 maxBytes);

// Text as extracted from a page layout: a word hyphenated at a line's end
// is joined again, blanks at line ends dropped.
QString RejoinLines(const QString& text);

// The state of a text: NoText when it holds no letter, digit or ideograph.
ExtractedText Finished(QString text);

}  // namespace mx
