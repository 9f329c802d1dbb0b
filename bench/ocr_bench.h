#pragma once
// What the OCR benchmarks share: clean notice pages as a scanner writes
// them (full A4 width at 300 dpi), the extractor program beside the
// benchmarks, and the tesseract command on one page with one thread.

#include "../tests/ocr/ocr_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace mx::bench {

// A page of a notice: A4 width, lines lines.
inline mxtest::ScanOptions NoticePage(int lines, quint32 seed)
{
    mxtest::ScanOptions o;
    o.lines = lines;
    o.height = 300 + 130 * lines;
    o.seed = seed;
    return o;
}

// The extractor program of this build, unless MX_EXTRACT_EXE names one.
inline void UseBuiltExtractor()
{
    if (qEnvironmentVariableIsEmpty("MX_EXTRACT_EXE"))
        qputenv("MX_EXTRACT_EXE", QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../dist"))
                                      .absoluteFilePath(QStringLiteral("mx_extract"))
                                      .toUtf8());
}

// The text the tesseract command reads from the image, one thread, with
// its orientation detection as our workers do; empty when it fails.
inline QString TesseractCommand(const QString& image, const QString& languages = QStringLiteral("chi_sim+eng"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("tesseract"), {image, QStringLiteral("-"), QStringLiteral("-l"), languages,
                                                 QStringLiteral("--psm"), QStringLiteral("1"), QStringLiteral("--dpi"),
                                                 QStringLiteral("300")});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace mx::bench
