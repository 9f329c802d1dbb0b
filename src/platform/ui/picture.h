#pragma once
// Picture decoding with Qt's image reader: every format the installed
// image plugins read (JPEG, PNG, BMP, GIF, ICO, CUR, WebP, TIFF, ...).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace mx::platform {

// Decodes bytes, trying the format the type names first and then the one
// the contents show. A null image when neither reads them.
QImage DecodePicture(const QByteArray& bytes, const QString& type);

}  // namespace mx::platform
