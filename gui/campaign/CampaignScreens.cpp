/*
 * Gives the screen factory one maker for each campaign screen, under the name that opens it. A
 * maker gets an untyped argument, reads it only if it holds the expected type, and otherwise opens
 * the screen without it, so a missing or wrong argument is no error.
 */
#include "gui/campaign/CampaignScreens.h"

#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignDetail.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/campaign/PlayModeScreen.h"

void registerCampaignScreens()
{
    const std::pair<const char*, screens::Maker> makers[] = {
        {"PlayModeScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             // Only an int32_t counts as the mode; with another type or no argument the screen
             // opens with mode 1.
             const int32_t* mode = argument.getIf<int32_t>();
             return PlayModeScreen::create(mode != nullptr ? *mode : 1);
         }},
        {"CampaignMap",
         [](const qz::tools::Any& argument) -> BasePopup* {
             // Stored before create(), since the map takes its campaign from this static. Without
             // a string the name set last stays in force.
             if (const std::string* name = argument.getIf<std::string>()) CampaignMap::campaignName = *name;
             return CampaignMap::create();
         }},
        {"CampaignLevelDetail", [](const qz::tools::Any&) -> BasePopup* { return CampaignLevelDetail::create(); }},
        {"CampaignDetail",
         [](const qz::tools::Any& argument) -> BasePopup* {
             CampaignDetail* detail = CampaignDetail::create();
             const std::string* name = argument.getIf<std::string>();
             if (detail != nullptr && name != nullptr) detail->setCampaign(*name);
             return detail;
         }},
        // The plain form, with the text given.
        {"LoadingScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             LoadingScreen* screen = LoadingScreen::create();
             const std::string* text = argument.getIf<std::string>();
             if (screen != nullptr && text != nullptr) screen->setText(*text);
             return screen;
         }},
    };
    // Start-up may run again (tests compose the game more than once).
    for (const auto& [name, maker] : makers) {
        // A name that is already registered keeps the maker it has.
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
}
