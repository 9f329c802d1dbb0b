#pragma once
// The extractor program (mx_extract) run beside the indexer: it reads the
// text of one file after another, so a damaged or hostile file that hangs
// it, takes too much memory or crashes it costs that file only. A file that
// runs over the time limit, or a program that stops, gets Failed with the
// reason, and the next file starts a new program.
//
// The exchange: one path per line on its input, or "<path>\t<text file>";
// for each, a line "<state> <reason bytes> <text bytes>" and then those
// UTF-8 bytes, the text's in the text file when one is named (so a large
// text never waits in the pipe for the indexer to read it). Before its
// answer a file may get lines "P <done> <total>": pages recognised so far;
// each starts the time limit again, so it holds for a page of a long scan.

#include "content/text_extract.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QProcess;

namespace mx {

struct ExtractorLimits {
    int timeoutMs = 60000;             // per file
    qint64 memoryBytes = qint64(2) << 30;  // address space of the program
    QStringList arguments;             // the program's (OcrArguments)
};

class ExtractorClient {
public:
    explicit ExtractorClient(const ExtractorLimits& limits = {});
    ~ExtractorClient();
    ExtractorClient(const ExtractorClient&) = delete;
    ExtractorClient& operator=(const ExtractorClient&) = delete;

    // The program: MX_EXTRACT_EXE, else mx_extract beside this program.
    static QString ProgramPath();

    // The program's arguments from the next file on (a running program with
    // others is ended between files); safe from another thread.
    void SetArguments(const QStringList& arguments);
    // Called on the extracting thread with the pages recognised of the file
    // in hand.
    void SetPageProgress(std::function<void(int done, int total)> progress) { pageProgress_ = std::move(progress); }

    ExtractedText Extract(const QString& path);

    // The same for several files, in two steps so the caller can work
    // meanwhile: Send hands the paths over, Receive waits for their texts
    // (in order; the time limit holds for each file from the end of the one
    // before). A file that fails the program is Failed, and those after it
    // are handed to a new program.
    void Send(const QStringList& paths);
    // The texts of the first count files handed over (all with -1).
    std::vector<ExtractedText> Receive(int count = -1);

    // The program's process id while one runs (0 otherwise); another thread
    // may read it to end a program that keeps the indexer waiting.
    qint64 RunningPid() const { return pid_.load(); }

private:
    bool start(QString* error);
    void stop();
    // Reads the answer for one file handed over; false when the program
    // stopped or ran over the time (*late says which).
    bool answer(ExtractedText* text, bool* late);

    ExtractorLimits limits_;
    std::unique_ptr<QProcess> process_;
    QStringList sent_;  // handed over, not yet answered
    QTemporaryDir texts_;  // the text files of the answers
    int nextText_ = 0;
    QByteArray request(const QString& path);
    std::atomic<qint64> pid_{0};
    std::mutex argumentsMutex_;
    QStringList wantedArguments_;   // under argumentsMutex_
    QStringList runningArguments_;  // of the program running
    std::function<void(int, int)> pageProgress_;
};

// The program's side: tells the indexer the pages done of the file in hand.
void ReportPages(int done, int total);

// The program's side of the exchange, on standard input and output; runs
// until the input ends.
int ServeExtraction();

}  // namespace mx
