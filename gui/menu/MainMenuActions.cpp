// The main menu's product jobs: the minimum-version notice, the one-time starting currencies,
// and the marketing custom actions (deep links) with the public-world request they may start.
#include <charconv>
#include <climits>
#include <memory>
#include <vector>

#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "gui/DeepLinks.h"
#include "gui/ScreenFactory.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/MainMenuServices.h"
#include "online/tasks/DailyBonus.h"
#include "gui/dialogs/GenericPopup4.h"
#include "foundation/Localization.h"
#include "progress/ProfileManager.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "world/WorldModel.h"

namespace {

// A part of a version text: decimal digits only (at most INT_MAX), else 0.
int64_t versionPart(const std::string& part)
{
    // Parsed as 64-bit so that a number just above INT_MAX is still read and then refused by the
    // range test, while one too long even for 64 bits comes back as an error.
    int64_t value = 0;
    const char* end = part.data() + part.size();
    const auto [stop, error] = std::from_chars(part.data(), end, value);
    // The empty test comes first because part[0] is read later in the same condition. Comparing
    // stop with end refuses trailing text, so "12b" gives 0 and not 12. The minus sign needs its
    // own test since from_chars accepts it.
    if (part.empty() || error != std::errc() || stop != end || part[0] == '-' || value > INT_MAX) return 0;
    return value;
}

const char* const kScene = "MainMenu";

template <typename T>
const T* actionParam(const BaseScene::ActionParams& params, const std::string& action, const std::string& name)
{
    return deeplinks::param<T>(params, kScene, action, name);
}

// Every field the record has; a record without its picture or map still names its world.
bool readWorld(const qz::tools::JSONNode* node, WorldModel& world)
{
    // On false the world is left untouched.
    if (node == nullptr || !node->isObject()) return false;
    world.deserialize(node);
    return true;
}

} // namespace

// For example "1.12.3" gives 1012003 and "1.12" gives 1012000. An unreadable part counts 0 by
// itself and the others still count: "1.x.3" gives 1000003. Numbers compare in version order as
// long as minor and patch stay below 1000.
int parseVersionNumber(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs at least once, so parts is never empty. A dot at the end adds an empty part: "1.2." has
    // three parts and gives 1002000, while "1.2.3." has four and is refused below.
    while (true) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // The limit of three also keeps the index into scale within its bounds.
    if (text.empty() || parts.size() > 3) return 0;
    // Three parts of up to INT_MAX each, scaled, fit easily in 64 bits, so the sum cannot overflow
    // before it is capped.
    int64_t number = 0;
    const int64_t scale[] = {1000000, 1000, 1};
    for (size_t i = 0; i < parts.size(); ++i) number += versionPart(parts[i]) * scale[i];
    // Capped rather than wrapped: "3000.0.0" would be 3000000000 and gives INT_MAX, so a huge
    // version still compares as the newest.
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

// ---- version check and grants -------------------------------------------------------------

bool MainMenu::checkVersion()
{
    // Without a configured minimum this is 0, and no executable counts as older. An application
    // version that cannot be read also gives 0, which is older than any positive minimum.
    const int minVersion = parseVersionNumber(ConfigVariables::getText("MIN_VERSION", "0.0.0"));
    const int appVersion = parseVersionNumber(device::getApplicationVersion());
    qz::tools::log("appVersion:%i, minVersion:%i", appVersion, minVersion);
    return appVersion < minVersion;
}

void MainMenu::grantStartCurrencies()
{
    Profile* profile = ProfileManager::getInstance().getCurrentProfile().get();
    if (profile == nullptr) return;
    // Once per profile, whoever claims it first (the tutorial's gift, the skipped tutorial or
    // this); a profile that already has it keeps what it has.
    const Store::Grant grant = Store::getInstance()->claimStartingGrant(*profile);
    // Tested before the cast, since a negative amount would turn into a huge unsigned one.
    if (grant.mana > 0) profile->addMana(uint32_t(grant.mana));
    if (grant.karma > 0) profile->addKarma(uint32_t(grant.karma));
}

void MainMenu::showDailyBonus()
{
    DailyBonus* bonus = DailyBonus::existing();
    Profile* profile = ProfileManager::getInstance().getCurrentProfile().get();
    if (bonus == nullptr || profile == nullptr || !bonus->isAvailable()) return;
    // The amounts are handed over here but not yet added to the profile in this method; exactly
    // one of the two ways below has to do that, the popup or the direct additions.
    const DailyBonus::Bonus gift = bonus->collect(*profile);
    if (gift.mana <= 0 && gift.karma <= 0) return;
    GenericPopup4* popup = GenericPopup4::create();
    if (popup == nullptr) {
        // Without its popup the bonus is still the player's.
        if (gift.mana > 0) profile->addMana(uint32_t(gift.mana));
        if (gift.karma > 0) profile->addKarma(uint32_t(gift.karma));
        return;
    }
    // The popup grants it as it appears, flying the currency to the counters.
    Localization& texts = Localization::getInstance();
    const std::string title = texts.get("DailyBonus/Title");
    const std::string info = texts.format("DailyBonus/Info", int(profile->getDaysLoggedIn()));
    const std::string button = texts.get("DailyBonus/Button");
    const Reward mana("mana", float(gift.mana));
    const Reward karma("karma", float(gift.karma));
    // At least one amount is positive here, so in the single case a mana of 0 or less means that
    // karma is the one to show.
    if (gift.mana > 0 && gift.karma > 0) {
        popup->setDoubleReward(mana, karma, title, info, button);
    } else {
        popup->setSingleReward(gift.mana > 0 ? mana : karma, title, info, button);
    }
    popupStack.push(popup);
}

// ---- custom actions -----------------------------------------------------------------------

void MainMenu::customAction(const ActionParams& params)
{
    // The action's name is not known yet, so "(unnamed)" stands in its place for this lookup.
    const std::string* name = actionParam<std::string>(params, "(unnamed)", "CustomActionName");
    if (name == nullptr) return;
    const std::string& action = *name;
    if (action == "Buy Mana") {
        buyCurrency(params, "mana_pack", 1);
    } else if (action == "Buy Karma") {
        buyCurrency(params, "karma_pack", 2);
    } else if (action == "Buy Pack") {
        buyPack(params);
    } else if (action == "Buy Campaign") {
        const std::string* campaign = actionParam<std::string>(params, action, "Campaign ID");
        if (campaign != nullptr && !campaign->empty())
            screens::open(*this, "CampaignDetail", qz::tools::Any(*campaign));
    } else if (action == "Open Menu") {
        openMenu(params);
    } else if (action == "Play World") {
        if (const std::string* world = actionParam<std::string>(params, action, "World ID")) playWorldById(*world);
    } else if (action != "Open Chat") {
        qz::tools::log("[MainMenu::customAction] unknown action '%s'", action.c_str());
    }
}

void MainMenu::buyCurrency(const ActionParams& params, const char* kind, int shopTab)
{
    deeplinks::buyCurrency(*this, params, kScene, kind, shopTab);
}

void MainMenu::buyPack(const ActionParams& params)
{
    deeplinks::buyPack(*this, params, kScene, mainMenuServices().logScreenFrom);
}

void MainMenu::openMenu(const ActionParams& params)
{
    // Most entries call the same methods as the menu's buttons, so a change to one of those also
    // changes what the link does. Menu names are matched exactly, including case.
    const std::string* menu = actionParam<std::string>(params, "Open Menu", "Menu ID");
    if (menu == nullptr) return;
    if (*menu == "Play")
        onPlay();
    else if (*menu == "Create")
        onCreate();
    else if (*menu == "Friends")
        onSocial();
    else if (*menu == "Daily Quests")
        screens::open(*this, "DailyQuestsScreen");
    else if (*menu == "Online Gallery")
        onWorlds();
    else if (*menu == "Mission Tracker")
        onLevel();
    else if (*menu == "Account")
        openAccount();
    else
        qz::tools::log("[MainMenu::customAction] no menu '%s'", menu->c_str());
}

// ---- public worlds ------------------------------------------------------------------------

void MainMenu::playWorldById(const std::string& worldId)
{
    // The callback holds a plain pointer to this menu, so it must stay wrapped in the scope's
    // guard.
    scope().track(deeplinks::requestWorld(
        worldId, scope().guard([this](const qz::api::RequestPtr&, const qz::api::Response& response) {
            onWorldFetched(response);
        })));
}

void MainMenu::onWorldFetched(const qz::api::Response& response)
{
    // An answer that yields no world opens nothing.
    for (const WorldModel& world : deeplinks::worldsOfAnswer(response, "MainMenu::onWorldFetched", readWorld))
        screens::open(*this, "WorldsGallery", qz::tools::Any(world));
}

// ---- the player's account -----------------------------------------------------------------

// The invitation to make an account; a player who has one chooses how to log in.
void MainMenu::openAccount()
{
    if (!OnlineManager::getInstance()->promptAccountCreation()) screens::open(*this, "LoginMethodScreen");
}
