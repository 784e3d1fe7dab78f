#include "progress/ProfileServices.h"

#include <ctime>

#include "progress/DailyQuestSettings.h"

ProfileServices& ProfileServices::get()
{
    static ProfileServices services;
    return services;
}

bool ProfileServices::marketRefreshed()
{
    return get().isMarketRefreshed ? get().isMarketRefreshed() : false;
}

ProfileServices::StoreItemInfo ProfileServices::storeItem(const std::string& itemId)
{
    return get().findStoreItem ? get().findStoreItem(itemId) : StoreItemInfo();
}

uint32_t ProfileServices::karmaInMana(uint32_t karma)
{
    return get().convertKarmaToMana ? get().convertKarmaToMana(karma) : karma * 500u;
}

int64_t ProfileServices::serverTime()
{
    return get().getServerTime ? get().getServerTime() : static_cast<int64_t>(std::time(nullptr));
}

DailyQuestSettings& ProfileServices::dailyQuestSettings()
{
    if (get().getDailyQuestSettings) {
        if (DailyQuestSettings* settings = get().getDailyQuestSettings()) {
            return *settings;
        }
    }
    static DailyQuestSettings defaults;
    return defaults;
}

int32_t ProfileServices::configInteger(const std::string& name, int32_t fallback)
{
    return get().getConfigInteger ? get().getConfigInteger(name, fallback) : fallback;
}

const MissionTracking* ProfileServices::missionTracking()
{
    return get().getMissionTracking ? get().getMissionTracking() : nullptr;
}

void ProfileServices::report(const PurchaseReport& purchase)
{
    if (get().reportPurchase) {
        get().reportPurchase(purchase);
    }
}
