#pragma once
// Grants the currency rewards that come from outside the game's own flow: the rewards of the
// in-app messaging service's custom actions and the offer wall's currency. A reward attached to a
// purchase action waits until that purchase completes; any other is granted at once. Granting
// shows the reward popup, which credits the reward when the player presses its button.

#include <map>
#include <string>
#include <vector>

#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "progress/Reward.h"

class KRVRewardsController : public qz::tools::GlobalListener {
public:
    using Parameters = std::map<std::string, qz::tools::Any>;

    struct PendingReward {
        std::string actionName;
        std::string itemId;       // empty: any item of the kind
        std::string purchaseKind; // the purchase payload that releases it
        Reward reward;
    };

    // Made on first use; hears the purchase completions.
    static KRVRewardsController& getInstance();

    // False when the parameters carry no reward or it was queued behind a purchase; true when
    // the reward is to be granted now (grantActionReward).
    bool queuePurchaseReward(const Parameters& parameters);
    void grantActionReward(const Parameters& parameters);
    // Shows the reward popup on the running scene (nothing for an empty reward or amount 0).
    void grantReward(const Reward& reward);

    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    const std::vector<PendingReward>& getPendingRewards() const { return pendingRewards; }
    void clearPendingRewards() { pendingRewards.clear(); }

private:
    KRVRewardsController();
    // The reward of the parameters; false when it has none (or its values have wrong types).
    static bool readReward(const Parameters& parameters, Reward& reward);

    std::vector<PendingReward> pendingRewards;
};
