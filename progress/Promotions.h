#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace qz::tools {
class JSONNode;
}

// One candidate of the main menu's promo corner: open a menu, buy a campaign or buy a pack.
struct PromoAction {
    enum Kind : int32_t { OPEN_MENU = 0, BUY_CAMPAIGN = 1, BUY_PACK = 2, OTHER = 3 };

    int32_t action = OTHER;
    std::string value = "none";
    // Relative chance; a share of 1 once the candidates are normalised.
    float chance = 0.0f;

    // Keys "action", "value", "chance", each taken only when it has its JSON type.
    static PromoAction fromJSON(const qz::tools::JSONNode* node);
    // "open_menu" 0, "buy_campaign" 1, "buy_pack" 2, anything else 3.
    static int32_t actionFromName(const std::string& name);
    // Open the quests menu, chance 1.
    static PromoAction fallback();
};

// Chooses the promo corner's action: the candidates of the configuration variable
// "promoCorner.actions" that point at something the player can use and does not own yet,
// drawn by their chances.
class Promotions {
public:
    Promotions();
    virtual ~Promotions() = default;

    // One action drawn by chance; the fallback when none is drawn (no candidates, or chances
    // that add up to nothing).
    PromoAction drawAction() const;

    const std::vector<PromoAction>& getActions() const { return actions; }
    const std::unordered_set<std::string>& getValidTargets() const { return validTargets; }

    static constexpr const char* CONFIG_NAME = "promoCorner.actions";
    static constexpr const char* DEFAULT_ACTIONS = R"([{"action":"open_menu","value":"quests","chance":1.0}])";

private:
    std::unordered_set<std::string> validTargets;
    std::vector<PromoAction> actions;
};
