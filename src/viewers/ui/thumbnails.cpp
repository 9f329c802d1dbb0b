/*
 * Makes small pictures for file rows and keeps them by content digest, in memory and as PNG files.
 * ForRow answers from these or queues the id; schedule runs next on a later turn of the event
 * loop, next reads the bytes and hands the scaling to the thread pool, and finished stores the
 * result and emits made. ForFile skips the queue and calls Scale and finished itself. The queue,
 * the tables and the busy count have no lock, so they must be touched on this object's thread
 * only.
 */
#include "viewers/ui/thumbnails.h"

#include "common/session.h"
#include "db/document_database.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "platform/paths.h"
#include "viewers/viewer_contents.h"
#include "viewers/viewer_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace mx {

namespace {

// While this is empty, Folder() falls back to the standard cache location.
QString& folderSetting()
{
    static QString folder;
    return folder;
}

// Pictures above this size are not read for a thumbnail.
constexpr qint64 kLargestPicture = 64LL * 1024 * 1024;

// Whether the first bytes of a file are those of a picture Qt can read.
bool IsPicture(const QByteArray& head)
{
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

// An empty lj means the contents are read through the database; otherwise the outside file is
// opened. A file that cannot be opened gives an empty head, which does not pass IsPicture.
QByteArray ReadPictureHead(DocumentDatabase& db, const PictureRow& row)
{
    if (row.lj.isEmpty())
        return ReadContentsHead(db, row.id, 64);
    QFile file(ResolveOutsidePath(row.lj, row.bh));
    return file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
}

}  // namespace

Thumbnails::Thumbnails(QObject* parent) : QObject(parent) {}

Thumbnails& Thumbnails::instance()
{
    // Not deleted, so its pixmaps are not destroyed during static destruction, after the
    // application object is gone.
    static Thumbnails* maker = new Thumbnails;
    return *maker;
}

QString Thumbnails::Folder()
{
    if (!folderSetting().isEmpty())
        return folderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/moxia/thumbnails");
}

void Thumbnails::SetFolder(const QString& folder)
{
    // What was remembered belongs to the old folder: a digest left in pictures_ would be answered
    // without a file in the new one.
    folderSetting() = folder;
    Thumbnails& maker = instance();
    maker.pictures_.clear();
    maker.digests_.clear();
    maker.none_.clear();
}

QString Thumbnails::CachePath(const QString& digest)
{
    return Folder() + QLatin1Char('/') + digest + QStringLiteral(".png");
}

QImage Thumbnails::Scale(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The reader scales while decoding: 4000 x 3000 becomes 64 x 48, and a 16 x 16 picture grows
    // to 64 x 64. The lower bound of 1 saves very flat pictures, as 10000 x 20 would come out 64 x
    // 0.
    if (size.isValid())
        reader.setScaledSize(size.scaled(kSize, kSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Reached when the reader could not tell the size beforehand and decoded in full.
    if (!image.isNull() && (image.width() > kSize || image.height() > kSize))
        image = image.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QPixmap Thumbnails::loadCached(const QString& digest)
{
    if (digest.isEmpty())
        return {};
    auto it = pictures_.find(digest);
    if (it != pictures_.end())
        return it.value();
    QPixmap picture;
    // A miss is not remembered, so a file written later is found by the next call.
    if (picture.load(CachePath(digest), "PNG"))
        pictures_.insert(digest, picture);
    return picture;
}

QPixmap Thumbnails::ForFile(const QString& path, const QString& digest)
{
    QPixmap picture = loadCached(digest);
    if (!picture.isNull() || digest.isEmpty())
        return picture;
    QFile file(path);
    // peek leaves the position at the start, so readAll below still gets the whole file.
    if (file.size() > kLargestPicture || !file.open(QIODevice::ReadOnly) || !IsPicture(file.peek(64)))
        return {};
    const QImage image = Scale(file.readAll());
    if (image.isNull())
        return {};
    // Id 0 stands for no row: finished then leaves the busy count alone and emits nothing.
    finished(0, digest, image);
    return loadCached(digest);
}

QPixmap Thumbnails::ForRow(qint64 id)
{
    if (id <= 0 || none_.contains(id) || !session().db)
        return {};
    auto known = digests_.find(id);
    if (known == digests_.end()) {
        // A missing digest is kept as an empty string; loadCached then finds nothing, the row is
        // queued, and next() looks the digest up again after reading.
        const std::optional<QString> digest = StoredDigest(*session().db, id);
        known = digests_.insert(id, digest.value_or(QString()));
    }
    QPixmap picture = loadCached(known.value());
    if (!picture.isNull())
        return picture;
    if (!queued_.contains(id)) {
        queued_.insert(id);
        queue_.push_back(id);
        schedule();
    }
    return {};
}

QString Thumbnails::CachedFileForRow(qint64 id)
{
    if (ForRow(id).isNull())
        return {};
    // The thumbnail may be in memory although saving its file failed, so the file itself is
    // checked.
    const QString path = CachePath(digests_.value(id));
    return QFile::exists(path) ? path : QString();
}

void Thumbnails::schedule()
{
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before next(), which may itself schedule the following turn.
        scheduled_ = false;
        next();
    });
}

void Thumbnails::next()
{
    // Several pictures are scaled at once, leaving a core to the windows.
    const int most = qMax(1, QThread::idealThreadCount() - 1);
    // Nothing is rescheduled here; finished() does that when a picture is done, so the queue goes
    // on as soon as a place is free.
    if (busy_ >= most || queue_.empty() || !session().db)
        return;
    const qint64 id = queue_.front();
    queue_.pop_front();
    queued_.remove(id);
    DocumentDatabase& db = *session().db;
    PictureRow row;
    PictureBytes bytes;
    // Only pictures, told by their first bytes, are read whole; an outside
    // copy may be far larger than any picture worth scaling.
    if (ReadPictureRow(db, id, &row) && IsPicture(ReadPictureHead(db, row))
        && (row.lj.isEmpty() || platform::FileSize64(ResolveOutsidePath(row.lj, row.bh)) <= kLargestPicture))
        bytes = ReadPictureBytes(db, row);
    // No row, no picture, too large, or a failed or damaged read all end here, before busy_ is
    // raised.
    if (bytes.bytes.isEmpty()) {
        none_.insert(id);
        schedule();
        return;
    }
    // The digest the bytes were checked against (a row without one has it now).
    const QString digest = StoredDigest(db, id).value_or(QString());
    digests_.insert(id, digest);
    ++busy_;
    QPointer<Thumbnails> self(this);
    // A QImage may be made on a worker, but a QPixmap belongs to the GUI thread, so the image
    // travels back by a queued call.
    QThreadPool::globalInstance()->start([self, id, digest, data = std::move(bytes.bytes)] {
        const QImage image = Scale(data);
        if (self)
            QMetaObject::invokeMethod(self.data(), [self, id, digest, image] {
                if (self)
                    self->finished(id, digest, image);
            }, Qt::QueuedConnection);
    });
    // The next row is read while this one is scaled.
    schedule();
}

void Thumbnails::finished(qint64 id, const QString& digest, const QImage& image)
{
    // Lowered for failed pictures too; otherwise each failure would take one scaling place for
    // good.
    if (id > 0)
        --busy_;
    if (image.isNull() || digest.isEmpty()) {
        if (id > 0)
            none_.insert(id);
    } else {
        const QString folder = Folder();
        if (QDir().mkpath(folder))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QSaveFile puts the file in place at commit, so no half-written PNG appears under the
        // digest. If saving fails, the picture is still kept in memory and announced.
        QSaveFile file(CachePath(digest));
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
            file.commit();
        const QPixmap picture = QPixmap::fromImage(image);
        pictures_.insert(digest, picture);
        if (id > 0)
            Q_EMIT made(id, picture);
    }
    if (id > 0)
        schedule();
}

}  // namespace mx
