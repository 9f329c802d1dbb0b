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

ExtractorClient::ExtractorClient(const ExtractorLimits& limits) : limits_(limits) {}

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
    if (process_ && process_->state() == QProcess::Running)
        return true;
    stop();
    const QString program = ProgramPath();
    if (!QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("the extractor program is missing: %1").arg(program);
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 memory = limits_.memoryBytes;
    process_->setChildProcessModifier([memory]() {
        // The address-space limit would stop a sanitizer's shadow memory.
        if (!kAddressSanitizer && memory > 0) {
            const rlimit limit{rlim_t(memory), rlim_t(memory)};
            setrlimit(RLIMIT_AS, &limit);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    process_->start(program, {});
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
    pid_ = 0;
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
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
    QString error;
    if (!start(&error))
        return Failure(error);
    QDeadlineTimer deadline(limits_.timeoutMs);
    process_->write(path.toUtf8() + '\n');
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
            if (process_->state() != QProcess::Running || deadline.hasExpired())
                return false;
            process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    };
    QByteArray header;
    bool ok = read(-1, &header);
    const QList<QByteArray> parts = header.trimmed().split(' ');
    ok = ok && parts.size() == 3;
    QByteArray reason, text;
    const int state = ok ? parts[0].toInt() : -1;
    ok = ok && read(parts[1].toLongLong(), &reason) && read(parts[2].toLongLong(), &text);
    if (!ok) {
        const bool late = deadline.hasExpired() && process_->state() == QProcess::Running;
        stop();
        if (late)
            return Failure(QStringLiteral("timed out after %1 s").arg(limits_.timeoutMs / 1000.0));
        return Failure(QStringLiteral("the extractor stopped on this file (out of memory or damaged)"));
    }
    ExtractedText result;
    result.state = state == 0 ? TextState::Text : state == 1 ? TextState::NoText : TextState::Failed;
    result.reason = QString::fromUtf8(reason);
    result.text = QString::fromUtf8(text);
    return result;
}

int ServeExtraction()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const ExtractedText result = ExtractText(QString::fromStdString(line));
        const QByteArray reason = result.reason.toUtf8();
        const QByteArray text = result.text.toUtf8();
        const QByteArray header = QByteArray::number(int(result.state)) + ' ' + QByteArray::number(reason.size())
                                  + ' ' + QByteArray::number(text.size()) + '\n';
        std::fwrite(header.constData(), 1, size_t(header.size()), stdout);
        std::fwrite(reason.constData(), 1, size_t(reason.size()), stdout);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace mx
