#include "gui/store/StoreScreens.h"

#include "gui/ScreenFactory.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/ShopScreen.h"

namespace {

int32_t storeScreenNumber(const qz::tools::Any& argument, int32_t fallback)
{
    const int32_t* number = argument.getIf<int32_t>();
    return number != nullptr ? *number : fallback;
}

} // namespace

void registerStoreScreens()
{
    const std::pair<const char*, screens::Maker> makers[] = {
        {"ShopScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             ShopScreen* shop = ShopScreen::create();
             if (shop != nullptr) shop->selectTab(ShopScreen::tabFromNumber(storeScreenNumber(argument, 0)));
             return shop;
         }},
        {"NotEnoughKarmaOpenShopScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             return NotEnoughKarmaOpenShopScreen::create(storeScreenNumber(argument, 0));
         }},
        {"NotEnoughManaOpenShopScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             return NotEnoughManaOpenShopScreen::create(storeScreenNumber(argument, 0));
         }},
        {"NotEnoughManaUseKarmaScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             const int mana = storeScreenNumber(argument, 0);
             const int karma = NotEnoughManaUseKarmaScreen::karmaFor(mana);
             return NotEnoughManaUseKarmaScreen::create(
                 mana, karma, [mana, karma] { NotEnoughManaUseKarmaScreen::exchange(mana, karma, nullptr); });
         }},
    };
    // Start-up may run again (tests compose the game more than once).
    for (const auto& [name, maker] : makers) {
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
}
