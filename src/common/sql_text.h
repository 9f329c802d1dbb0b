#pragma once
#include <QString>

namespace mx {

// A text value for a statement: every single quote doubled (no quotes added).
inline QString Sq(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

}  // namespace mx
