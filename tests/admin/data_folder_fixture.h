#pragma once
// Helpers for the tests of backup and restore: folder trees written and
// compared byte for byte, and an observer that keeps what the copy reported.

#include "admin/copy_job.h"
#include "db/document_database.h"
#include "files/content_digest.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace mxtest {

// Every file below folder by its path inside it, with its bytes (the
// database's journal files left out: they come and go with the connection).
inline QMap<QString, QByteArray> TreeOf(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-shm")))
            continue;
        QFile f(path);
        out.insert(path.mid(folder.size() + 1), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Bytes that differ from one seed to the next.
inline QByteArray Bytes(qint64 size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 24);
    }
    return out;
}

// A row of wj whose outside copy is the file at path (lj, size and digest
// as the program stores them); its id, 0 when it could not be written.
inline qint64 NameOutsideCopy(mx::DocumentDatabase& db, const QString& bh, const QString& mc, const QString& lx,
                              const QString& path)
{
    if (!db.ExecuteSql(QStringLiteral("insert into wj(bh,mc,lx,dxsz,lj) values (?,?,?,%1,?)").arg(QFileInfo(path).size()),
                       {bh, mc, lx, path}))
        return 0;
    const qint64 id = db.LastInsertId();
    return mx::StoreDigest(db, id, mx::FileDigest(path)) ? id : 0;
}

class RecordingObserver : public mx::CopyObserver {
public:
    void Caption(const QString& text) override
    {
        QMutexLocker lock(&mutex);
        captions << text;
    }
    void ItemRange(int maximum) override
    {
        QMutexLocker lock(&mutex);
        ranges << maximum;
    }
    void ItemPosition(int) override {}
    void FilePercent(int) override {}
    QStringList captions;
    QList<int> ranges;
    QMutex mutex;
};

}  // namespace mxtest
