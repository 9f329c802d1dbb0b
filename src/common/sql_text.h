#pragma once
#include <QString>

namespace mx {

// A text value for a statement: every single quote doubled (no quotes added).
// Left for the list conditions still written as text; a statement binds its
// values to "?" marks instead (tests/db/test_statement_text).
inline QString Sq(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

}  // namespace mx
