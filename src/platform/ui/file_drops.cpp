/*
 * Reads local paths out of a drag's addresses, and offers drag data whose contents are made on
 * first request and then kept.
 */
#include "platform/ui/file_drops.h"

#include <QUrl>

namespace mx::platform {

QStringList LocalPathsOf(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // An address without a local path is skipped; the others keep their order.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

LazyMimeData::LazyMimeData(const QStringList& formats, Maker make) : formats_(formats), make_(std::move(make)) {}

QStringList LazyMimeData::formats() const
{
    return formats_;
}

bool LazyMimeData::hasFormat(const QString& format) const
{
    return formats_.contains(format);
}

QVariant LazyMimeData::retrieveData(const QString& format, QMetaType type) const
{
    if (!formats_.contains(format))
        return QMimeData::retrieveData(format, type);
    // An invalid QVariant is stored too, so a maker that gave nothing is not asked again.
    auto it = made_.find(format);
    if (it == made_.end())
        it = made_.insert(format, make_ ? make_(format) : QVariant());
    return it.value();
}

}  // namespace mx::platform
