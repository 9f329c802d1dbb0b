#pragma once
// The extractor program's recognition: pictures (JPEG, PNG, TIFF, every
// frame of a TIFF a page) and the pages of a PDF without a text layer
// (rendered at 300 dpi) are read by the OCR pool, the page count reported
// to the indexer as the pages are done (content/extractor_client.h). The
// text gets the reason "OCR: <n> pages, mean confidence <c>%".

#include "content/ocr_settings.h"
#include "content/text_extract.h"

#include <vector>

class QPdfDocument;

namespace mx {

// The settings the program was started with; the pool starts on first use.
void SetOcrSettings(const OcrSettings& settings);
const OcrSettings& CurrentOcrSettings();

// The text of a picture file.
ExtractedText RecognisePicture(const QString& path);

// The text of the given pages of an open PDF (those without text); the
// page limit holds.
ExtractedText RecognisePdfPages(QPdfDocument& document, const std::vector<int>& pages);

// "OCR: 3 pages, mean confidence 91%" and its limit note.
QString OcrReason(int pages, int confidence, int skipped);

}  // namespace mx
