// mx_extract: reads the text of the files whose paths come on its input,
// one after another (content/extractor_client.h). It runs apart from the
// program, under a time and memory limit, so a file that hangs or crashes
// it costs that file only. PDF text layers come from QtPdf; pictures and
// PDF pages without text are recognised (ocr/ocr_extract.h) as the
// arguments say (content/ocr_settings.h).

#include "content/extractor_client.h"
#include "content/text_extract.h"
#include "ocr/ocr_extract.h"
#include "ocr/ocr_pages.h"

#include <QCoreApplication>
#include <QPdfDocument>

namespace {

mx::ExtractedText PdfText(const QString& path)
{
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(path);
    if (error == QPdfDocument::Error::IncorrectPassword)
        return {mx::TextState::Failed, {}, QStringLiteral("encrypted: the PDF needs a password")};
    if (error != QPdfDocument::Error::None)
        return {mx::TextState::Failed, {}, QStringLiteral("damaged: the PDF cannot be read")};
    QString text;
    std::vector<int> scanned;  // pages without a text layer
    for (int page = 0; page < document.pageCount(); ++page) {
        const QString layer = document.getAllText(page).text();
        if (layer.trimmed().isEmpty())
            scanned.push_back(page);
        text += layer;
        text += QLatin1Char('\n');
    }
    mx::ExtractedText result = mx::Finished(mx::RejoinLines(text));
    if (scanned.empty() || !mx::CurrentOcrSettings().enabled)
        return result;
    mx::ExtractedText read = mx::RecognisePdfPages(document, scanned);
    if (result.state != mx::TextState::Text)
        return read;
    if (read.state == mx::TextState::Text)
        result.text += QLatin1Char('\n') + read.text;
    result.reason = read.reason;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    mx::LimitEngineThreads(argv);
    QCoreApplication app(argc, argv);
    mx::SetOcrSettings(mx::OcrSettingsFromArguments(app.arguments().mid(1)));
    mx::SetPdfTextReader(PdfText);
    mx::SetPictureTextReader(mx::RecognisePicture);
    return mx::ServeExtraction();
}
