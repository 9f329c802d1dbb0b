/*
 * Turns a QDateTime into the fixed-width date, time and weekday texts used for display and
 * storage. NowStamp joins the DateText and TimeText forms into the stamp that log entries carry.
 */
#include "common/date_text.h"

namespace mx {

namespace {
// Pads to two digits with zeros: 7 gives "07", 12 stays "12".
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
}  // namespace

QString DateText(const QDateTime& d, const QString& separator)
{
    const QDate date = d.date();
    const QString year = QString::number(date.year());
    const QString month = two(date.month());
    const QString day = two(date.day());
    if (separator.isEmpty())
        return year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
    if (separator == QLatin1String("|"))
        return year + month + day;
    return year + separator + month + separator + day;
}

QString TimeText(const QDateTime& d, int style)
{
    const QTime t = d.time();
    const QString minutes = two(t.minute());
    const QString seconds = two(t.second());
    if (style == 1)
        return two(t.hour()) + QStringLiteral("时") + minutes + QStringLiteral("分") + seconds + QStringLiteral("秒");
    if (style == 2) {
        // 15 becomes 03, while 12 stays 12 and midnight stays 00.
        const int hour = t.hour() > 12 ? t.hour() - 12 : t.hour();
        return two(hour) + QLatin1Char(':') + minutes + QLatin1Char(':') + seconds;
    }
    return two(t.hour()) + QLatin1Char(':') + minutes + QLatin1Char(':') + seconds;
}

QString WeekdayText(const QDateTime& d)
{
    // Sunday comes first because 7 % 7 is 0; Monday to Saturday keep 1 to 6.
    static const char* const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // Qt counts Monday 1 ... Sunday 7.
    return QString::fromUtf8(names[d.date().dayOfWeek() % 7]);
}

QString NowStamp()
{
    // The clock is read once, so date and time cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return DateText(now, QStringLiteral("-")) + QLatin1Char(' ') + TimeText(now, 0);
}

}  // namespace mx
