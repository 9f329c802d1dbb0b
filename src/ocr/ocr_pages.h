#pragma once
// Reading the text of page images (scans, photographed documents) with
// Tesseract: each worker owns one engine (and one for the orientation),
// kept between files; the pages of a file are shared out among the workers.
// Used by the extractor program only, which runs apart from the program.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace mx {

struct OcrPage {
    QString text;
    int confidence = 0;  // the engine's mean word confidence, 0..100
    int rotation = 0;    // degrees the page was turned before reading
    QString error;       // why the page was not read
};

class OcrPool {
public:
    // languages as Tesseract names them ("chi_sim", "eng"); workers 0: as
    // many as the machine can spare (DefaultWorkers).
    explicit OcrPool(const QStringList& languages, int workers = 0);
    ~OcrPool();
    OcrPool(const OcrPool&) = delete;
    OcrPool& operator=(const OcrPool&) = delete;

    // All cores but one, so the program and the database keep theirs; at
    // most 4 (each engine holds about 100 MB).
    static int DefaultWorkers();
    int Workers() const;

    // Reads count pages: page(i) gives the image of page i (called on a
    // worker's thread, so it must be safe to call from several at once).
    // done(pagesDone) is called on the caller's thread as pages are done.
    std::vector<OcrPage> Read(int count, const std::function<QImage(int)>& page,
                              const std::function<void(int)>& done = {});

    // One page on the caller's thread with the first engine.
    OcrPage ReadOne(const QImage& image);

private:
    struct Engine;
    QStringList languages_;
    std::vector<std::unique_ptr<Engine>> engines_;
};

// Tesseract's OpenMP threads would compete with the pool's workers, and
// the OpenMP library reads its limit when it loads: a program that uses
// the pool calls this first thing in main. Without OMP_THREAD_LIMIT it
// sets it to 1 and starts itself again (argv as main got it).
void LimitEngineThreads(char** argv);

// The image turned upright by rotation degrees clockwise.
QImage Upright(const QImage& image, int rotation);

}  // namespace mx
