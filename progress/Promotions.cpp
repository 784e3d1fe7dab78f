/*
 * Builds the list of promo actions and draws one of them at random. The constructor works in a
 * fixed order: it collects the valid targets, parses the configured actions, drops those that lead
 * nowhere or are already owned, then turns the chances into shares of 1 and sorts them. The draw
 * only reads that result, so a purchase made later does not change the list of an existing object.
 */
#include "progress/Promotions.h"

#include <algorithm>
#include <memory>

#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"

using qz::tools::JSONNode;

int32_t PromoAction::actionFromName(const std::string& name)
{
    if (name == "open_menu") {
        return OPEN_MENU;
    }
    if (name == "buy_campaign") {
        return BUY_CAMPAIGN;
    }
    if (name == "buy_pack") {
        return BUY_PACK;
    }
    return OTHER;
}

PromoAction PromoAction::fromJSON(const JSONNode* node)
{
    PromoAction action;
    if (node == nullptr || !node->isObject()) {
        return action;
    }
    // A key that is missing or has another JSON type leaves the default in place. An entry without
    // "value" keeps "none", which the constructor drops unless the store has an item of that id.
    if (const JSONNode* name = node->get("action"); name != nullptr && name->isString()) {
        action.action = actionFromName(name->as_string());
    }
    if (const JSONNode* value = node->get("value"); value != nullptr && value->isString()) {
        action.value = value->as_string();
    }
    if (const JSONNode* chance = node->get("chance"); chance != nullptr && chance->isNumber()) {
        action.chance = chance->as_float();
    }
    return action;
}

PromoAction PromoAction::fallback()
{
    PromoAction action;
    action.action = OPEN_MENU;
    action.value = "quests";
    action.chance = 1.0f;
    return action;
}

Promotions::Promotions()
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    validTargets = {"worlds", "create", "create_pacman", "quests", "login"};
    // Until the store has been refreshed only the five menu names are targets, so actions for
    // packs and campaigns are filtered out below.
    if (ProfileHost::get().isMarketRefreshed()) {
        const bool boughtAll = profile && (profile->hasBoughtPack("all_elements_pack") ||
                                           profile->hasBoughtPack("all_mana_elements_pack"));
        for (const ProfileHost::StoreEntry& item : ProfileHost::get().getStoreCategory("promo_packs")) {
            if (item.hidden) {
                continue;
            }
            // Owning either of the two packs hides both; the ownership test further down would
            // drop only the one that was bought.
            if (boughtAll && (item.id == "all_elements_pack" || item.id == "all_mana_elements_pack")) {
                continue;
            }
            validTargets.insert(item.id);
        }
        for (const ProfileHost::StoreEntry& item : ProfileHost::get().getStoreCategory("campaigns")) {
            validTargets.insert(item.id);
        }
    }

    bool error = false;
    std::unique_ptr<JSONNode> list(
        JSONNode::parse(ProfileHost::get().getConfigText(CONFIG_NAME, DEFAULT_ACTIONS), &error));
    if (!error && list && list->isArray()) {
        for (const JSONNode* entry : list->as_array()) {
            if (entry->isObject()) {
                actions.push_back(PromoAction::fromJSON(entry));
            }
        }
    }

    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [&](const PromoAction& action) {
                                     if (validTargets.count(action.value) == 0) {
                                         return true;
                                     }
                                     // Without a profile nothing counts as owned, so an action
                                     // with a valid target stays.
                                     if (!profile) {
                                         return false;
                                     }
                                     return profile->getUnlockedCampaigns().count(action.value) != 0 ||
                                            profile->hasBoughtPack(action.value);
                                 }),
                  actions.end());
    if (actions.empty()) {
        actions.push_back(PromoAction::fallback());
    }

    double sum = 0.0;
    for (const PromoAction& action : actions) {
        sum += action.chance;
    }
    // Chances that add up to nothing stay as they are: the draw then gives the fallback.
    if (sum > 0.0) {
        // Chances 1 and 3 become 0.25 and 0.75.
        for (PromoAction& action : actions) {
            action.chance = static_cast<float>(action.chance / sum);
        }
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const PromoAction& a, const PromoAction& b) { return a.chance < b.chance; });
}

PromoAction Promotions::drawAction() const
{
    // With shares 0.25 and 0.75, r = 0.2 gives the first action and r = 0.6 the second.
    const float r = static_cast<float>(qz::tools::rand()) / 32767.0f;
    float running = 0.0f;
    for (const PromoAction& action : actions) {
        running += action.chance;
        // Without the test for a positive chance, r = 0 could pick an action whose chance is 0.
        if (action.chance > 0.0f && r <= running) {
            return action;
        }
    }
    return PromoAction::fallback();
}
