/*
 * Counts failed password attempts per subject and turns the count into a wait. A caller first asks
 * AttemptWaitSeconds, then checks the password, then reports the outcome through
 * RecordFailedAttempt or ClearFailedAttempts. The wait and the next count are both taken from
 * current(), which merges the row in mmcw with a map in memory that holds the attempts whose write
 * failed.
 */
#include "auth/password_attempts.h"

#include "auth/password_throttle.h"
#include "db/document_database.h"
#include "db/first_row.h"
#include "db/stored_names.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace mx {

namespace {

struct Attempts {
    int failed = 0;
    qint64 waitUntilMs = 0;
};

// The line break keeps the two parts apart: the kinds made below hold none, so the pairs (ab, c)
// and (a, bc) give different keys.
QString keyOf(const AttemptSubject& who)
{
    return who.kind + QLatin1Char('\n') + who.name;
}

// The attempts whose row could not be written, by keyOf.
QHash<QString, Attempts>& unwritten()
{
    static QHash<QString, Attempts> kept;
    return kept;
}

using namespace stored;

// The row of a subject: " where lb=? and dx=?" with its kind and name.
const QString kWhere = QStringLiteral(" where lb=? and dx=?");

std::vector<SqlParam> subjectOf(const AttemptSubject& who)
{
    return {who.kind, who.name};
}

constexpr auto kCounts = ColumnsOf(mmcw::cs, mmcw::dd);

// The row of who, if any; *found says whether there is one.
Attempts readRow(DocumentDatabase& db, const AttemptSubject& who, bool* found)
{
    Attempts a;
    FirstRow row(db, QStringLiteral("select ") + kCounts.list() + QStringLiteral(" from mmcw") + kWhere, subjectOf(who));
    *found = row.there();
    if (*found) {
        a.failed = int(db.ReadInt(row.handle, kCounts.at(mmcw::cs)));
        a.waitUntilMs = db.ReadInt(row.handle, kCounts.at(mmcw::dd));
    }
    return a;
}

// What the database holds, or what was kept in memory when it is more.
Attempts current(DocumentDatabase& db, const AttemptSubject& who, bool* found)
{
    // Takes the larger of each value: with 3 failures in the row and 5 in memory the count is 5,
    // so a stale row does not shorten the wait.
    Attempts a = readRow(db, who, found);
    const auto kept = unwritten().constFind(keyOf(who));
    if (kept != unwritten().cend()) {
        a.failed = std::max(a.failed, kept->failed);
        a.waitUntilMs = std::max(a.waitUntilMs, kept->waitUntilMs);
    }
    return a;
}

bool store(DocumentDatabase& db, const AttemptSubject& who, const Attempts& a, bool update)
{
    const QString count = QString::number(a.failed);
    const QString until = QString::number(a.waitUntilMs);
    if (update)
        return db.ExecuteSql(QStringLiteral("update mmcw set cs=?,dd=?") + kWhere, {count, until, who.kind, who.name});
    // The key comes first here; in the update above it follows the two values.
    return db.ExecuteSql(QStringLiteral("insert into mmcw(lb,dx,cs,dd) values (?,?,?,?)"),
                         {who.kind, who.name, count, until});
}

}  // namespace

AttemptSubject OperatorAttempts(const QString& loginName)
{
    return {QStringLiteral("操作员"), loginName};
}

AttemptSubject GroupAttempts(const QString& groupPath)
{
    return {QStringLiteral("分组"), groupPath};
}

int AttemptWaitSeconds(DocumentDatabase& db, const AttemptSubject& who, qint64 nowMs)
{
    bool found = false;
    const Attempts a = current(db, who, &found);
    // The wait of the count caps what is left. Rounding up keeps the last fraction: 7200 ms left
    // after 5 failures (cap 8 s) gives 8, not 7.
    const qint64 left = std::min(a.waitUntilMs - nowMs, LoginDelaySeconds(a.failed) * 1000LL);
    return left > 0 ? int((left + 999) / 1000) : 0;
}

// Inside a transaction that is already open it only adds its write and leaves the commit to the
// caller.
FailedAttempt RecordFailedAttempt(DocumentDatabase& db, const AttemptSubject& who, qint64 nowMs)
{
    // The count is read and written back under the write lock.
    const bool own = !db.InTransaction() && db.BeginWriteTrans();
    bool found = false;
    Attempts a = current(db, who, &found);
    ++a.failed;
    const int delay = LoginDelaySeconds(a.failed);
    // No wait is stored as 0; the fifth failure sets nowMs + 8000.
    a.waitUntilMs = delay > 0 ? nowMs + delay * 1000LL : 0;
    bool written = store(db, who, a, found);
    if (own) {
        // A failed commit counts as not written, so the attempt goes to memory below.
        written = written && db.CommitTrans();
        if (!written)
            db.RollbackTrans();
    }
    if (written) {
        unwritten().remove(keyOf(who));
    } else {
        qWarning().noquote() << "[Auth] the failed attempt is kept in memory only:" << db.LastError();
        unwritten().insert(keyOf(who), a);
    }
    return {a.failed, delay};
}

void ClearFailedAttempts(DocumentDatabase& db, const AttemptSubject& who)
{
    // The copy in memory must go too, or current() would bring the old count back.
    unwritten().remove(keyOf(who));
    bool found = false;
    readRow(db, who, &found);
    if (found && !db.ExecuteSql(QStringLiteral("delete from mmcw") + kWhere, subjectOf(who)))
        qWarning().noquote() << "[Auth] the failed attempts could not be cleared:" << db.LastError();
}

}  // namespace mx
