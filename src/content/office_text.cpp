// The text of Office Open XML (docx, xlsx, pptx) and OpenDocument (odt, ods,
// odp) packages: the parts that hold the document's text, read from the zip
// with libarchive and walked with an XML reader.

#include "content/text_extract.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

namespace mx {

namespace {

// The pattern is anchored at both ends: "xl/worksheets/sheet12.xml" matches, "docProps/core.xml"
// does not. Parts left out here are not unpacked into memory and do not count towards the size
// limit.
bool WantedPart(const QString& name)
{
    static const QRegularExpression parts(QStringLiteral(
        "^(word/(document|footnotes|endnotes|header\\d*|footer\\d*)\\.xml|xl/sharedStrings\\.xml"
        "|xl/worksheets/sheet\\d+\\.xml|ppt/slides/slide\\d+\\.xml|ppt/notesSlides/notesSlide\\d+\\.xml"
        "|content\\.xml|mimetype)$"));
    return parts.match(name).hasMatch();
}

// Natural order of the parts: slide2 before slide10.
QString SortKey(const QString& name)
{
    // "ppt/slides/slide2.xml" becomes "ppt/slides/slide00000002" and slide10 becomes
    // "ppt/slides/slide00000010", which sort rightly as text. Names without a number, such as
    // "content.xml" and "mimetype", stay whole, and OfficeText looks them up by those names.
    static const QRegularExpression number(QStringLiteral("(\\d+)\\.xml$"));
    const auto m = number.match(name);
    if (!m.hasMatch())
        return name;
    return name.left(m.capturedStart(1)) + m.captured(1).rightJustified(8, QLatin1Char('0'));
}

// The characters of an XML part, a line break after each paragraph and row,
// a tab between cells. A sheet's cells of shared strings (t="s") are
// indexes, not text: those are read from sharedStrings.xml.
QString PartText(const QByteArray& xml, bool sheet)
{
    QXmlStreamReader reader(xml);
    QString out;
    int hidden = 0;  // depth inside field codes and shared-string indexes
    std::vector<bool> cells;  // whether each open cell holds a shared-string index
    // atEnd is also true after an XML error, so a broken part gives the text read up to that
    // point.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The name comes without its prefix, so one test serves w:p, a:p and text:p alike. The
            // prefix is looked at only where the bare name is too common, as with "s".
            const QStringView name = reader.name();
            const QStringView prefix = reader.prefix();
            // Field codes and formulas are instructions, not text a reader sees. hidden is a depth
            // and not a flag, because a formula may sit inside a cell that is hidden already.
            if (name == QLatin1String("instrText") || (sheet && name == QLatin1String("f")))
                ++hidden;
            else if (sheet && name == QLatin1String("c")) {
                // The end tag carries no attributes, so the cell's kind is kept here for the end
                // tag to undo the right amount.
                cells.push_back(reader.attributes().value(QLatin1String("t")) == QLatin1String("s"));
                hidden += cells.back() ? 1 : 0;
            }
            else if (name == QLatin1String("tab"))
                out += QLatin1Char('\t');
            else if (name == QLatin1String("br") || name == QLatin1String("line-break"))
                out += QLatin1Char('\n');
            else if (name == QLatin1String("s") && prefix == QLatin1String("text")) {
                // OpenDocument writes repeated blanks as one element with a count. Without the
                // attribute toInt gives 0, and qMax makes that one blank.
                const int count = reader.attributes().value(QLatin1String("text:c")).toInt();
                out += QString(qMax(1, count), QLatin1Char(' '));
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = reader.name();
            if (name == QLatin1String("instrText") || (sheet && name == QLatin1String("f")))
                --hidden;
            else if (sheet && name == QLatin1String("c")) {
                if (!cells.empty() && cells.back())
                    --hidden;
                if (!cells.empty())
                    cells.pop_back();
                // Added for a hidden cell too, so the cells written in a row keep their tabs.
                out += QLatin1Char('\t');
            }
            if (name == QLatin1String("p") || name == QLatin1String("h") || name == QLatin1String("row")
                || name == QLatin1String("si") || name == QLatin1String("table-row"))
                out += QLatin1Char('\n');
            else if (name == QLatin1String("table-cell"))
                out += QLatin1Char('\t');
            break;
        }
        case QXmlStreamReader::Characters:
            // A run of blanks alone becomes a single one: dropping it would join the words on
            // either side, and keeping it would copy the indentation of the XML.
            if (hidden == 0 && !reader.isWhitespace())
                out += reader.text();
            else if (hidden == 0)
                out += QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return out;
}

}  // namespace

ExtractedText OfficeText(const QString& path, qint64 maxBytes)
{
    // The deleter frees the archive on each of the early returns below.
    std::unique_ptr<archive, int (*)(archive*)> zip(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(zip.get());
    if (archive_read_open_filename(zip.get(), QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK)
        return {TextState::Failed, {}, QStringLiteral("damaged: %1").arg(QString::fromUtf8(archive_error_string(zip.get())))};
    // Sorted by SortKey, so the text follows the slide and sheet numbers and not the order in the
    // zip.
    QMap<QString, QByteArray> parts;
    qint64 unpacked = 0;
    archive_entry* entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(zip.get(), &entry)) == ARCHIVE_OK) {
        // The UTF-8 name is null when it cannot be converted; the raw name is used then.
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                                  : archive_entry_pathname(entry));
        if (!WantedPart(name))
            continue;
        QByteArray data;
        char buffer[65536];
        la_ssize_t got;
        while ((got = archive_read_data(zip.get(), buffer, sizeof buffer)) > 0) {
            // Counts the bytes really unpacked, summed over the wanted parts, so a small package
            // that expands enormously stops at the limit whatever sizes it declares.
            unpacked += got;
            if (unpacked > maxBytes)
                return {TextState::Failed, {}, QStringLiteral("too large: the package unpacks to more than %1 MB")
                                                   .arg(maxBytes >> 20)};
            data.append(buffer, got);
        }
        // 0 is the end of the part; a negative value is an error, and half a part is not kept.
        if (got < 0)
            return {TextState::Failed, {}, QStringLiteral("damaged: %1").arg(QString::fromUtf8(archive_error_string(zip.get())))};
        parts.insert(SortKey(name), data);
    }
    // The loop ends on any status but ARCHIVE_OK, a warning included; only the end of the archive
    // counts as a full reading.
    if (rc != ARCHIVE_EOF)
        return {TextState::Failed, {}, QStringLiteral("damaged: %1").arg(QString::fromUtf8(archive_error_string(zip.get())))};
    // Any zip may hold a content.xml, so it counts only beside a mimetype part that names an
    // OpenDocument type.
    const bool odf = parts.contains(QStringLiteral("content.xml"))
                     && parts.value(QStringLiteral("mimetype")).startsWith("application/vnd.oasis.opendocument");
    bool any = false;
    QString text;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key() == QLatin1String("mimetype") || (it.key() == QLatin1String("content.xml") && !odf))
            continue;
        // Set for a part without text too, so an empty document is not reported as an unsupported
        // type.
        any = true;
        // Only in worksheets do "c" and "f" mean cell and formula. The shared strings sort before
        // the sheets, so their text comes first and not in the place of the cells.
        text += PartText(it.value(), it.key().startsWith(QLatin1String("xl/worksheets/")));
        text += QLatin1Char('\n');
    }
    if (!any)
        return {TextState::Failed, {}, QStringLiteral("unsupported type: zip archive")};
    return Finished(std::move(text));
}

}  // namespace mx
