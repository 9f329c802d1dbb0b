#include "ocr/ocr_extract.h"

#include "content/extractor_client.h"
#include "ocr/ocr_pages.h"

#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#include <memory>
#include <mutex>

namespace mx {

namespace {

constexpr double kDpi = 300.0;

OcrSettings gSettings;
std::unique_ptr<OcrPool> gPool;

OcrPool& Pool()
{
    if (!gPool)
        gPool = std::make_unique<OcrPool>(gSettings.languages);
    return *gPool;
}

// Joins the pages read; the reason tells pages and confidence, a page that
// failed its reason.
ExtractedText Joined(const std::vector<OcrPage>& pages, int skipped)
{
    QString text;
    qint64 weighted = 0, weight = 0;
    int read = 0;
    QString error;
    for (const OcrPage& page : pages) {
        if (!page.error.isEmpty()) {
            error = page.error;
            continue;
        }
        ++read;
        text += page.text;
        text += QLatin1Char('\n');
        // Pages weigh by their characters, so a blank page does not pull
        // the mean down.
        const qint64 n = page.text.trimmed().size();
        weighted += n * page.confidence;
        weight += n;
    }
    if (read == 0 && !error.isEmpty())
        return {TextState::Failed, {}, QStringLiteral("OCR failed: %1").arg(error)};
    ExtractedText result = Finished(RejoinLines(text));
    const int confidence = weight ? int(weighted / weight) : 0;
    if (result.state == TextState::Text)
        result.reason = OcrReason(read, confidence, skipped);
    return result;
}

}  // namespace

QString OcrReason(int pages, int confidence, int skipped)
{
    QString reason = QStringLiteral("%1: %2 pages, mean confidence %3%").arg(QLatin1String(kOcrReasonPrefix)).arg(pages).arg(confidence);
    if (skipped > 0)
        reason += QStringLiteral(", %1 pages over the limit not read").arg(skipped);
    return reason;
}

void SetOcrSettings(const OcrSettings& settings)
{
    gSettings = settings;
    gPool.reset();
}

const OcrSettings& CurrentOcrSettings()
{
    return gSettings;
}

ExtractedText RecognisePicture(const QString& path)
{
    if (!gSettings.enabled)
        return {TextState::NoText, {}, QStringLiteral("no text (OCR is off)")};
    QImageReader reader(path);
    reader.setAutoTransform(true);  // the camera's orientation tag
    if (!reader.canRead())
        return {TextState::Failed, {}, QStringLiteral("OCR failed: the picture cannot be read")};
    // Every frame of a TIFF is a page; frames are read in order, so they
    // are read here before the workers start.
    std::vector<QImage> images;
    const int frames = qMax(1, reader.imageCount());
    const int count = qMin(frames, gSettings.pageLimit);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            break;
        QImage image = reader.read();
        if (image.isNull() && images.empty())
            return {TextState::Failed, {},
                    QStringLiteral("OCR failed: the picture cannot be read (%1)").arg(reader.errorString())};
        // Kept as gray: a quarter of the memory of a colour page.
        images.push_back(image.convertToFormat(QImage::Format_Grayscale8));
    }
    const int total = int(images.size());
    const auto pages = Pool().Read(
        total, [&images](int i) { return images[size_t(i)]; },
        [total](int done) { ReportPages(done, total); });
    return Joined(pages, frames - total);
}

ExtractedText RecognisePdfPages(QPdfDocument& document, const std::vector<int>& pages)
{
    const int total = int(qMin<size_t>(pages.size(), size_t(gSettings.pageLimit)));
    std::mutex renderMutex;  // the PDF library renders one page at a time
    auto render = [&](int i) {
        const int page = pages[size_t(i)];
        const QSizeF points = document.pagePointSize(page);
        const QSize size(qRound(points.width() / 72.0 * kDpi), qRound(points.height() / 72.0 * kDpi));
        std::lock_guard lock(renderMutex);
        QImage image = document.render(page, size);
        if (image.isNull())
            return image;
        // Transparent parts as white paper.
        if (image.hasAlphaChannel()) {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawImage(0, 0, image);
            painter.end();
            return flat.convertToFormat(QImage::Format_Grayscale8);
        }
        return image.convertToFormat(QImage::Format_Grayscale8);
    };
    const auto read = Pool().Read(total, render, [total](int done) { ReportPages(done, total); });
    return Joined(read, int(pages.size()) - total);
}

}  // namespace mx
