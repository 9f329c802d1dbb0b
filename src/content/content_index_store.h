#pragma once
// The statements on the content index (db/sqlite/sqlite_content_index.h):
// the queue of files whose text is due, the stored texts with their state,
// the search by a term within the operator's limits, and the check of the
// index against the rows. No widgets.

#include "content/text_extract.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mx {

class DocumentDatabase;

// A queued file: its row and the queue's mark when it was taken.
struct QueuedFile {
    qint64 id = 0;
    qint64 mark = 0;  // n of the queue: a change since gives another
};

// Whether the open archive has the content index (an SQLite archive).
bool HasContentIndex(DocumentDatabase& db);

// The files waiting, and every file of the archive (the progress).
qint64 QueuedFileCount(DocumentDatabase& db);
qint64 ArchiveFileCount(DocumentDatabase& db);

// Queues the files whose text was extracted by another version; the number.
qint64 QueueStaleTexts(DocumentDatabase& db, int version = kExtractorVersion);
// Queues every file again (index --rebuild).
bool QueueAllFiles(DocumentDatabase& db);

// The next files of the queue after the row after (0: from the start), in
// the order of their rows.
std::vector<QueuedFile> NextQueuedFiles(DocumentDatabase& db, int count, qint64 after = 0);

// Stores the text of a file and takes it off the queue, in one transaction.
// A file deleted meanwhile keeps no text; a file changed meanwhile stays
// queued.
bool StoreExtractedText(DocumentDatabase& db, const QueuedFile& file, const ExtractedText& text,
                        int version = kExtractorVersion);
// The same for several files in one transaction (one flush to disk).
struct ExtractedFile {
    QueuedFile file;
    ExtractedText text;
};
bool StoreExtractedTexts(DocumentDatabase& db, const std::vector<ExtractedFile>& files,
                         int version = kExtractorVersion);

// Copies the texts and the queue of the content index of source into
// target, which holds the same rows (a migration), inside target's open
// transaction; *copied gets the number of texts. Nothing for a source
// without the index (target keeps every file queued). False with *error.
bool CopyContentIndex(DocumentDatabase& source, DocumentDatabase& target, qint64* copied, QString* error);

// Removes the text of a file (a row about to leave the archive); deleting
// a row of wj does this by itself.
bool ForgetFileText(DocumentDatabase& db, qint64 id);

struct StoredText {
    TextState state = TextState::Failed;
    QString reason;
    QString text;
    int version = 0;
};
// The stored text of a file; nullopt when none is stored (yet).
std::optional<StoredText> ReadFileText(DocumentDatabase& db, qint64 id);

// The condition on wj (for a list's where) that the file's text contains
// the term; with contains false, that it does not.
QString ContentCondition(const QString& term, bool contains = true);

// A found file with the snippet around the first hit, the term set in
// marks "【" and "】".
struct ContentHit {
    qint64 id = 0;
    QString bh, mc, lx, fz;
    QString snippet;
};
// The files whose text holds the term, within the operator's limits: own
// files only unless seeAll, never in a group of excludedPaths (nor their
// sub-groups). At most limit hits (0: all); *total gets the exact count.
std::vector<ContentHit> FindFilesByContent(DocumentDatabase& db, const QString& term, const QString& operatorName,
                                           bool seeAll, const QStringList& excludedPaths, int limit = 0,
                                           qint64* total = nullptr);

// The snippet of one text around the first hit of the term.
QString Snippet(const QString& text, const QString& term, int around = 30);

// What the check of the index finds.
struct ContentIndexCheck {
    qint64 missing = 0;  // files with no text and not queued
    qint64 stale = 0;    // texts of another version, not queued
    qint64 orphans = 0;  // texts of rows that are gone
    qint64 queued = 0;
    bool ok() const { return missing == 0 && stale == 0 && orphans == 0; }
};
std::optional<ContentIndexCheck> CheckContentIndex(DocumentDatabase& db);
// Queues the missing and stale files and drops the orphans' texts.
bool MendContentIndex(DocumentDatabase& db);

}  // namespace mx
