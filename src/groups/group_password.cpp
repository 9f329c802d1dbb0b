/*
 * Turns a group password into its stored form and tests entered text against it, with empty
 * meaning no password.
 */
#include "groups/group_password.h"

#include "db/password_hash.h"

namespace mx {

QString GroupPasswordForm(const QString& password)
{
    if (password.isEmpty())
        return {};
    return HashPassword(password);
}

bool GroupPasswordMatches(const QString& entered, const QString& stored)
{
    if (stored.isEmpty())
        return entered.isEmpty();
    return PasswordMatches(entered, stored);
}

}  // namespace mx
