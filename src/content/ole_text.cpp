/*
 * Gets the text of older Office files by finding out their kind and running an installed reader
 * program on them. CompoundFile follows the file's sector chains to list the names in its
 * directory; open must succeed before names is called, as it fills the allocation table that names
 * walks. OldOfficeText picks the reader by those names, and RunReader runs it under a time and a
 * size limit. Damage, a missing reader and an overrun all come back as Failed with a reason.
 */
#include "content/ole_text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <csignal>
#include <sys/prctl.h>

#include <unordered_set>
#include <vector>

namespace mx {

namespace {

// Sector numbers above kLastRegularSector are markers and not places in the file.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastRegularSector = 0xFFFFFFFA;
constexpr int kHeaderFatEntries = 109;

// No bounds are checked here: the caller makes sure that four bytes lie at the offset.
quint32 U32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 U16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// The sectors of a compound file read through its allocation table.
class CompoundFile {
public:
    explicit CompoundFile(const QString& path) : file_(path) {}

    bool open(QString* error)
    {
        if (!file_.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot be read: %1").arg(file_.errorString());
            return false;
        }
        // The fields read below lie within these 512 bytes: the last of the 109 entries starts at
        // 76 + 4 * 108 = 508.
        const QByteArray header = file_.read(512);
        if (header.size() < 512 || !header.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return damaged(error, "the header is cut short");
        const int shift = U16(header, 0x1E);
        // A shift of 9 means sectors of 512 bytes, 12 means 4096; other values are refused before
        // they are used in arithmetic.
        if (U16(header, 0x1C) != 0xFFFE || (shift != 9 && shift != 12))
            return damaged(error, "the header is not valid");
        sectorSize_ = qint64(1) << shift;
        const quint32 fatSectors = U32(header, 0x2C);
        // Each allocation sector takes up a sector of the file, so 10240 bytes in sectors of 512
        // cannot hold more than 20. This also keeps a false count from growing the lists below
        // without bound.
        if (qint64(fatSectors) * sectorSize_ > file_.size())
            return damaged(error, "the allocation table is larger than the file");
        std::vector<quint32> fatIds;
        for (int i = 0; i < kHeaderFatEntries && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(U32(header, 0x4C + 4 * i));
        // Further allocation sectors are listed in a chain of their own.
        quint32 difat = U32(header, 0x44);
        // A chain that comes back to a sector would otherwise be followed again and again.
        std::unordered_set<quint32> seen;
        while (fatIds.size() < fatSectors && difat <= kLastRegularSector) {
            if (!seen.insert(difat).second)
                return damaged(error, "the allocation list loops");
            QByteArray sector;
            if (!read(difat, &sector))
                return damaged(error, "the allocation list runs past the end");
            // The last four bytes of such a sector are the number of the next one, so 512 bytes
            // hold 128 - 1 = 127 entries.
            const qsizetype entries = sectorSize_ / 4 - 1;
            for (qsizetype i = 0; i < entries && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(U32(sector, 4 * i));
            difat = U32(sector, 4 * entries);
        }
        if (fatIds.size() < fatSectors)
            return damaged(error, "the allocation table is incomplete");
        for (quint32 id : fatIds) {
            QByteArray sector;
            if (id > kLastRegularSector || !read(id, &sector))
                return damaged(error, "the allocation table runs past the end");
            // The sectors are joined in order, so fat_[n] is the sector that follows sector n in
            // its chain.
            for (qsizetype i = 0; i < sectorSize_; i += 4)
                fat_.push_back(U32(sector, i));
        }
        firstDirectory_ = U32(header, 0x30);
        return true;
    }

    // The names of the streams and storages in the directory.
    bool names(QStringList* names, QString* error)
    {
        quint32 id = firstDirectory_;
        std::unordered_set<quint32> seen;
        // Follows the directory's chain through fat_. Each sector may come up once, so the loop
        // ends even when the chain runs in a circle.
        while (id != kEndOfChain) {
            QByteArray sector;
            if (id > kLastRegularSector || !seen.insert(id).second || !read(id, &sector))
                return damaged(error, "the directory is broken");
            // A directory entry is 128 bytes: 4 in a sector of 512, 32 in one of 4096.
            for (qsizetype at = 0; at + 128 <= sector.size(); at += 128) {
                const int type = uchar(sector[at + 0x42]);
                const int length = U16(sector, at + 0x40);
                // The length is in bytes and counts the closing zero, so it is even and from 2 to
                // 64. Unused entries have type 0; they and entries with another length are passed
                // over without failing the file.
                if (type == 0 || length < 2 || length > 64 || length % 2)
                    continue;
                // The closing zero is left out: "Book" is stored with length 10, and 10 / 2 - 1
                // gives 4 characters.
                QString name(length / 2 - 1, Qt::Uninitialized);
                for (int i = 0; i < name.size(); ++i)
                    name[i] = QChar(U16(sector, at + 2 * i));
                names->append(name);
            }
            // The next sector is looked up only after this check, as the number comes from the
            // file and may lie beyond the table.
            if (id >= fat_.size())
                return damaged(error, "the directory is broken");
            id = fat_[id];
        }
        if (names->isEmpty())
            return damaged(error, "the directory is empty");
        return true;
    }

private:
    bool read(quint32 id, QByteArray* sector)
    {
        // The header takes the place of one sector, so with 512 bytes sector 0 starts at 512 and
        // sector 3 at 2048. Reckoned in 64 bits, since a large sector number would overflow 32.
        const qint64 at = (qint64(id) + 1) * sectorSize_;
        if (at + sectorSize_ > file_.size() || !file_.seek(at))
            return false;
        *sector = file_.read(sectorSize_);
        return sector->size() == sectorSize_;
    }

    // Returns false so that a caller can set the reason and leave in one statement.
    static bool damaged(QString* error, const char* why)
    {
        *error = QStringLiteral("damaged: %1").arg(QLatin1String(why));
        return false;
    }

    QFile file_;
    qint64 sectorSize_ = 512;
    std::vector<quint32> fat_;
    quint32 firstDirectory_ = kEndOfChain;
};

// The output of the reader program on the file, or Failed with the reason.
ExtractedText RunReader(const QString& program, QStringList arguments, const QString& path, qint64 maxBytes,
                        int timeoutMs)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return {TextState::Failed, {}, QStringLiteral("%1 is not installed").arg(program)};
    // An absolute path never reads as an option.
    arguments << QStringLiteral("--") << QFileInfo(path).absoluteFilePath();
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    // A reader that asks for input gets its end at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // The reader ends with the extractor, should that be ended for its time.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return {TextState::Failed, {}, QStringLiteral("%1 cannot be run: %2").arg(program, process.errorString())};
    QByteArray output;
    QByteArray errors;
    QElapsedTimer clock;
    // Started after the program, so the wait for its start, with a limit of its own, is not
    // counted.
    clock.start();
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            process.kill();
            process.waitForFinished(5000);
            return {TextState::Failed, {}, QStringLiteral("timed out: %1 ran over %2 ms").arg(program).arg(timeoutMs)};
        }
        // At most a second at a time, so the clock and the errors are looked at even when the
        // reader writes no text.
        process.waitForReadyRead(int(qMin<qint64>(left, 1000)));
        output += process.readAllStandardOutput();
        // Read on so a chatty reader never blocks; the first line is its reason.
        errors += process.readAllStandardError().left(qMax<qsizetype>(0, 4096 - errors.size()));
        // Checked while the text arrives, so a runaway reader is ended before its output fills the
        // memory.
        if (output.size() > maxBytes) {
            process.kill();
            process.waitForFinished(5000);
            return {TextState::Failed, {}, QStringLiteral("too large: the text runs over %1 bytes").arg(maxBytes)};
        }
    }
    // Takes what arrived between the last read and the end of the program.
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        errors += process.readAllStandardError();
        // Only the first line of the errors is kept, cut to 200 characters below; a silent failure
        // gives its exit code instead.
        QString why = QString::fromUtf8(errors.left(4096)).trimmed().section(QLatin1Char('\n'), 0, 0);
        if (why.isEmpty())
            why = QStringLiteral("exit code %1").arg(process.exitCode());
        return {TextState::Failed, {}, QStringLiteral("damaged: %1: %2").arg(program, why.left(200))};
    }
    return Finished(QString::fromUtf8(output));
}

}  // namespace

// An empty list always means failure, with *error set, because names() treats a directory without
// names as damaged.
QStringList CompoundStreamNames(const QString& path, QString* error)
{
    CompoundFile file(path);
    QStringList names;
    if (!file.open(error) || !file.names(&names, error))
        return {};
    return names;
}

ExtractedText OldOfficeText(const QString& path, qint64 maxBytes, int timeoutMs)
{
    QString error;
    const QStringList names = CompoundStreamNames(path, &error);
    if (names.isEmpty())
        return {TextState::Failed, {}, error};
    // The output must be UTF-8, as RunReader decodes it as such.
    const QStringList utf8 = {QStringLiteral("-d"), QStringLiteral("utf-8")};
    // The kind is told by the names inside, not by the file's extension. They are listed without
    // their place in the tree, so a Word document with a workbook embedded may show both; testing
    // WordDocument first sends it to catdoc.
    if (names.contains(QStringLiteral("WordDocument")))
        return RunReader(QStringLiteral("catdoc"), utf8 + QStringList{QStringLiteral("-w")}, path, maxBytes, timeoutMs);
    if (names.contains(QStringLiteral("Workbook")) || names.contains(QStringLiteral("Book")))
        return RunReader(QStringLiteral("xls2csv"), utf8 + QStringList{QStringLiteral("-q0")}, path, maxBytes, timeoutMs);
    return {TextState::Failed, {}, QStringLiteral("unsupported type: older Office document")};
}

}  // namespace mx
