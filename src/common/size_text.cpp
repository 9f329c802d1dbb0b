#include "common/size_text.h"

#include <cmath>

namespace mx {

QString NumberText(double value)
{
    // 'g' with enough digits gives the shortest form without trailing zeros.
    return QString::number(value, 'g', 15);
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
