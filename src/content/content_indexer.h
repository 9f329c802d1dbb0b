#pragma once
// The indexing of queued files: each file's contents are read from its row
// or its outside copy, its text extracted by the extractor program and
// stored. ContentIndexer does it step by step on the caller's thread
// (mx_tool index, the tests); BackgroundIndexer runs it in the program,
// the extraction on a thread of its own so the windows never wait for it.

#include "content/content_index_store.h"
#include "content/extractor_client.h"

#include <QObject>
#include <QElapsedTimer>
#include <QMetaType>
#include <QTemporaryDir>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(mx::ExtractedText)

class QThread;
class QTimer;

namespace mx {

class DocumentDatabase;

// Where the contents of a file are for the extractor: its outside copy, or
// a copy of its row's bytes in folder. Empty with *why when neither.
QString ContentsForExtraction(DocumentDatabase& db, qint64 id, const QString& folder, QString* why);

class ContentIndexer {
public:
    ContentIndexer(DocumentDatabase& db, const ExtractorLimits& limits = {});

    // Indexes up to count queued files; the number done, -1 when the
    // database fails.
    int IndexSome(int count);
    // Indexes until the queue is empty; progress(done, total) after each file.
    bool IndexAll(const std::function<void(qint64, qint64)>& progress = {});

private:
    struct Batch;
    Batch take(qint64 after);

    DocumentDatabase& db_;
    ExtractorClient extractor_;
    QTemporaryDir folder_;
};

class BackgroundIndexer : public QObject {
    Q_OBJECT
public:
    explicit BackgroundIndexer(DocumentDatabase& db, QObject* parent = nullptr);
    ~BackgroundIndexer() override;

    // Queues the texts of an older extractor and starts; Stop stores what
    // is extracted and halts (before the database closes). Destroyed, it
    // no longer touches the database.
    void Start();
    void Stop();
    bool Running() const { return running_; }

    // How long after the operator's last key or click the indexer waits
    // before it uses the database again.
    static constexpr int kQuietMs = 500;

signals:
    // The files indexed out of all; emitted after each batch stored.
    void progress(qint64 done, qint64 total);
    // The queue is empty.
    void idle();
    void extractRequested(const QString& path);
    // Pages recognised of the file in hand (a scan); emitted as they are done.
    void pagesRecognised(int done, int total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the operator is busy: the database waits (true), the timer
    // set to try again.
    bool operatorBusy();
    void next();
    void extracted(const mx::ExtractedText& text);
    bool flush();
    void followOcrSettings();

    DocumentDatabase& db_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    ExtractorClient* client_ = nullptr;  // used on thread_
    QTimer* timer_ = nullptr;
    QTemporaryDir folder_;
    QueuedFile current_;
    QString currentCopy_;
    bool running_ = false;
    bool busy_ = false;
    qint64 lastId_ = 0;                  // the last file taken from the queue
    std::vector<ExtractedFile> pending_;  // extracted, not yet stored
    QElapsedTimer sinceFlush_;
    QElapsedTimer sinceInput_;  // the operator's last key or click
    QElapsedTimer sinceCount_;  // the progress counted last
    QElapsedTimer sinceSettings_;  // the OCR settings read last
    qint64 total_ = 0;
    qint64 queued_ = 0;
};

}  // namespace mx
