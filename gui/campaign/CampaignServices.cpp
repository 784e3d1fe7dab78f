/*
 * Keeps one set of reporting functions for the whole program and wraps each in a call that can be
 * made at any time. The test before each call matters: calling an empty std::function throws.
 */
#include "gui/campaign/CampaignServices.h"

#include "gui/BaseScene.h"
#include "gui/PopupStack.h"

CampaignServices& campaignServices()
{
    // Built at the first call with every function empty. It is returned by reference, so a
    // function assigned through it is seen by later callers.
    static CampaignServices services;
    return services;
}

namespace campaignservices {

void logPreviousLocation(const std::string& location)
{
    if (campaignServices().logPreviousLocation) campaignServices().logPreviousLocation(location);
}

void logTutorialCompleted()
{
    if (campaignServices().logTutorialCompleted) campaignServices().logTutorialCompleted();
}

void logShowCampaignInfos(const std::string& campaign, const std::string& boughtStatus, const std::string& location)
{
    if (campaignServices().logShowCampaignInfos)
        campaignServices().logShowCampaignInfos(campaign, boughtStatus, location);
}

void logOffer(const std::string& item, const std::string& currency)
{
    if (campaignServices().logOffer) campaignServices().logOffer(item, currency);
}

std::string currentLocation()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return {};
    const std::string name = scene->getPopupStack().getScreenName();
    return name.empty() ? scene->layoutName() : name;
}

} // namespace campaignservices
