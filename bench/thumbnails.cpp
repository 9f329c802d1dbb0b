// Thumbnails of 1,000 stored photographs (JPEG, 640 x 480, of varied
// content, 30-90 KB each, kept in the rows).
// - ratio: making every thumbnail from a cold cache, as the program does
//   (queued rows read one per turn of the event loop, checked against their
//   digest, scaled on a worker thread, written to the cache folder), until
//   the last one is made; against a bare loop in the same run that reads the
//   same bytes with SQLite, decodes them scaled with QImageReader and writes
//   the same PNG files. The program also checks each picture's SHA-256.
// - first_ms: with a warm cache, the picture list filled with the 1,000 rows
//   until the rows in view are painted with their thumbnails.

#include "bench_files.h"

#include "common/ui/workspace.h"
#include "files/file_store.h"
#include "files/ui/file_list_pane.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/picture_list_window.h"
#include "viewers/ui/thumbnails.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <sqlite3.h>

using namespace mx::bench;

namespace {

constexpr int kPictures = 1000;
constexpr int kRounds = 3;

// A photograph-like picture: gradients, shapes and noise, different per seed.
QByteArray Photo(quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 160, 90));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 24; ++i) {
        p.setBrush(QColor::fromHsv(int(random.bounded(360)), 200, int(random.bounded(256))));
        p.drawEllipse(QPoint(int(random.bounded(640)), int(random.bounded(480))), int(random.bounded(120)),
                      int(random.bounded(80)));
    }
    p.end();
    for (int n = 0; n < 30000; ++n)
        image.setPixel(int(random.bounded(640)), int(random.bounded(480)), random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

void StorePhotos(mx::DocumentDatabase& db, const QString& folder)
{
    for (int i = 0; i < kPictures; ++i) {
        const QString source = folder + QStringLiteral("/photo.jpg");
        QFile file(source);
        const QByteArray bytes = Photo(quint32(i + 1));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            Fail("source", file.errorString());
        file.close();
        mx::FileFields f;
        f.bh = mx::PaddedFileNumber(QString::number(i + 1));
        f.mc = QStringLiteral("照片%1").arg(i + 1);
        f.fz = QStringLiteral("相册");
        f.lx = QStringLiteral("jpg");
        f.dx = QStringLiteral("%1KB").arg(bytes.size() / 1024);
        mx::StoredContents c;
        c.sourcePath = source;
        c.size = bytes.size();
        if (mx::InsertFile(db, f, c, QString::number(i + 1), QStringLiteral("Admin"), QStringLiteral("2026-01-02 03:04:05"))
            != mx::InsertResult::Stored)
            Fail("insert", db.LastError());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    mx::DocumentDatabase db;
    PrepareAndOpen(db, dir.filePath(QStringLiteral("files.dat")));
    StorePhotos(db, dir.path());
    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    workspace.fileList = &list;
    ShowList(list, db);
    mx::LoadFileList(&list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
    if (list.rowCountNow() != kPictures)
        Fail("rows", QStringLiteral("%1 rows listed").arg(list.rowCountNow()));

    mx::Thumbnails& maker = mx::Thumbnails::instance();
    const QString cache = dir.filePath(QStringLiteral("thumbnails"));
    const QString bareCache = dir.filePath(QStringLiteral("bare"));
    sqlite3* raw = SqliteHandle(db);
    int round = 0;
    const auto [ours, bare] = Alternate(
        kRounds,
        [&] {
            QDir(cache).removeRecursively();
            mx::Thumbnails::SetFolder(cache + QString::number(++round));
            int made = 0;
            QEventLoop loop;
            const auto connection = QObject::connect(&maker, &mx::Thumbnails::made, &loop, [&] {
                if (++made == kPictures)
                    loop.quit();
            });
            const double s = TimeSeconds([&] {
                for (int r = 0; r < kPictures; ++r)
                    maker.ForRow(list.rowId(r));
                loop.exec();
            });
            QObject::disconnect(connection);
            return s;
        },
        [&] {
            QDir(bareCache).removeRecursively();
            return TimeSeconds([&] {
                QDir().mkpath(bareCache);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(raw, "select wj from wjnr where id=?", -1, &st, nullptr);
                for (int r = 0; r < kPictures; ++r) {
                    sqlite3_bind_int64(st, 1, list.rowId(r));
                    if (sqlite3_step(st) == SQLITE_ROW) {
                        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                                               sqlite3_column_bytes(st, 0));
                        QBuffer buffer;
                        buffer.setData(bytes);
                        buffer.open(QIODevice::ReadOnly);
                        QImageReader reader(&buffer);
                        reader.setScaledSize(reader.size().scaled(64, 64, Qt::KeepAspectRatio));
                        const QImage image = reader.read();
                        QSaveFile out(bareCache + QStringLiteral("/%1.png").arg(r));
                        if (out.open(QIODevice::WriteOnly) && image.save(&out, "PNG"))
                            out.commit();
                    }
                    sqlite3_reset(st);
                }
                sqlite3_finalize(st);
            });
        });

    // The first screen of the picture list, the thumbnails on disk already.
    Samples first;
    for (int i = 0; i < kRounds; ++i) {
        mx::Thumbnails::SetFolder(cache + QString::number(round));  // forgets what it holds in memory
        mx::PictureBrowserWindow* browser = new mx::PictureBrowserWindow(workspace);
        browser->show();
        mx::PictureListWindow* pictures = browser->OpenPictureList();
        pictures->resize(240, 700);
        app.processEvents();
        first.add(TimeSeconds([&] {
            pictures->AppendFileListRows(&list);
            pictures->list()->repaint();
        }));
        if (pictures->list()->topLevelItem(0)->icon(0).isNull())
            Fail("first screen", QStringLiteral("no thumbnail shown"));
        delete browser;
    }

    PrintLine("thumbnails", ours.median() / bare.median(),
              {Num("first_ms", first.median() * 1000, 1), Num("make_ms", ours.median() * 1000, 1),
               Num("bare_ms", bare.median() * 1000, 1), Int("pictures", kPictures), Int("rounds", kRounds),
               Text("note", "ours_checks_sha256")});
    mx::session().db = nullptr;
    db.CloseDatabase();
    return 0;
}
