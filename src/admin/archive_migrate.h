#pragma once
// The move of an SQLite archive onto a PostgreSQL server, for mx_tool
// migrate: every table copied with its ids and numbers (the files with
// their contents and digests, groups, operators, log, saved conditions,
// settings, field definitions, failed password attempts, the counter, the
// recycle bin and the versions with their contents) into
// a database on the server that holds no tables yet, in one transaction.
// The contents are streamed (the row's through a temporary file, an outside
// copy of Data/Lf/ straight from its file) into the server, where the
// server keeps every file's contents; with a shared folder for the server
// archive, outside copies are copied into its Lf/<bh>/ instead, and their
// rows name them there. Before the commit the counts of every
// table and every file's digest on the server are checked against the
// source's; any difference, or a damaged source, rolls everything back. The
// source is opened for reading only and never changed.

#include <QString>

#include <functional>

namespace mx {

struct MigrateReport {
    enum Outcome {
        Done,
        SourceFault,    // the source cannot be read or is damaged
        TargetNotEmpty, // the server's database holds tables already
        TargetFault,    // the server refused or the copy does not match
    };
    Outcome outcome = TargetFault;
    QString message;  // what went wrong (Chinese / English), or the summary
    int files = 0;
    int outside = 0;  // of them, outside copies (moved into the server or the shared folder)
};

// Copies the archive of the program folder into the (empty) database at the
// server address; the password is the role's (empty: libpq's PGPASSWORD).
// progress gets one line now and then. sharedFolder, when not empty, takes
// the outside copies (it must exist and hold no Lf/ entries yet); the copies
// made there are removed again when the migration does not commit.
MigrateReport MigrateArchive(const QString& programFolder, const QString& serverAddress, const QString& password,
                             const std::function<void(const QString&)>& progress,
                             const QString& sharedFolder = QString());

}  // namespace mx
