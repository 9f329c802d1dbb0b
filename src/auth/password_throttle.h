#pragma once
// The growing wait after wrong passwords: how long it is, the clock it is
// measured on and the texts that tell the operator. The failed attempts
// themselves are kept in the database (auth/password_attempts.h).

#include <QString>

#include <functional>

namespace mx {

// How long the next attempt waits after the given number of failed attempts
// in a row: nothing for the first three, then 2, 4, 8 ... up to 60 seconds.
int LoginDelaySeconds(int failedAttempts);

// The clock of the waits, in milliseconds since the epoch: the wall clock,
// since the end of a wait is kept across restarts. Tests set their own
// (an empty function goes back to the wall clock).
qint64 PasswordClockMs();
void SetPasswordClock(std::function<qint64()> clock);

// "口令错误次数过多，请在 n 秒后再试。"
QString PasswordWaitText(int seconds);
// The wrong-password message after a failed attempt, with the wait it set.
QString WrongPasswordText(int failedAttempts, int delaySeconds);

}  // namespace mx
