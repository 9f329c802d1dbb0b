#include "content/content_indexer.h"

#include "content/ocr_settings.h"
#include "db/document_database.h"
#include "db/stored_names.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"

#include <QCoreApplication>
#include <QEvent>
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
    explicit ExtractionWorker(ExtractorClient* client) : client_(client)
    {
        client_->SetPageProgress([this](int done, int total) { emit pages(done, total); });
    }

    void extract(const QString& path) { emit extracted(client_->Extract(path)); }

signals:
    void extracted(const mx::ExtractedText& text);
    void pages(int done, int total);

private:
    ExtractorClient* client_;
};

}  // namespace

QString ContentsForExtraction(DocumentDatabase& db, qint64 id, const QString& folder, QString* why)
{
    QString lj, bh;
    {
        using namespace stored;
        constexpr auto kPlace = ColumnsOf(wj::lj, wj::bh);
        const int h = db.OpenTable(QStringLiteral("select ") + kPlace.list(QLatin1String(", "))
                                       + QStringLiteral(" from wj where id = ?"),
                                   {QString::number(id)});
        if (!h) {
            *why = QStringLiteral("cannot be read: %1").arg(db.LastError());
            return {};
        }
        db.MoveFirst(h);
        const bool there = !db.IsEOF(h);
        if (there) {
            lj = db.ReadText(h, kPlace.at(wj::lj));
            bh = db.ReadText(h, kPlace.at(wj::bh));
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
    // A scratch copy for the extractor alone: not flushed to disk.
    const QString copy = folder + QStringLiteral("/contents-%1").arg(id);
    QFile file(copy);
    ReadFault fault = ReadFault::Failed;
    const bool read = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && ReadContents(db, id, file, &fault);
    file.close();
    if (!read) {
        file.remove();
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

// A batch of queued files with the paths of their contents (a failure to
// read them is its text already).
struct ContentIndexer::Batch {
    std::vector<ExtractedFile> files;
    QStringList paths;      // of the files still to extract
    std::vector<int> slot;  // the file of each path
};

ContentIndexer::Batch ContentIndexer::take(qint64 after)
{
    Batch batch;
    for (const QueuedFile& file : NextQueuedFiles(db_, 32, after)) {
        QString why;
        const QString path = ContentsForExtraction(db_, file.id, folder_.path(), &why);
        batch.files.push_back({file, {TextState::Failed, {}, why}});
        if (!path.isEmpty()) {
            batch.paths << path;
            batch.slot.push_back(int(batch.files.size()) - 1);
        }
    }
    return batch;
}

bool ContentIndexer::IndexAll(const std::function<void(qint64, qint64)>& progress)
{
    if (QueueStaleTexts(db_) < 0)
        return false;
    extractor_.SetArguments(OcrArguments(ReadOcrSettings(db_)));
    const qint64 total = ArchiveFileCount(db_);
    // The program always has the next batch in hand: while it extracts,
    // the texts of the batch before are stored, on another core.
    Batch batch = take(0);
    extractor_.Send(batch.paths);
    while (!batch.files.empty()) {
        Batch next = take(batch.files.back().file.id);
        extractor_.Send(next.paths);
        std::vector<ExtractedText> texts = extractor_.Receive(int(batch.paths.size()));
        for (size_t i = 0; i < texts.size() && i < batch.slot.size(); ++i)
            batch.files[size_t(batch.slot[i])].text = std::move(texts[i]);
        const bool stored = StoreExtractedTexts(db_, batch.files);
        for (const QString& path : batch.paths) {
            if (path.startsWith(folder_.path()))
                QFile::remove(path);
        }
        if (!stored) {
            extractor_.Receive();
            return false;
        }
        const qint64 left = QueuedFileCount(db_);
        if (progress)
            progress(total - left, total);
        if (next.files.empty() && left > 0) {
            // Changed while in hand, or queued behind: another round.
            next = take(0);
            extractor_.Send(next.paths);
        }
        batch = std::move(next);
    }
    return true;
}

BackgroundIndexer::BackgroundIndexer(DocumentDatabase& db, QObject* parent) : QObject(parent), db_(db)
{
    qRegisterMetaType<mx::ExtractedText>("mx::ExtractedText");
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &BackgroundIndexer::next);
    // The program is idle when the operator neither types nor clicks.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool BackgroundIndexer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        sinceInput_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool BackgroundIndexer::operatorBusy()
{
    if (!sinceInput_.isValid() || sinceInput_.elapsed() >= kQuietMs)
        return false;
    timer_->start(int(kQuietMs - sinceInput_.elapsed()) + 1);
    return true;
}

BackgroundIndexer::~BackgroundIndexer()
{
    // The database may be gone already (its owner closes it first): the
    // texts not yet stored stay queued and are extracted again next time.
    running_ = false;
    timer_->stop();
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
        connect(worker, &ExtractionWorker::pages, this, &BackgroundIndexer::pagesRecognised, Qt::QueuedConnection);
        thread_->start(QThread::LowPriority);
    }
    QueueStaleTexts(db_);
    followOcrSettings();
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
    if (operatorBusy())
        return;
    // A few files a transaction, so the disk is not flushed for each.
    if ((pending_.size() >= 16 || (!pending_.empty() && sinceFlush_.elapsed() > 1000)) && !flush()) {
        // The database is busy or gone: try again later.
        timer_->start(2000);
        return;
    }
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
    if (sinceSettings_.elapsed() > 5000)
        followOcrSettings();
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
    timer_->start(0);
}

void BackgroundIndexer::followOcrSettings()
{
    // Read now and then: a change in the global parameters reaches the
    // extractor program with the next file.
    client_->SetArguments(OcrArguments(ReadOcrSettings(db_)));
    sinceSettings_.start();
}

bool BackgroundIndexer::flush()
{
    if (pending_.empty())
        return true;
    const bool ok = StoreExtractedTexts(db_, pending_);
    const qint64 stored = qint64(pending_.size());
    pending_.clear();
    lastId_ = 0;
    if (!ok)
        return false;
    // Counting 100,000 rows takes a while: the counts are read now and then,
    // in between the files stored are counted here.
    if (!sinceCount_.isValid() || sinceCount_.elapsed() > 3000 || queued_ <= stored) {
        total_ = ArchiveFileCount(db_);
        queued_ = QueuedFileCount(db_);
        sinceCount_.start();
    } else {
        queued_ -= stored;
    }
    emit progress(total_ - queued_, total_);
    return true;
}

}  // namespace mx

#include "content_indexer.moc"
