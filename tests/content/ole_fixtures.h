#pragma once
// Older Office files made by the tests: a compound file (OLE2) of the given
// streams, a Word 97 document in one, and an Excel workbook written by
// Debian's python3-xlwt.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QtEndian>

namespace mxtest {

inline void PutU32(QByteArray* bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes->data() + at);
}

inline void PutU16(QByteArray* bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes->data() + at);
}

// A compound file of 512-byte sectors: the allocation table in sector 0,
// the directory in sector 1, then each stream (made at least 4096 bytes, so
// none lives in the small-stream area). Up to three streams.
inline QByteArray CompoundFile(const QList<QPair<QString, QByteArray>>& streams)
{
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;
    QByteArray data;
    QList<quint32> fat = {0xFFFFFFFD, kEnd};
    QList<QPair<quint32, quint32>> placed;  // first sector, size
    for (const auto& stream : streams) {
        QByteArray bytes = stream.second;
        bytes.resize(qMax<qsizetype>(bytes.size(), 4096), '\0');
        bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
        const quint32 first = quint32(fat.size());
        const quint32 count = quint32(bytes.size() / 512);
        for (quint32 i = 0; i < count; ++i)
            fat.append(i + 1 < count ? first + i + 1 : kEnd);
        placed.append({first, quint32(bytes.size())});
        data += bytes;
    }
    while (fat.size() < 128)
        fat.append(kFree);
    QByteArray table(512, '\0');
    for (int i = 0; i < 128; ++i)
        PutU32(&table, 4 * i, fat[i]);
    QByteArray directory(512, '\0');
    auto entry = [&](int index, const QString& name, int type, quint32 right, quint32 child, quint32 start,
                     quint32 size) {
        const qsizetype at = 128 * index;
        for (int i = 0; i < name.size(); ++i)
            PutU16(&directory, at + 2 * i, name[i].unicode());
        PutU16(&directory, at + 0x40, quint16(2 * (name.size() + 1)));
        directory[at + 0x42] = char(type);
        directory[at + 0x43] = 1;  // black
        PutU32(&directory, at + 0x44, kNone);
        PutU32(&directory, at + 0x48, right);
        PutU32(&directory, at + 0x4C, child);
        PutU32(&directory, at + 0x74, start);
        PutU32(&directory, at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kNone, streams.isEmpty() ? kNone : 1, kEnd, 0);
    for (int i = 0; i < streams.size(); ++i)
        entry(i + 1, streams[i].first, 2, i + 1 < streams.size() ? quint32(i + 2) : kNone, kNone, placed[i].first,
              placed[i].second);
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    PutU16(&header, 0x18, 0x3E);
    PutU16(&header, 0x1A, 3);
    PutU16(&header, 0x1C, 0xFFFE);
    PutU16(&header, 0x1E, 9);
    PutU16(&header, 0x20, 6);
    PutU32(&header, 0x2C, 1);  // allocation sectors
    PutU32(&header, 0x30, 1);  // first directory sector
    PutU32(&header, 0x38, 4096);
    PutU32(&header, 0x3C, kEnd);
    PutU32(&header, 0x44, kEnd);
    for (int i = 0; i < 109; ++i)
        PutU32(&header, 0x4C + 4 * i, i == 0 ? 0 : kFree);
    return header + table + directory + data;
}

// A Word 97 document of the text (paragraphs ended by \r), its characters
// stored as UTF-16: the file information block at the start of the
// WordDocument stream gives where the text starts and ends.
inline QByteArray WordDocument(const QString& text)
{
    QByteArray fib(1024, '\0');
    PutU16(&fib, 0, 0xA5EC);  // a Word document
    PutU16(&fib, 2, 0xC1);    // Word 97
    PutU16(&fib, 10, 0x1000); // the characters are UTF-16
    QByteArray characters(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    PutU32(&fib, 24, 1024);
    PutU32(&fib, 28, quint32(1024 + characters.size()));
    return CompoundFile({{QStringLiteral("WordDocument"), fib + characters},
                         {QStringLiteral("1Table"), QByteArray(8, '\0')}});
}

// An Excel workbook written by xlwt: the lines in column A, the number in B2.
// Empty when it cannot be written (*error says why).
inline QByteArray ExcelWorkbook(const QString& path, const QStringList& lines, qint64 number, QString* error)
{
    static const char* script = "import sys, xlwt\n"
                                "book = xlwt.Workbook(encoding='utf-8')\n"
                                "sheet = book.add_sheet('表一')\n"
                                "for row, line in enumerate(sys.argv[3:]):\n"
                                "    sheet.write(row, 0, line)\n"
                                "sheet.write(1, 1, int(sys.argv[2]))\n"
                                "book.save(sys.argv[1])\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script), path, QString::number(number)} + lines);
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        *error = QStringLiteral("python3-xlwt: %1 %2").arg(python.errorString(),
                                                            QString::fromUtf8(python.readAllStandardError()));
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace mxtest
