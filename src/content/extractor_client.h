#pragma once
// The extractor program (mx_extract) run beside the indexer: it reads the
// text of one file after another, so a damaged or hostile file that hangs
// it, takes too much memory or crashes it costs that file only. A file that
// runs over the time limit, or a program that stops, gets Failed with the
// reason, and the next file starts a new program.
//
// The exchange: one path per line on its input; for each, a line
// "<state> <reason bytes> <text bytes>" and then those UTF-8 bytes.

#include "content/text_extract.h"

#include <QString>

#include <atomic>
#include <memory>

class QProcess;

namespace mx {

struct ExtractorLimits {
    int timeoutMs = 60000;             // per file
    qint64 memoryBytes = qint64(2) << 30;  // address space of the program
};

class ExtractorClient {
public:
    explicit ExtractorClient(const ExtractorLimits& limits = {});
    ~ExtractorClient();
    ExtractorClient(const ExtractorClient&) = delete;
    ExtractorClient& operator=(const ExtractorClient&) = delete;

    // The program: MX_EXTRACT_EXE, else mx_extract beside this program.
    static QString ProgramPath();

    ExtractedText Extract(const QString& path);

    // The program's process id while one runs (0 otherwise); another thread
    // may read it to end a program that keeps the indexer waiting.
    qint64 RunningPid() const { return pid_.load(); }

private:
    bool start(QString* error);
    void stop();

    ExtractorLimits limits_;
    std::unique_ptr<QProcess> process_;
    std::atomic<qint64> pid_{0};
};

// The program's side of the exchange, on standard input and output; runs
// until the input ends.
int ServeExtraction();

}  // namespace mx
