#include "common/session.h"

#include <cstdlib>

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

// The state is made before the handler is registered: handlers run before
// the destruction of what was made ahead of them, so the clean-up never
// touches a state that is gone.
void RegisterExitCleanup()
{
    session();
    std::atexit([] { ResetSession(); });
}

}  // namespace mx
