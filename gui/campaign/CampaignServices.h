#pragma once
// What the campaign screens report to the analytics above them: each is a function the
// composition root installs at start-up. Until then nothing is reported. The helpers below call
// the installed function and do nothing without one.

#include <functional>
#include <string>

struct CampaignServices {
    // The screen the player came from when a campaign screen appeared.
    std::function<void(const std::string& location)> logPreviousLocation;
    // The first-run guide of the menus has been completed.
    std::function<void()> logTutorialCompleted;
    // A campaign's detail shown: campaign, whether it is owned ("false" before buying) and the
    // screen it was opened from.
    std::function<void(const std::string& campaign, const std::string& boughtStatus, const std::string& location)>
        logShowCampaignInfos;
    // A paid offer made to the player: the item and the currency it would be paid in.
    std::function<void(const std::string& item, const std::string& currency)> logOffer;
};

CampaignServices& campaignServices();

namespace campaignservices {
void logPreviousLocation(const std::string& location);
void logTutorialCompleted();
void logShowCampaignInfos(const std::string& campaign, const std::string& boughtStatus, const std::string& location);
void logOffer(const std::string& item, const std::string& currency);
// The running scene's screen name (its top popup's, frozen or not), else its layout name; empty
// without a running base scene.
std::string currentLocation();
} // namespace campaignservices
