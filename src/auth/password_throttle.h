#pragma once
// Failed password attempts in a row and the wait they impose, shared by the
// sign-in and by every check of the signed-in operator's own password.

#include <QString>

namespace mx {

// How long the next attempt waits after the given number of failed attempts
// in a row: nothing for the first three, then 2, 4, 8 ... up to 60 seconds.
int LoginDelaySeconds(int failedAttempts);

class PasswordThrottle {
public:
    // The seconds the next attempt must still wait at nowMs (0: it may go).
    int SecondsLeft(qint64 nowMs) const;
    // Records a failed attempt at nowMs; the wait it sets, in seconds.
    int Failed(qint64 nowMs);
    void Succeeded();
    int failedAttempts() const { return failed_; }

private:
    int failed_ = 0;
    qint64 blockedUntilMs_ = 0;
};

// The attempts at the current password of the signed-in operator, kept for
// the whole session so that closing and reopening a window starts no fresh
// count.
PasswordThrottle& CurrentPasswordThrottle();

// "口令错误次数过多，请在 n 秒后再试。"
QString PasswordWaitText(int seconds);
// The wrong-password message after a failed attempt, with the wait it set.
QString WrongPasswordText(int failedAttempts, int delaySeconds);

}  // namespace mx
