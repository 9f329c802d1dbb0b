// ocr_cer: the character error rate of the text the content index gets
// from clean scanned notices (Chinese and English at 300 dpi, as PNG, JPEG,
// TIFF and an image-only PDF) against the text drawn (figure cer, ≤ 0.03);
// ratio is the extractor program's time for them over the tesseract
// command's on the same pages, one after another.

#include "bench_util.h"
#include "content/extractor_client.h"
#include "ocr_bench.h"

#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    mx::bench::UseBuiltExtractor();
    QTemporaryDir dir;
    struct Page {
        QString path, png, drawn;
    };
    std::vector<Page> pages;
    const char* formats[] = {"png", "jpg", "tiff", "pdf"};
    for (quint32 seed = 1; seed <= 2; ++seed) {
        for (const char* format : formats) {
            const QStringList lines = mxtest::NoticeLines(8, seed + quint32(pages.size()));
            const QImage image = mxtest::NoticeImage(lines, mx::bench::NoticePage(8, seed));
            Page page;
            page.path = dir.filePath(QStringLiteral("p%1.%2").arg(pages.size()).arg(QLatin1String(format)));
            page.png = dir.filePath(QStringLiteral("p%1-cmd.png").arg(pages.size()));
            page.drawn = lines.join(QLatin1Char('\n'));
            if (!mxtest::WriteScan(image, page.path, format) || !image.save(page.png)) {
                std::fprintf(stderr, "ocr_cer: cannot write the pages\n");
                return 1;
            }
            pages.push_back(page);
        }
    }
    mx::ExtractorClient client(mx::ExtractorLimits{120000, qint64(2) << 30});
    client.Extract(pages.front().png);  // the program and its engines started
    double errors = 0, characters = 0;
    const double ours = mx::bench::TimeSeconds([&] {
        for (const Page& page : pages) {
            const mx::ExtractedText text = client.Extract(page.path);
            QString drawn = page.drawn;
            const double n = drawn.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).size();
            errors += mxtest::CharacterErrorRate(page.drawn, text.text) * n;
            characters += n;
        }
    });
    const double command = mx::bench::TimeSeconds([&] {
        for (const Page& page : pages)
            mx::bench::TesseractCommand(page.png);
    });
    std::printf("ocr_cer ratio=%.3f cer=%.4f pages=%zu characters=%.0f s_ours=%.2f s_command=%.2f\n",
                command > 0 ? ours / command : 0, characters > 0 ? errors / characters : 1, pages.size(), characters,
                ours, command);
    return 0;
}
