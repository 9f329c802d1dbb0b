#pragma once
// Deleting and changing files so that neither cannot be undone: a delete
// moves the file into the recycle bin (or deletes it at once when the bin
// keeps files 0 days), a change of the contents keeps the replaced ones
// as a version, and a version is restored as a change of its own. No
// windows: the callers ask, log and show the messages.

#include "files/content_service.h"
#include "recycle/bin_store.h"
#include "recycle/version_store.h"

#include <QString>

namespace mx {

class DocumentDatabase;

// Deletes row id as the settings say: into the bin (binDays > 0 and the
// archive has one), else at once with its outside copy and versions
// (DeleteWithOutsideCopy). The result in DeleteWithOutsideCopy's terms.
// Either way the row leaves wj, and the content index lets go of its text
// with it (its delete trigger); a restored file is queued again.
DeletedFile DeleteFileKeepingBin(DocumentDatabase& db, qint64 id, const QString& operatorName, const QString& stamp,
                                 int binDays);

// StoreChangedContents with the replaced contents kept as a version (up to
// versionLimit per file; 0 keeps none and drops those there are).
// *keptNumber receives the number of the version kept (0: none).
UpdateResult StoreChangeKeepingVersions(DocumentDatabase& db, qint64 id, const FileFields& fields,
                                        ChangedContents& placed, const QString& operatorName, const QString& stamp,
                                        int versionLimit, const SeenRow* seen = nullptr, SeenRow* stored = nullptr,
                                        int* keptNumber = nullptr);

// Makes the version the current contents of its file, with its name, type
// and fields (the file stays in its group and keeps its number); the
// current contents become a version. limitMB is the size limit of the
// contents kept in the database. Failed with *why when the version cannot
// be read; the other results as StoreChangedContents gives them.
struct VersionRestore {
    UpdateResult result = UpdateResult::Failed;
    QString why;      // empty, or the reason in the system's words
    int keptNumber = 0;
};
VersionRestore RestoreVersionAsCurrent(DocumentDatabase& db, const FileVersion& version, const QString& operatorName,
                                       const QString& stamp, qint64 limitMB, int versionLimit,
                                       ContentPrompts& prompts);

}  // namespace mx
