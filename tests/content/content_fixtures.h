/*
 * Builds small sample documents around two fixed lines of text, so that the same search can be
 * tried on different formats. FixtureLines is the source: the Office and OpenDocument writers
 * escape its lines, wrap them in the XML of their format and hand the parts to WriteZip. WritePdf
 * draws whatever lines it is given, while Encoded and RtfOf turn a text into bytes that WriteBytes
 * can put on disk. The functions share no state, and the writers report failure by returning
 * false.
 */
#pragma once
// Files of each kind the content index reads, made by the tests: PDFs
// written with Qt's PDF writer, office packages zipped with libarchive,
// text in each encoding. Every one holds the same words, with one term
// broken over two lines.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPair>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QStringEncoder>

#include <archive.h>
#include <archive_entry.h>

namespace mxtest {

// The first line ends inside 档案管理, the second goes on with it.
inline QStringList FixtureLines()
{
    // Neither line contains 档案管理 by itself; it appears only across the break. The second line adds
    // English words and a number to the Chinese. The shared string indexes in WriteXlsx and the
    // split in RtfOf count on there being two lines.
    return {QStringLiteral("甲方与乙方签订采购合同，违约金为合同总额的百分之五。本项目由档案"),
            QStringLiteral("管理处负责。The contract penalty clause number 20240518 applies.")};
}

// Joined by a bare newline, the character at which RtfOf splits the text again.
inline QString FixtureText()
{
    return FixtureLines().join(QLatin1Char('\n'));
}

// Replaces an existing file. A short write counts as failure, since write() returns the number of
// bytes taken, or -1 on an error.
inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A PDF of the lines (or, with no lines, of a picture only).
inline bool WritePdf(const QString& path, const QStringList& lines, bool englishFirst = false)
{
    QPdfWriter writer(path);
    // Makes one drawing unit 1/300 inch. The line step of 120 units is then 28.8 points, well
    // clear of the 9 or 10 point type.
    writer.setResolution(300);
    QPainter painter(&writer);
    // The painter does not become active when the writer cannot open the path.
    if (!painter.isActive())
        return false;
    // A page without any text to extract: a white picture with a row of black dots, one every 7
    // pixels, drawn at four times its size.
    if (lines.isEmpty()) {
        QImage scan(400, 200, QImage::Format_RGB32);
        scan.fill(Qt::white);
        for (int x = 20; x < 380; x += 7)
            scan.setPixel(x, 100, qRgb(0, 0, 0));
        painter.drawImage(QRect(100, 100, 1600, 800), scan);
        return painter.end();
    }
    painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), englishFirst ? 9 : 10));
    int y = 200;
    QStringList order = lines;
    // Puts a purely English line ahead of the Chinese ones. It moves them down one step and has no
    // effect on the picture page.
    if (englishFirst)
        order.prepend(QStringLiteral("Summary of the archive record."));
    // Lines go to y 200, 320 and so on, one call for each. drawText at a point does not wrap, so
    // the breaks stay where the list has them.
    for (const QString& line : order) {
        painter.drawText(100, y, line);
        y += 120;
    }
    return painter.end();
}

// Entries are stored in the order given, which WriteOdf relies on to have its mimetype first.
inline bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    if (archive_write_open_filename(zip, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(zip);
        return false;
    }
    bool ok = true;
    for (const auto& [name, data] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.toUtf8().constData());
        // The size has to be set before the header is written, because libarchive accepts no more
        // data for an entry than its header announced.
        archive_entry_set_size(entry, data.size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // After a failure the remaining entries are skipped by the short circuit, yet the loop
        // goes on and frees the entry it allocated on each pass.
        ok = ok && archive_write_header(zip, entry) == ARCHIVE_OK
             && archive_write_data(zip, data.constData(), size_t(data.size())) == data.size();
        archive_entry_free(entry);
    }
    // The close stands first so that it runs even when ok is already false. It writes the zip's
    // central directory, so its own failure makes the file unusable and must count.
    ok = archive_write_close(zip) == ARCHIVE_OK && ok;
    archive_write_free(zip);
    return ok;
}

// Replaces the characters that would break the XML, so & becomes &amp;. The bytes are UTF-8, which
// is also XML's default when no encoding is declared.
inline QByteArray Escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

inline bool WriteDocx(const QString& path)
{
    QByteArray body;
    // Each line gets a paragraph of its own with a single run; xml:space keeps blanks at the ends
    // of the text.
    for (const QString& line : FixtureLines())
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + Escaped(line) + "</w:t></w:r></w:p>";
    // The line break inside the term is a soft break within one paragraph.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "</w:body></w:document>";
    return WriteZip(path, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                           {QStringLiteral("word/document.xml"), document}});
}

inline bool WriteXlsx(const QString& path)
{
    QByteArray strings = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString& line : FixtureLines())
        strings += "<si><t>" + Escaped(line) + "</t></si>";
    strings += "</sst>";
    // Cells with t="s" hold an index into the shared strings: 0 in A1 is the first line and 1 in
    // A2 the second. B2 has no type, so 777001 is the number itself and occurs in the sheet part
    // alone.
    const QByteArray sheet =
        "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c>"
        "<c r=\"B2\"><v>777001</v></c></row></sheetData></worksheet>";
    return WriteZip(path, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                           {QStringLiteral("xl/workbook.xml"), "<workbook/>"},
                           {QStringLiteral("xl/sharedStrings.xml"), strings},
                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

inline bool WritePptx(const QString& path)
{
    QByteArray slide = "<?xml version=\"1.0\"?><p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""
                       " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld><p:spTree><p:sp><p:txBody>";
    // The lines become paragraphs of one text box on a single slide.
    for (const QString& line : FixtureLines())
        slide += "<a:p><a:r><a:t>" + Escaped(line) + "</a:t></a:r></a:p>";
    slide += "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
    return WriteZip(path, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                           {QStringLiteral("ppt/presentation.xml"), "<presentation/>"},
                           {QStringLiteral("ppt/slides/slide1.xml"), slide}});
}

// An OpenDocument package of the given kind (text, spreadsheet, presentation).
inline bool WriteOdf(const QString& path, const QByteArray& kind)
{
    QByteArray body;
    for (const QString& line : FixtureLines())
        body += "<text:p>" + Escaped(line) + "</text:p>";
    // The kind names both the body element and the end of the media type, so it must be spelled as
    // OpenDocument does, for example "text" or "spreadsheet".
    const QByteArray content =
        "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:" + kind + ">" + body
        + "</office:" + kind + "></office:body></office:document-content>";
    return WriteZip(path, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument." + kind},
                           {QStringLiteral("content.xml"), content}});
}

inline QByteArray Encoded(const QString& text, const char* encoding)
{
    // The name must be one Qt can resolve; GB18030 is not built into Qt and depends on its ICU
    // support.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

inline QByteArray RtfOf(const QString& text)
{
    // Chinese as code-page bytes in the first line, as \u in the second.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 SimSun;}}{\\*\\generator test;}\\f0 ";
    // Needs at least two lines, since lines[1] is read without a check; further lines are ignored.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QByteArray gbk = Encoded(lines[0], "GB18030");
    for (char c : gbk) {
        // A high byte is written as a hex escape, so 甲, the bytes BC D7, becomes \'bc\'d7. ASCII
        // passes through as it is.
        if (uchar(c) >= 0x80)
            rtf += "\\'" + QByteArray::number(uchar(c), 16);
        else
            rtf += c;
    }
    rtf += "\\par\n";
    for (QChar c : lines[1]) {
        if (c.unicode() >= 0x80)
            rtf += "\\u" + QByteArray::number(c.unicode() > 32767 ? int(c.unicode()) - 65536 : int(c.unicode())) + "?";
        else
            rtf += char(c.unicode());
    }
    return rtf + "\\par}";
}

}  // namespace mxtest
