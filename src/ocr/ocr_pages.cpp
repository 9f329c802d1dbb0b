/*
 * Turns page images into text on a small set of worker threads, each with its own pair of
 * Tesseract engines. Read hands out page numbers through a shared counter; a worker fetches the
 * image, checks it, turns it upright, recognises it and stores the result under a mutex. The
 * calling thread meanwhile waits for the finished count to grow and passes it on. Engines are
 * created on first use and stay with the pool, so Read and ReadOne must not run at the same time
 * on one pool.
 */
#include "ocr/ocr_pages.h"

#include <QThread>
#include <QTransform>

#include <tesseract/baseapi.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace mx {

namespace {

constexpr int kDpi = 300;

// A page too small to carry words, or too large to be a page at 300 dpi
// (A3 is 4960 × 3508): the engine is not asked.
QString ImageProblem(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("the page image cannot be read");
    if (image.width() < 16 || image.height() < 16)
        return QStringLiteral("the page image is too small");
    // Widened to 64 bits before multiplying, since the product of two int sides can overflow. The
    // limit is on the area, 144 million pixels, so a long narrow image may still pass.
    if (qint64(image.width()) * image.height() > qint64(12000) * 12000)
        return QStringLiteral("the page image is too large (%1 × %2)").arg(image.width()).arg(image.height());
    return {};
}

}  // namespace

void LimitEngineThreads(char** argv)
{
    // Also ends the restart: the new process inherits the variable set below and returns here.
    if (std::getenv("OMP_THREAD_LIMIT"))
        return;
    setenv("OMP_THREAD_LIMIT", "1", 1);
    execv("/proc/self/exe", argv);
    // Not started again: the engines run with their own threads.
}

QImage Upright(const QImage& image, int rotation)
{
    if (rotation % 360 == 0)
        return image;
    return image.transformed(QTransform().rotate(rotation));
}

// The text engine is required, the orientation engine optional: without it pages are read as they
// stand. A failed language load is kept in error and given to each page this engine is asked to
// read.
struct OcrPool::Engine {
    tesseract::TessBaseAPI text;
    tesseract::TessBaseAPI osd;
    bool textReady = false;
    bool osdReady = false;
    QString error;

    explicit Engine(const QStringList& languages)
    {
        // Each engine uses one core: the pool gives the parallelism.
        textReady = text.Init(nullptr, languages.join(QLatin1Char('+')).toUtf8().constData(),
                              tesseract::OEM_LSTM_ONLY)
                    == 0;
        if (!textReady)
            error = QStringLiteral("the OCR languages cannot be loaded: %1").arg(languages.join(QLatin1Char('+')));
        osdReady = osd.Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0;
        if (osdReady)
            osd.SetPageSegMode(tesseract::PSM_OSD_ONLY);
        text.SetPageSegMode(tesseract::PSM_AUTO);
        text.SetVariable("debug_file", "/dev/null");
        osd.SetVariable("debug_file", "/dev/null");
    }

    // The clockwise turn that makes the page upright; 0 when unsure.
    int orientation(const QImage& gray)
    {
        if (!osdReady)
            return 0;
        // The row stride is passed separately because QImage pads rows to 4 bytes: a gray image 10
        // pixels wide has 12 bytes per line.
        osd.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        osd.SetSourceResolution(kDpi);
        int degrees = 0;
        float confidence = 0;
        const char* script = nullptr;
        float scriptConfidence = 0;
        const bool found = osd.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
        osd.Clear();
        // Below about 2 the engine guesses (a page of few characters).
        if (!found || confidence < 2.0f)
            return 0;
        // Converts the detected angle into the turn that undoes it: 90 gives 270, and 0 gives 360
        // % 360 = 0.
        return (360 - degrees) % 360;
    }

    OcrPage read(const QImage& image)
    {
        OcrPage page;
        if (!textReady) {
            page.error = error;
            return page;
        }
        page.error = ImageProblem(image);
        if (!page.error.isEmpty())
            return page;
        QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        page.rotation = orientation(gray);
        if (page.rotation)
            gray = Upright(gray, page.rotation).convertToFormat(QImage::Format_Grayscale8);
        text.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        text.SetSourceResolution(kDpi);
        char* utf8 = text.GetUTF8Text();
        if (!utf8) {
            page.error = QStringLiteral("the OCR engine read nothing");
        } else {
            // GetUTF8Text hands over a new[] array, so it is copied and then freed with delete[].
            page.text = QString::fromUtf8(utf8);
            delete[] utf8;
            // Has to come before Clear, which drops the recognition results.
            page.confidence = text.MeanTextConf();
        }
        text.Clear();
        return page;
    }
};

OcrPool::OcrPool(const QStringList& languages, int workers) : languages_(languages)
{
    const int n = workers > 0 ? workers : DefaultWorkers();
    // Empty slots only: the vector keeps its size from here on, so workers can fill different
    // slots without a lock.
    for (int i = 0; i < n; ++i)
        engines_.push_back(nullptr);
}

OcrPool::~OcrPool() = default;

int OcrPool::DefaultWorkers()
{
    // With 1 core, 0 is raised to 1; 4 cores give 3 workers, 16 give 4.
    return qBound(1, QThread::idealThreadCount() - 1, 4);
}

int OcrPool::Workers() const
{
    return int(engines_.size());
}

OcrPage OcrPool::ReadOne(const QImage& image)
{
    if (!engines_[0])
        engines_[0] = std::make_unique<Engine>(languages_);
    return engines_[0]->read(image);
}

std::vector<OcrPage> OcrPool::Read(int count, const std::function<QImage(int)>& page,
                                   const std::function<void(int)>& done)
{
    std::vector<OcrPage> pages(size_t(qMax(0, count)));
    if (count <= 0)
        return pages;
    const int workers = qMin(count, Workers());
    std::atomic<int> nextPage{0};
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    auto work = [&](int worker) {
        // Engines start on their own threads, in parallel (a second each).
        if (!engines_[size_t(worker)])
            engines_[size_t(worker)] = std::make_unique<Engine>(languages_);
        Engine& engine = *engines_[size_t(worker)];
        // The atomic increment gives each page to one worker, and a fast worker simply takes more
        // pages.
        for (int i = nextPage++; i < count; i = nextPage++) {
            OcrPage result = engine.read(page(i));
            std::lock_guard lock(mutex);
            // Stored by page number, so the result keeps page order whatever order the pages
            // finish in.
            pages[size_t(i)] = std::move(result);
            ++finished;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work, w);
    // The caller's thread reports the pages done as the workers finish them.
    int reported = 0;
    {
        std::unique_lock lock(mutex);
        while (reported < count) {
            // Several pages may finish before this wakes, so done can go from 1 straight to 3; the
            // last call still reports count.
            changed.wait(lock, [&] { return finished > reported; });
            reported = finished;
            if (done) {
                // Unlocked during the callback so that a slow one doesn't hold up workers storing
                // results.
                lock.unlock();
                done(reported);
                lock.lock();
            }
        }
    }
    // The workers use this function's locals by reference, so they must end before it returns.
    for (std::thread& t : threads)
        t.join();
    return pages;
}

}  // namespace mx
