#pragma once
// The reward popup: tells the player what they received (one reward, or two) and grants it.
// By default the rewards are granted as soon as the popup has appeared; with grantOnPress they
// are granted when the player presses one of its buttons. Mana and karma fly as a trail from the
// reward's icon to the counter of the popup's top bar, which counts up when the trail arrives;
// with grantOnPress the popup closes when the first trail arrives. Either way each reward is
// granted once, and a reward the popup never got to grant (it was closed before it appeared) is
// granted when it leaves, so a collected reward is never lost.

#include <functional>
#include <memory>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "progress/ProfileHost.h"
#include "progress/Reward.h"

class PopupStack;

class GenericPopup4 : public BasePopup, public qz::tools::GlobalListener {
public:
    static GenericPopup4* create();
    ~GenericPopup4() override;
    // The reward of a rewarded video or a marketing grant: a single reward with the texts of
    // "VideoAds/SingleReward", credited when the player presses the button, pushed on `stack`.
    // Null when it cannot be made.
    static GenericPopup4* showGrantOnPress(const Reward& reward, PopupStack* stack, std::function<void()> onClose);
    // The reward popup of a collected mission on the running scene's stack; false when no
    // scene with a popup stack runs or the popup cannot be made (the tracker then grants at
    // once).
    static bool showMissionReward(const ProfileHost::RewardPopup& rewards);

    // One reward: the title, the info text of the single case and its button's label.
    void setSingleReward(const Reward& reward, const std::string& title, const std::string& info,
                         const std::string& buttonText);
    // Two rewards side by side.
    void setDoubleReward(const Reward& first, const Reward& second, const std::string& title, const std::string& info,
                         const std::string& buttonText);

    // Runs once, when the player closes the popup through one of its buttons.
    void setCloseCallback(std::function<void()> callback) { closeCallback = std::move(callback); }
    // True: the rewards wait for a button press instead of the popup's appearance.
    bool grantOnPress = false;

    const Reward& getRewardA() const { return rewardA; }
    const Reward& getRewardB() const { return rewardB; }
    bool isGranted() const { return granted; }

    const std::string& layoutName() override;
    void setup() override;
    void onShown() override;
    void onClosed() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // Seconds a trail takes from the reward to the counter.
    static constexpr float FLIGHT_SECONDS = 0.75f;
    // The trails on their way (they live in the running scene, not in the popup).
    int getFlightsInAir() const { return flightsInAir; }

    // The two bodies of the layout.
    static constexpr const char* SINGLE_CASE = "center/MainPanel/CaseSingleReward";
    static constexpr const char* DOUBLE_CASE = "center/MainPanel/CaseDobleReward";

private:
    // Hides the three case controls and shows the one asked for.
    cocos2d::Node* showCase(const char* path);
    // The element's icon, or the campaign's picture, on the reward's icon box, with its name.
    void showPicture(cocos2d::Node* box, const Reward& reward);
    // The reward's icon and amount in the slot ("RewardA" or "RewardB") of a case body.
    void showReward(cocos2d::Node* body, const std::string& slot, const Reward& reward);
    // Grants both rewards, once, flying the currency ones to the top bar; true when a trail
    // started. With closeAfter the first trail to arrive closes the popup.
    bool grantRewards(bool closeAfter);
    // A trail of the reward (mana or karma) from its icon to its counter; false when none flew.
    bool startFlight(const Reward& reward, bool second, bool closeAfter);
    // A trail arrived: counters count again; the first arrival with closing asked closes once.
    void onFlightArrived(bool closeAfter);
    void closeOnce();
    void onPress();

    Reward rewardA;
    Reward rewardB;
    std::function<void()> closeCallback;
    bool granted = false;
    bool pressed = false;
    bool closing = false;
    int flightsInAir = 0;
    // Expires with the popup: a trail that arrives later touches nothing of it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The icons of the shown rewards (null while none), bounced when their reward is granted.
    cocos2d::Node* iconA = nullptr;
    cocos2d::Node* iconB = nullptr;
};
