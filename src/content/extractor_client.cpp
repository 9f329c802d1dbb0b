/*
 * Runs a child process that extracts text from files, and holds both ends of the pipe exchange
 * with it. Send writes the paths as request lines, answer reads one reply at a time under a
 * deadline, and Receive matches replies to sent_ by order alone. A reply that fails ends the
 * child; Receive then starts another and hands it what is left in sent_. ServeExtraction is the
 * loop inside the child, and ReportPages writes progress lines to the same output. Apart from the
 * wanted arguments and the process id, the client's state has no lock, so Send, Receive and
 * Extract belong on one thread.
 */
#include "content/extractor_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace mx {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

ExtractedText Failure(const QString& reason)
{
    return {TextState::Failed, {}, reason};
}

}  // namespace

// The arguments are copied out of the limits because SetArguments may replace them;
// limits_.arguments is not read after this.
ExtractorClient::ExtractorClient(const ExtractorLimits& limits) : limits_(limits), wantedArguments_(limits.arguments) {}

void ExtractorClient::SetArguments(const QStringList& arguments)
{
    std::lock_guard lock(argumentsMutex_);
    wantedArguments_ = arguments;
}

// Defined here because the header only declares QProcess, and unique_ptr needs the full type to
// delete it.
ExtractorClient::~ExtractorClient()
{
    stop();
}

QString ExtractorClient::ProgramPath()
{
    const QString given = qEnvironmentVariable("MX_EXTRACT_EXE");
    if (!given.isEmpty())
        return given;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mx_extract");
}

bool ExtractorClient::start(QString* error)
{
    // Copied under the lock and used without it, so SetArguments does not wait while a program
    // starts.
    QStringList arguments;
    {
        std::lock_guard lock(argumentsMutex_);
        arguments = wantedArguments_;
    }
    if (process_ && process_->state() == QProcess::Running)
        return true;
    // A program that ended by itself leaves its QProcess and pid_ behind; both are cleared before
    // the next one.
    stop();
    const QString program = ProgramPath();
    if (!QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("the extractor program is missing: %1").arg(program);
        return false;
    }
    process_ = std::make_unique<QProcess>();
    // The program's error output goes to the indexer's own, so it cannot mix with the replies or
    // fill a pipe that nobody reads.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 memory = limits_.memoryBytes;
    // Runs in the child between fork and exec, so the limits bind the program and not the indexer.
    process_->setChildProcessModifier([memory]() {
        // The address-space limit would stop a sanitizer's shadow memory.
        if (!kAddressSanitizer && memory > 0) {
            // Soft and hard limit are equal, so an ordinary process cannot raise its own again.
            const rlimit limit{rlim_t(memory), rlim_t(memory)};
            setrlimit(RLIMIT_AS, &limit);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    runningArguments_ = arguments;
    process_->start(program, arguments);
    if (!process_->waitForStarted(10000)) {
        *error = QStringLiteral("the extractor program does not start: %1").arg(process_->errorString());
        stop();
        return false;
    }
    pid_ = process_->processId();
    return true;
}

void ExtractorClient::stop()
{
    // Cleared first, so RunningPid already gives 0 while the program is being ended.
    pid_ = 0;
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // The end of its input ends the loop in ServeExtraction. A program busy with a file does
        // not see it, so after 200 ms it is killed.
        process_->closeWriteChannel();
        if (!process_->waitForFinished(200)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    process_.reset();
}

ExtractedText ExtractorClient::Extract(const QString& path)
{
    // Receive returns the replies to all files handed over and front() is the oldest, so nothing
    // may be outstanding when this is called.
    Send({path});
    return Receive().front();
}

void ExtractorClient::Send(const QStringList& paths)
{
    // With files unanswered the program is kept, since stopping it would lose their replies; new
    // arguments then wait for a later start.
    if (sent_.isEmpty() && process_) {
        // New settings: a new program, between files only.
        std::lock_guard lock(argumentsMutex_);
        // stop() does not take argumentsMutex_, so it may run under the lock; start() does take it
        // and must stay outside this block.
        if (wantedArguments_ != runningArguments_)
            stop();
    }
    sent_ += paths;
    QString error;
    if (!start(&error))
        return;  // Receive tries again, and tells it for each path
    QByteArray lines;
    for (const QString& path : paths)
        lines += request(path);
    process_->write(lines);
    // QProcess writes from its buffer only while waiting: the program gets
    // the paths now and extracts while the caller stores.
    process_->waitForBytesWritten(1000);
}

QByteArray ExtractorClient::request(const QString& path)
{
    QByteArray line = path.toUtf8();
    // Without a temporary folder the request names no text file, and the text comes through the
    // pipe. The numbers run from 0 to 255 and begin again, so at most 256 unread replies can have
    // a file of their own.
    if (texts_.isValid())
        line += '\t' + QFile::encodeName(texts_.filePath(QStringLiteral("text-%1").arg(nextText_++ % 256)));
    return line + '\n';
}

bool ExtractorClient::answer(ExtractedText* result, bool* late)
{
    // One deadline covers the header, the reason and the text together; only a page line sets it
    // back.
    QDeadlineTimer deadline(limits_.timeoutMs);
    // Reads exactly n bytes (or a line when n < 0) before the deadline.
    auto read = [&](qint64 n, QByteArray* out) {
        while (true) {
            if (n < 0 && process_->canReadLine()) {
                *out = process_->readLine();
                return true;
            }
            if (n >= 0 && process_->bytesAvailable() >= n) {
                *out = process_->read(n);
                return true;
            }
            // Checked after the buffer, so a reply that arrived in full is still taken from a
            // program that has just ended.
            if (process_->state() != QProcess::Running || deadline.hasExpired())
                return false;
            process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    };
    QByteArray header;
    bool ok = read(-1, &header);
    // Pages recognised: the program is working, the time starts again.
    while (ok && header.startsWith("P ")) {
        const QList<QByteArray> count = header.trimmed().split(' ');
        if (pageProgress_ && count.size() == 3)
            pageProgress_(count[1].toInt(), count[2].toInt());
        deadline.setRemainingTime(limits_.timeoutMs);
        ok = read(-1, &header);
    }
    // "<state> <reason bytes> <text bytes or @file>": the file's name may hold blanks.
    const QByteArray line = header.chopped(header.endsWith('\n') ? 1 : 0);
    // Only the first two blanks divide the line: "0 0 @/tmp/a b/text-3" gives "0", "0" and
    // "@/tmp/a b/text-3".
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
    const QList<QByteArray> parts = second < 0 ? QList<QByteArray>()
                                               : QList<QByteArray>{line.left(first), line.mid(first + 1, second - first - 1),
                                                                   line.mid(second + 1)};
    ok = ok && parts.size() == 3;
    QByteArray reason, text;
    const int state = ok ? parts[0].toInt() : -1;
    const bool inFile = ok && parts[2].startsWith('@');
    // The reason's bytes come before the text's, so they must be read in this order, even when the
    // text is in a file.
    ok = ok && read(parts[1].toLongLong(), &reason) && (inFile || read(parts[2].toLongLong(), &text));
    if (!ok) {
        *late = deadline.hasExpired() && process_->state() == QProcess::Running;
        return false;
    }
    if (inFile) {
        QFile file(QFile::decodeName(parts[2].mid(1)));
        // Still an answer: the exchange is in step, so the program is kept and only this file
        // fails.
        if (!file.open(QIODevice::ReadOnly)) {
            *result = Failure(QStringLiteral("the extracted text cannot be read: %1").arg(file.errorString()));
            return true;
        }
        text = file.readAll();
        file.close();
        // Removed once read, as its name comes round again.
        file.remove();
    }
    result->state = state == 0 ? TextState::Text : state == 1 ? TextState::NoText : TextState::Failed;
    result->reason = QString::fromUtf8(reason);
    result->text = QString::fromUtf8(text);
    return true;
}

std::vector<ExtractedText> ExtractorClient::Receive(int count)
{
    std::vector<ExtractedText> results;
    // A count above what is outstanding is cut: 5 with 3 files handed over gives 3 results, so the
    // loop cannot wait for replies that will not come.
    const qsizetype wanted = count < 0 ? sent_.size() : qMin<qsizetype>(count, sent_.size());
    while (qsizetype(results.size()) < wanted) {
        if (!process_ || process_->state() != QProcess::Running) {
            QString error;
            if (!start(&error)) {
                // No program can be had, so each file still wanted gets the same reason; files
                // beyond the count stay in sent_.
                while (qsizetype(results.size()) < wanted) {
                    results.push_back(Failure(error));
                    sent_.removeFirst();
                }
                break;
            }
            // A new program: the files not answered are handed over again.
            QByteArray lines;
            for (const QString& path : sent_)
                lines += request(path);
            process_->write(lines);
        }
        ExtractedText result;
        bool late = false;
        if (answer(&result, &late)) {
            results.push_back(std::move(result));
        } else {
            // After a failure the pipe may hold part of a reply, so the program is dropped. With
            // A, B and C handed over and B hanging, B gets the failure and the next round gives C
            // to a new program.
            stop();
            results.push_back(late ? Failure(QStringLiteral("timed out after %1 s").arg(limits_.timeoutMs / 1000.0))
                                   : Failure(QStringLiteral("the extractor stopped on this file (out of memory or damaged)")));
        }
        sent_.removeFirst();
    }
    return results;
}

void ReportPages(int done, int total)
{
    const QByteArray line = "P " + QByteArray::number(done) + ' ' + QByteArray::number(total) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Output to a pipe is buffered in blocks; unflushed, the line would come too late to restart
    // the client's deadline.
    std::fflush(stdout);
}

int ServeExtraction()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray request = QByteArray::fromStdString(line);
        const qsizetype tab = request.indexOf('\t');
        const QByteArray output = tab < 0 ? QByteArray() : request.mid(tab + 1);
        const ExtractedText result = ExtractText(QFile::decodeName(tab < 0 ? request : request.left(tab)));
        const QByteArray reason = result.reason.toUtf8();
        QByteArray text = result.text.toUtf8();
        // Counted in UTF-8 bytes, not characters, since the client reads that many bytes: "é"
        // counts as 2.
        QByteArray size = QByteArray::number(text.size());
        // When the file cannot be opened or fully written, size keeps the byte count and the text
        // goes through the pipe. The QFile closes at the end of this block, before the header
        // tells the client to read it.
        if (!output.isEmpty()) {
            QFile file(QFile::decodeName(output));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()) {
                size = '@' + output;
                text.clear();
            }
        }
        const QByteArray header =
            QByteArray::number(int(result.state)) + ' ' + QByteArray::number(reason.size()) + ' ' + size + '\n';
        std::fwrite(header.constData(), 1, size_t(header.size()), stdout);
        std::fwrite(reason.constData(), 1, size_t(reason.size()), stdout);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace mx
