// mx_extract: reads the text of the files whose paths come on its input,
// one after another (content/extractor_client.h). It runs apart from the
// program, under a time and memory limit, so a file that hangs or crashes
// it costs that file only. PDF text layers come from QtPdf.

#include "content/extractor_client.h"
#include "content/text_extract.h"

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
    for (int page = 0; page < document.pageCount(); ++page) {
        text += document.getAllText(page).text();
        text += QLatin1Char('\n');
    }
    return mx::Finished(mx::RejoinLines(text));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mx::SetPdfTextReader(PdfText);
    return mx::ServeExtraction();
}
