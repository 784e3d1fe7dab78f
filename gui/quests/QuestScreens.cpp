#include "gui/quests/QuestScreens.h"

#include <utility>

#include "gui/ScreenFactory.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/quests/MissionTrackerPopup.h"
#include "gui/quests/ShareScreen.h"
#include "gui/quests/VictoryScreen.h"

void registerQuestScreens()
{
    // The quests open over the main menu unless the opener says 0 (over the gameplay scene).
    const screens::Maker quests = [](const qz::tools::Any& argument) -> BasePopup* {
        const int32_t* from = argument.getIf<int32_t>();
        return DailyQuestsScreen::create(from != nullptr ? *from : 1);
    };
    const screens::Maker tracker = [](const qz::tools::Any&) -> BasePopup* { return MissionTrackerPopup::create(); };
    const screens::Maker victory = [](const qz::tools::Any&) -> BasePopup* { return VictoryScreen::create(); };
    const screens::Maker share = [](const qz::tools::Any&) -> BasePopup* { return ShareScreen::create(); };
    const std::pair<const char*, screens::Maker> makers[] = {
        {"DailyQuestsScreen", quests},    {"DailyQuestScreen", quests},
        {"MissionTrackerPopup", tracker}, {"MissionTrackerScreen", tracker},
        {"VictoryScreen", victory},       {"VictoryScreenV76", victory},
        {"ShareScreen", share},
    };
    // Start-up may run again (tests compose the game more than once).
    for (const auto& [name, maker] : makers) {
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
}
