/*
 * Lists the values that begin with the typed text, from memory when the last read was complete and
 * from the database otherwise.
 */
#include "search/value_list.h"

#include "search/search_store.h"

namespace mx {

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

}  // namespace

bool LikeBeginsWith(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i].unicode()) != AsciiLower(prefix[i].unicode()))
            return false;
    }
    return true;
}

ValueList::ValueList(DocumentDatabase& db, const QString& column, int pageSize, const ListCondition& condition)
    : db_(db), column_(column), condition_(condition), pageSize_(pageSize)
{
}

QStringList ValueList::valuesBeginning(const QString& typed)
{
    // After a complete read for "a", typing "ab" filters values_ in memory and typed_ becomes
    // "ab". Going back to "a" no longer begins with "ab", so the database is read again.
    if (complete_ && LikeBeginsWith(typed, typed_)) {
        QStringList narrowed;
        for (const QString& v : std::as_const(values_)) {
            if (LikeBeginsWith(v, typed))
                narrowed.append(v);
        }
        values_ = narrowed;
        typed_ = typed;
        return values_;
    }
    bool more = false;
    if (!ReadDistinctValuesBeginning(db_, column_, typed, pageSize_, &values_, &more, condition_)) {
        // With no complete read to narrow, the next call goes to the database.
        complete_ = false;
        return values_;
    }
    complete_ = !more;
    typed_ = typed;
    return values_;
}

}  // namespace mx
