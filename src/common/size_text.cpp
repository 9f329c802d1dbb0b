#include "common/size_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mx {

QString NumberText(double value)
{
    // 'g' with enough digits gives the shortest form without trailing zeros.
    return QString::number(value, 'g', 15);
}

qint64 TruncatedNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    // 2^63: the first double that no longer fits (a plain cast would be
    // undefined there).
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint64 SizeLimitFromText(const QString& text)
{
    return std::min(TruncatedNumber(text), kLargestSizeLimitMB);
}

QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral("BYTE");
    if (bytes < 1048576)
        return NumberText(std::round(bytes / 1024.0 * 100.0) / 100.0) + QStringLiteral("KB");
    return NumberText(std::round(bytes / 1048576.0 * 100.0) / 100.0) + QStringLiteral("MB");
}

}  // namespace mx
