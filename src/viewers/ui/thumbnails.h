#pragma once
// Small pictures of stored files for the lists that show them: made in the
// background and kept in a private cache folder (0700) under the contents'
// digest, so a list never waits for a picture and the same contents are
// scaled once. A row's bytes are read on the window's thread one file per
// turn of the event loop; decoding and scaling run on worker threads.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <deque>

namespace mx {

class DocumentDatabase;

class Thumbnails : public QObject {
    Q_OBJECT
public:
    // The longer side of a thumbnail, in pixels.
    static constexpr int kSize = 64;

    // The program's one maker (on the session's connection).
    static Thumbnails& instance();
    // The cache folder: $XDG_CACHE_HOME/moxia/thumbnails unless a test sets another.
    static QString Folder();
    static void SetFolder(const QString& folder);

    // The row's thumbnail when it is made already (from memory or the
    // cache folder); otherwise null, and the row is queued: `made` follows
    // once it is ready. A row that is no picture (or cannot be read) gives
    // none, and is not tried again.
    QPixmap ForRow(qint64 id);
    // ForRow's thumbnail as its cache file, for a tooltip; empty while none.
    QString CachedFileForRow(qint64 id);
    // The thumbnail of the file at path (a working copy), from its digest.
    QPixmap ForFile(const QString& path, const QString& digest);
    // The cache file of a digest.
    static QString CachePath(const QString& digest);

    // Scales the picture in bytes to a thumbnail; null when bytes hold no picture.
    static QImage Scale(const QByteArray& bytes);

Q_SIGNALS:
    void made(qint64 id, const QPixmap& picture);

private:
    explicit Thumbnails(QObject* parent = nullptr);
    // The next queued row, at the next turn of the event loop.
    void schedule();
    void next();
    void finished(qint64 id, const QString& digest, const QImage& image);
    QPixmap loadCached(const QString& digest);

    std::deque<qint64> queue_;
    QSet<qint64> queued_;
    QSet<qint64> none_;                // rows that gave no thumbnail
    QHash<qint64, QString> digests_;   // row -> digest, as read
    QHash<QString, QPixmap> pictures_; // digest -> thumbnail
    int busy_ = 0;  // pictures being scaled
    bool scheduled_ = false;
};

}  // namespace mx
