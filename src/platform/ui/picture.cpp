/*
 * Decodes image bytes held in memory, first as the type the caller names and then, if that gives
 * nothing, by what the contents show.
 */
#include "platform/ui/picture.h"

#include <QBuffer>
#include <QImageReader>

namespace mx::platform {

namespace {

QImage readWith(const QByteArray& bytes, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Detection is off for a named format, so PNG bytes labelled jpg fail here and DecodePicture
    // reads them again with no name.
    reader.setAutoDetectImageFormat(format.isEmpty());
    return reader.read();
}

}  // namespace

QImage DecodePicture(const QByteArray& bytes, const QString& type)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray format = type.trimmed().toLower().toLatin1();
    if (!format.isEmpty() && QImageReader::supportedImageFormats().contains(format)) {
        const QImage image = readWith(bytes, format);
        if (!image.isNull())
            return image;
    }
    return readWith(bytes, QByteArray());
}

}  // namespace mx::platform
