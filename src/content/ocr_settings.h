#pragma once
// The settings of the text recognition of scans and pictures, kept in the
// row "文字识别" of zdbh ("<on 1|0>|<languages>|<page limit>"), and how the
// extractor program is told them. Changing them queues again the files
// whose text they decide: those read by recognition, pictures and PDFs
// without a text layer.

#include <QString>
#include <QStringList>

namespace mx {

class DocumentDatabase;

struct OcrSettings {
    bool enabled = true;
    QStringList languages{QStringLiteral("chi_sim"), QStringLiteral("eng")};
    int pageLimit = 50;  // pages read of one file

    bool operator==(const OcrSettings&) const = default;
};

// The settings stored; the defaults when the row is missing or unreadable.
OcrSettings ReadOcrSettings(DocumentDatabase& db);
// Stores them and, when they changed, queues the files they affect; false
// when the database fails (nothing changes then).
bool StoreOcrSettings(DocumentDatabase& db, const OcrSettings& settings);

// Queues the files whose text came from recognition or could: no text,
// a picture not read, a recognition that failed. The number queued; -1
// when the database fails.
qint64 QueueRecognisedTexts(DocumentDatabase& db);

// The extractor program's arguments for the settings, and back.
QStringList OcrArguments(const OcrSettings& settings);
OcrSettings OcrSettingsFromArguments(const QStringList& arguments);

// A language name as Tesseract's data files name it ("chi_sim", "eng").
bool IsOcrLanguageName(const QString& name);

// The reasons stored with a recognised text, so the store can tell them.
inline constexpr char kOcrReasonPrefix[] = "OCR";

}  // namespace mx
