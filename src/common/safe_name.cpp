/*
 * Checks that a name can serve as a single path component.
 */
#include "common/safe_name.h"

namespace mx {

bool IsSafePathName(const QString& name)
{
    // The leading-dot test also covers "." and hidden names; ".." is refused anywhere, even in
    // "a..b".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

}  // namespace mx
