// A quick-filter keystroke at 100,000 files while the program indexes the
// files' text in the background, against the same keystroke with the
// indexer stopped, in the same run. A key is pressed at a moment of its own
// while the event loop runs (so the indexer is at work); its wait lasts
// from that moment until the list is shown again. Between the rounds of
// typing the indexer has a few seconds of quiet to work in. The first files
// are scans of several pages, so recognition runs on all its workers
// meanwhile.

#include "bench_files.h"
#include "content_bench.h"
#include "ocr_bench.h"

#include "app/main_window.h"
#include "content/content_index_store.h"
#include "content/content_indexer.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/quick_filter_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <sqlite3.h>

using namespace mx::bench;

namespace {

constexpr int kRows = 100000;
constexpr int kTextFiles = 3000;  // files of office text among them, queued first
constexpr int kScans = 3;         // the first files: scans of kScanPages pages
constexpr int kScanPages = 8;
const char* const kTyped = "报告第12";

// The keystrokes of a few rounds of typing, each pressed at a moment
// between 20 and 120 ms after the list was shown; the waits.
Samples Type(QApplication& app, QLineEdit* box, mx::FileListPane* list, ArchiveRandom& r, int rounds)
{
    Samples waits;
    const QString typed = QString::fromUtf8(kTyped);
    for (int round = 0; round < rounds; ++round) {
        box->setText(QString());
        for (int n = 1; n <= typed.size(); ++n) {
            QElapsedTimer clock;
            clock.start();
            const qint64 pressAt = 20 + r.below(100);
            bool done = false;
            double wait = 0;
            QTimer::singleShot(int(pressAt), [&] {
                // A key as the operator presses it (the indexer sees it too).
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed.mid(n - 1, 1));
                QApplication::sendEvent(box, &key);
                list->repaint();
                wait = double(clock.nsecsElapsed()) / 1e9 - double(pressAt) / 1000.0;
                done = true;
            });
            while (!done)
                app.processEvents(QEventLoop::WaitForMoreEvents);
            waits.add(wait);
        }
    }
    return waits;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("MX_EXTRACT_EXE"))
        qputenv("MX_EXTRACT_EXE", (QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/mx_extract")).toUtf8());
    QTemporaryDir dir;
    mx::DocumentDatabase db;
    OpenArchive(db, dir, kRows, false);
    // Office text in the first files (the indexer takes them first).
    {
        sqlite3* raw = mx::SqliteHandle(db);
        sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(raw, "insert or replace into wjnr(id,wj) values (?,?)", -1, &update, nullptr);
        ArchiveRandom r;
        QTemporaryDir scanDir;
        QList<QImage> pages;
        for (int page = 0; page < kScanPages; ++page)
            pages << mxtest::NoticeImage(mxtest::NoticeLines(16, quint32(page)), NoticePage(16, quint32(page)));
        QFile scan(scanDir.filePath(QStringLiteral("scan.pdf")));
        if (!mxtest::WriteScanPdf(pages, scan.fileName()) || !scan.open(QIODevice::ReadOnly))
            Fail("scan", QStringLiteral("the scan cannot be written"));
        const QByteArray scanned = scan.readAll();
        for (int id = 1; id <= kScans; ++id) {
            sqlite3_bind_int(update, 1, id);
            sqlite3_bind_blob(update, 2, scanned.constData(), int(scanned.size()), SQLITE_STATIC);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        for (int id = kScans + 1; id <= kTextFiles; ++id) {
            const std::string text = OfficeText(r, size_t(5000 + r.below(15001)));
            sqlite3_bind_int(update, 1, id);
            sqlite3_bind_blob(update, 2, text.data(), int(text.size()), SQLITE_STATIC);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
    }
    mx::Session& s = mx::session();
    s.DisplayMode = 1;
    mx::MainWindow window;
    mx::FileListPane* list = ShowMainWindow(window);
    QLineEdit* box = ReadyQuickFilter(window);

    ArchiveRandom r;
    Type(app, box, list, r, 1);  // warm-up
    mx::BackgroundIndexer indexer(db);
    Samples idle, busy;
    const qint64 queuedBefore = mx::QueuedFileCount(db);
    for (int round = 0; round < 3; ++round) {
        for (double w : Type(app, box, list, r, 1).seconds)
            idle.add(w);
        indexer.Start();
        // The operator pauses: the indexer is in full swing when typing starts.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 2000)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        for (double w : Type(app, box, list, r, 1).seconds)
            busy.add(w);
        indexer.Stop();
    }
    const qint64 indexed = queuedBefore - mx::QueuedFileCount(db);
    if (indexed <= 0)
        Fail("index", QStringLiteral("nothing was indexed meanwhile"));
    PrintLine("filter_during_index", busy.median() / idle.median(),
              {Num("ms", busy.median() * 1000, 1), Num("idle_ms", idle.median() * 1000, 1),
               Num("ms_max", *std::max_element(busy.seconds.begin(), busy.seconds.end()) * 1000, 1),
               Int("rows", kRows), Int("indexed_meanwhile", indexed), Int("keystrokes", qint64(busy.seconds.size()))});
    s.db = nullptr;
    return 0;
}
