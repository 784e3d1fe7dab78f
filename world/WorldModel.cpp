#include "world/WorldModel.h"

#include "foundation/Preferences.h"

bool WorldModel::isOwnedByCurrentUser() const
{
    // The logged-in player's account id is kept in the preferences.
    return accountId.empty() || accountId == preferences::getFromPreferences("api_kivid", "");
}
