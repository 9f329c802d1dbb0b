#pragma once
// The program-wide session state that every window shares: plain values and
// the one connection, no window. Created empty before MainWindow is built
// and reset when the program ends. The stores never read it: the windows
// hand them the connection and the values they need.

#include <QString>
#include <QStringList>

namespace mx {

class DocumentDatabase;
namespace platform {
class FolderLock;
}

struct Session {
    DocumentDatabase* db = nullptr;  // DocumentDatabase, the one connection
    platform::FolderLock* DataLock = nullptr;  // the lock of the archive's folder while it is held
    int CurrentResultSet = 0;        // handle of the result set opened last
    QString DatabasePath;
    QString OperatorName;
    QString OperatorRights;  // the operator's qx, each name followed by "|"
    bool AllRights = false;  // the operator holds "权限管理"
    QString UploadFilter;    // filter of the upload dialogs; empty = all files
    qint64 SizeLimitMB = 0;  // files larger than this go to Data/Lf/
    int ViewCountSwitch = 0; // ylcs of zcbj: 0 = opening raises the view count
    QString SortExpression;  // pxfs of zcbj
    int DisplayMode = 0;     // ms of zcbj: 1 or 2
    QStringList QuickSearchColumns;  // zdm of every lbsz row of wj, bh order
    QStringList CustomFieldNumbers;  // bh of the custom fields as titled
    QString NextFileNumber;  // the file number handed out last
    int TreeLastItem = 0;    // index of the last item of the group tree
};

Session& session();
// Back to the empty state (texts "", numbers 0, no elements).
void ResetSession();
// Registers the exit clean-up of the program entry: the session is released
// when the process ends.
void RegisterExitCleanup();

// Shortcut for the one connection.
inline DocumentDatabase& Db() { return *session().db; }

}  // namespace mx
