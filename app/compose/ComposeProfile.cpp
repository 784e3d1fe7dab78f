/*
 * Connects the profile host and the element depot to the current player and game mode. The depot
 * receives an Access struct of callbacks that look up the profile or mode on each call, so a
 * change of profile needs no reinstalling.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/CompositionRoot.h"
#include "app/GameProfileHost.h"
#include "app/compose/Compose.h"
#include "foundation/StringHash.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "world/ElementCategoryDepot.h"

void installProfileHost()
{
    ProfileHost::set(&GameProfileHost::getInstance());
}

void compose::profile()
{
    installProfileHost();

    ElementCategoryDepot::Access access;
    access.isUnlocked = [](const std::string& name) {
        const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
        // With no current profile the null test ends the expression first, so every element counts
        // as locked.
        return profile != nullptr && profile->isElementUnlocked(StringHash(name));
    };
    // The store's offers and the player's level order the locked elements of the picker.
    access.isInStore = [](const std::string& name) {
        const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
        return profile != nullptr && profile->isInStore(name);
    };
    access.profileLevel = []() -> int32_t {
        const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
        // Level 0 stands for having no profile.
        return profile != nullptr ? profile->getLevel() : 0;
    };
    // A play-only world gives some elements for free.
    access.isFree = [](const std::string& name) {
        const GameMode* mode = GameMode::getCurrent();
        return mode != nullptr && mode->isElementFree(StringHash(name));
    };
    // Comes last because access is moved from here; callbacks assigned later would not reach the
    // depot.
    ElementCategoryDepot::getInstance().setAccess(std::move(access));
}
