#include "auth/password_throttle.h"

#include <algorithm>

namespace mx {

int LoginDelaySeconds(int failedAttempts)
{
    if (failedAttempts < 3)
        return 0;
    const int shift = std::min(failedAttempts - 3, 5);
    return std::min(60, 2 << shift);
}

int PasswordThrottle::SecondsLeft(qint64 nowMs) const
{
    if (nowMs >= blockedUntilMs_)
        return 0;
    return int((blockedUntilMs_ - nowMs + 999) / 1000);
}

int PasswordThrottle::Failed(qint64 nowMs)
{
    ++failed_;
    const int delay = LoginDelaySeconds(failed_);
    if (delay > 0)
        blockedUntilMs_ = nowMs + delay * 1000LL;
    return delay;
}

void PasswordThrottle::Succeeded()
{
    failed_ = 0;
    blockedUntilMs_ = 0;
}

PasswordThrottle& CurrentPasswordThrottle()
{
    static PasswordThrottle throttle;
    return throttle;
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
