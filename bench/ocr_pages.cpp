// ocr_pages: pages per second of one OCR worker against the tesseract
// command on the same page images with one thread (ratio, ≥ 0.9: the
// command's time over ours), and of all workers against the workers times
// the single rate (scale, ≥ 0.8). The pages are full notices at 300 dpi,
// read from their files as the extractor reads them.

#include "bench_util.h"
#include "ocr/ocr_pages.h"
#include "ocr_bench.h"

#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    mx::LimitEngineThreads(argv);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList languages{QStringLiteral("chi_sim"), QStringLiteral("eng")};
    const int workers = mx::OcrPool::DefaultWorkers();
    const int count = 2 * workers;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("page%1.png").arg(i));
        if (!mxtest::NoticeImage(mxtest::NoticeLines(16, quint32(i)), mx::bench::NoticePage(16, quint32(i))).save(path)) {
            std::fprintf(stderr, "ocr_pages: cannot write the pages\n");
            return 1;
        }
        files << path;
    }
    auto load = [&files](int i) { return QImage(files[i]); };
    // The engines are kept between files: started before the clock runs.
    mx::OcrPool one(languages, 1);
    mx::OcrPool all(languages, workers);
    one.Read(1, load);
    all.Read(workers, load);

    const double single = mx::bench::TimeSeconds([&] { one.Read(count, load); });
    const double command = mx::bench::TimeSeconds([&] {
        for (const QString& file : files)
            mx::bench::TesseractCommand(file);
    });
    const double parallel = mx::bench::TimeSeconds([&] { all.Read(count, load); });
    const double singleRate = count / single;
    const double allRate = count / parallel;
    std::printf("ocr_pages ratio=%.3f scale=%.3f workers=%d pages=%d pages_s_one=%.3f pages_s_command=%.3f "
                "pages_s_all=%.3f peak_mb=%.0f\n",
                single > 0 ? command / single : 0, allRate / (workers * singleRate), workers, count, singleRate,
                count / command, allRate, mx::bench::PeakMb());
    return 0;
}
