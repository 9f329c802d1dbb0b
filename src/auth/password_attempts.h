#pragma once
// Failed password attempts in a row, kept in table mmcw so that the wait
// they impose holds across restarts: one row per operator (the sign-in and
// the check of the operator's own password share it) and per protected
// group (its gate and the old password of GroupPasswordWindow). Columns:
// lb the kind ("操作员" or "分组"), dx the operator's login name or the
// group's path, cs the failed attempts in a row, dd the end of the wait in
// milliseconds since the epoch.
//
// When a row cannot be written (a database that refuses writes, a file
// without the table) the attempts are kept in memory for the rest of the
// session instead, so the wait still grows.

#include <QString>

namespace mx {

class DocumentDatabase;

struct AttemptSubject {
    QString kind;  // lb
    QString name;  // dx
};
AttemptSubject OperatorAttempts(const QString& loginName);
AttemptSubject GroupAttempts(const QString& groupPath);

// "select cs,dd from mmcw where lb='..' and dx='..'": the seconds the next
// attempt must still wait at nowMs, 0 when it may go. Never more than the
// wait of the count kept, so a clock set back cannot shut anyone out longer.
int AttemptWaitSeconds(DocumentDatabase& db, const AttemptSubject& who, qint64 nowMs);

struct FailedAttempt {
    int failed = 0;        // attempts in a row, this one included
    int delaySeconds = 0;  // the wait it sets (LoginDelaySeconds)
};
// Counts one more failed attempt at nowMs, in one write transaction
// ("update mmcw set cs=..,dd=.. where ..", or "insert into mmcw(lb,dx,cs,dd)
// values (..)" for the first one).
FailedAttempt RecordFailedAttempt(DocumentDatabase& db, const AttemptSubject& who, qint64 nowMs);

// "delete from mmcw where lb='..' and dx='..'": after the right password.
void ClearFailedAttempts(DocumentDatabase& db, const AttemptSubject& who);

}  // namespace mx
