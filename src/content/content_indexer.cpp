#include "content/content_indexer.h"

#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace mx {

namespace {

// Extracts on the indexer's thread, with the program kept between files.
class ExtractionWorker : public QObject {
    Q_OBJECT
public:
    explicit ExtractionWorker(ExtractorClient* client) : client_(client) {}

    void extract(const QString& path) { emit extracted(client_->Extract(path)); }

signals:
    void extracted(const mx::ExtractedText& text);

private:
    ExtractorClient* client_;
};

}  // namespace

QString ContentsForExtraction(DocumentDatabase& db, qint64 id, const QString& folder, QString* why)
{
    QString lj, bh;
    {
        const int h = db.OpenTable(QStringLiteral("select lj, bh from wj where id = ?"), {QString::number(id)});
        if (!h) {
            *why = QStringLiteral("cannot be read: %1").arg(db.LastError());
            return {};
        }
        db.MoveFirst(h);
        const bool there = !db.IsEOF(h);
        if (there) {
            lj = db.ReadText(h, 1);
            bh = db.ReadText(h, 2);
        }
        db.CloseTable(h);
        if (!there) {
            *why = QStringLiteral("the file is gone");
            return {};
        }
    }
    if (!lj.isEmpty()) {
        const QString path = ResolveOutsidePath(lj, bh);
        if (!FileThere(path)) {
            *why = QStringLiteral("cannot be read: the outside copy is missing");
            return {};
        }
        return path;
    }
    const QString copy = folder + QStringLiteral("/contents-%1").arg(id);
    ReadFault fault = ReadFault::Failed;
    if (!ReadContents(db, id, copy, &fault)) {
        *why = fault == ReadFault::Damaged ? QStringLiteral("damaged: the contents differ from their digest")
                                           : QStringLiteral("cannot be read: %1").arg(db.LastError());
        return {};
    }
    return copy;
}

ContentIndexer::ContentIndexer(DocumentDatabase& db, const ExtractorLimits& limits) : db_(db), extractor_(limits) {}

int ContentIndexer::IndexSome(int count)
{
    const std::vector<QueuedFile> files = NextQueuedFiles(db_, count);
    std::vector<ExtractedFile> done;
    for (const QueuedFile& file : files) {
        QString why;
        const QString path = ContentsForExtraction(db_, file.id, folder_.path(), &why);
        done.push_back({file, path.isEmpty() ? ExtractedText{TextState::Failed, {}, why} : extractor_.Extract(path)});
        if (path.startsWith(folder_.path()))
            QFile::remove(path);
    }
    // One transaction for the lot: one flush to disk rather than one a file.
    return StoreExtractedTexts(db_, done) ? int(done.size()) : -1;
}

bool ContentIndexer::IndexAll(const std::function<void(qint64, qint64)>& progress)
{
    if (QueueStaleTexts(db_) < 0)
        return false;
    const qint64 total = ArchiveFileCount(db_);
    while (true) {
        const int done = IndexSome(32);
        if (done < 0)
            return false;
        if (done == 0)
            return true;
        if (progress)
            progress(total - QueuedFileCount(db_), total);
    }
}

BackgroundIndexer::BackgroundIndexer(DocumentDatabase& db, QObject* parent) : QObject(parent), db_(db)
{
    qRegisterMetaType<mx::ExtractedText>("mx::ExtractedText");
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &BackgroundIndexer::next);
}

BackgroundIndexer::~BackgroundIndexer()
{
    Stop();
    if (!thread_)
        return;
    // A file in hand is not waited for: its program ends now.
    if (const qint64 pid = client_->RunningPid(); pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    thread_->quit();
    thread_->wait();
    delete worker_;
}

void BackgroundIndexer::Start()
{
    if (!HasContentIndex(db_))
        return;
    if (!thread_) {
        thread_ = new QThread(this);
        client_ = new ExtractorClient;
        auto* worker = new ExtractionWorker(client_);
        worker->moveToThread(thread_);
        // The program is the thread's: it goes with the thread.
        ExtractorClient* client = client_;
        connect(thread_, &QThread::finished, thread_, [client] { delete client; }, Qt::DirectConnection);
        worker_ = worker;
        connect(this, &BackgroundIndexer::extractRequested, worker, &ExtractionWorker::extract, Qt::QueuedConnection);
        connect(worker, &ExtractionWorker::extracted, this, &BackgroundIndexer::extracted, Qt::QueuedConnection);
        thread_->start(QThread::LowPriority);
    }
    QueueStaleTexts(db_);
    running_ = true;
    timer_->start(0);
}

void BackgroundIndexer::Stop()
{
    if (running_ && db_.IsOpen())
        flush();
    running_ = false;
    timer_->stop();
}

void BackgroundIndexer::next()
{
    if (!running_ || busy_ || !db_.IsOpen())
        return;
    const std::vector<QueuedFile> files = NextQueuedFiles(db_, 1, lastId_);
    if (files.empty()) {
        const bool stored = flush();
        lastId_ = 0;
        if (stored && QueuedFileCount(db_) > 0) {
            // Changed while in hand, or added behind: another round.
            timer_->start(0);
            return;
        }
        emit idle();
        // New files queue themselves: look again after a while.
        timer_->start(5000);
        return;
    }
    lastId_ = files.front().id;
    current_ = files.front();
    QString why;
    currentCopy_ = ContentsForExtraction(db_, current_.id, folder_.path(), &why);
    if (currentCopy_.isEmpty()) {
        extracted({TextState::Failed, {}, why});
        return;
    }
    busy_ = true;
    emit extractRequested(currentCopy_);
}

void BackgroundIndexer::extracted(const ExtractedText& text)
{
    busy_ = false;
    if (currentCopy_.startsWith(folder_.path()))
        QFile::remove(currentCopy_);
    currentCopy_.clear();
    if (!running_ || !db_.IsOpen())
        return;
    if (pending_.empty())
        sinceFlush_.start();
    pending_.push_back({current_, text});
    // A few files a transaction, so the disk is not flushed for each.
    if (pending_.size() >= 16 || sinceFlush_.elapsed() > 1000) {
        if (!flush()) {
            // The database is busy or gone: try again later.
            timer_->start(2000);
            return;
        }
    }
    timer_->start(0);
}

bool BackgroundIndexer::flush()
{
    if (pending_.empty())
        return true;
    const bool ok = StoreExtractedTexts(db_, pending_);
    pending_.clear();
    lastId_ = 0;
    if (!ok)
        return false;
    const qint64 total = ArchiveFileCount(db_);
    emit progress(total - QueuedFileCount(db_), total);
    return true;
}

}  // namespace mx

#include "content_indexer.moc"
