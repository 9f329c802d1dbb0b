#pragma once
#include <QDateTime>
#include <QString>

namespace mx {

// "-" gives yyyy-mm-dd, "" gives yyyy年mm月dd日, "|" gives yyyymmdd.
QString DateText(const QDateTime& d, const QString& separator);
// Style 0 hh:mm:ss, 1 hh时mm分ss秒, 2 the 12-hour clock without a marker.
QString TimeText(const QDateTime& d, int style);
// 星期日 ... 星期六.
QString WeekdayText(const QDateTime& d);
// The stored time stamp of now: yyyy-mm-dd hh:mm:ss.
QString NowStamp();

}  // namespace mx
