/*
 * Computes the wait after failed passwords, reads the replaceable clock it is measured on and
 * builds the two messages for the operator.
 */
#include "auth/password_throttle.h"

#include <QDateTime>

#include <algorithm>

namespace mx {

namespace {

std::function<qint64()>& clock()
{
    static std::function<qint64()> c;
    return c;
}

}  // namespace

int LoginDelaySeconds(int failedAttempts)
{
    if (failedAttempts < 3)
        return 0;
    // Failures 3 to 7 give 2, 4, 8, 16 and 32 seconds; from the eighth on the shift stays at 5,
    // and 64 is cut to 60.
    const int shift = std::min(failedAttempts - 3, 5);
    return std::min(60, 2 << shift);
}

qint64 PasswordClockMs()
{
    return clock() ? clock()() : QDateTime::currentMSecsSinceEpoch();
}

void SetPasswordClock(std::function<qint64()> c)
{
    clock() = std::move(c);
}

QString PasswordWaitText(int seconds)
{
    return QStringLiteral("口令错误次数过多，请在 %1 秒后再试。").arg(seconds);
}

QString WrongPasswordText(int failedAttempts, int delaySeconds)
{
    QString text = QStringLiteral("口令错误，请重新输入！");
    if (delaySeconds > 0)
        text += QStringLiteral("\n已连续错误 %1 次，请等待 %2 秒后再试。").arg(failedAttempts).arg(delaySeconds);
    return text;
}

}  // namespace mx
