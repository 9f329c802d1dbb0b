/*
 * Holds the one shared Session; ResetSession overwrites it in place, so references stay valid.
 */
#include "app/session.h"

namespace mx {

Session& session()
{
    static Session state;
    return state;
}

void ResetSession()
{
    session() = Session{};
}

}  // namespace mx
