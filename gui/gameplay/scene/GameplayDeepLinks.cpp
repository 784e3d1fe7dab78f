// The gameplay scene's marketing custom actions (deep links): purchases and the shop, the
// screens of the play flow, the world creation after a victory, the daily quests, the online
// gallery and a public world. Screens of other parts of the game open through the screen
// factory.
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "gui/BasePopup.h"
#include "gui/DeepLinks.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "world/WorldModel.h"
#include "2d/Transition.h"
#include "base/Director.h"

namespace {

const char* const kScene = "Gameplay";
// The screens that end a level won; the world creation opens from them only.
const char* const kVictoryScreens[] = {"VictoryScreen", "VictoryCampaignScreen", "NewVictoryScreen"};
// The world-creation preset of the maze worlds.
constexpr int32_t kPacmanPreset = 6;

// A screen of another part of the game on the scene's stack, named by its class.
BasePopup* push(Gameplay& scene, const std::string& className, const qz::tools::Any& argument)
{
    BasePopup* popup = screens::open(scene, className, argument);
    if (popup != nullptr) popup->setName(className);
    return popup;
}

bool readWorld(const qz::tools::JSONNode* node, WorldModel& world)
{
    return world.deserialize(node);
}

} // namespace

void Gameplay::customAction(const ActionParams& params)
{
    const std::string* name = deeplinks::param<std::string>(params, kScene, "(unnamed)", "CustomActionName");
    if (name == nullptr) return;
    const std::string& action = *name;
    if (action == "Buy Mana") {
        deeplinks::buyCurrency(*this, params, kScene, "mana_pack", 1);
    } else if (action == "Buy Karma") {
        deeplinks::buyCurrency(*this, params, kScene, "karma_pack", 2);
    } else if (action == "Buy Pack") {
        deeplinks::buyPack(*this, params, kScene, [](const std::string& id, const std::string& from) {
            GameplayHost::get().logScreenFrom(id, from);
        });
    } else if (action == "Buy Campaign") {
        const std::string* campaign = deeplinks::param<std::string>(params, kScene, action, "Campaign ID");
        if (campaign == nullptr || campaign->empty()) return;
        push(*this, "PlayModeScreen", qz::tools::Any(0));
        push(*this, "CampaignMap", qz::tools::Any(*campaign));
    } else if (action == "Open Menu") {
        const std::string* menu = deeplinks::param<std::string>(params, kScene, action, "Menu ID");
        if (menu == nullptr) return;
        if (*menu == "Play") {
            push(*this, "PlayModeScreen", qz::tools::Any(0));
        } else if (*menu == "Create") {
            openCreateWorldAfterVictory();
        } else if (*menu == "CreatePacman") {
            openPacmanWorldAfterVictory();
        } else if (*menu == "Daily Quests") {
            openDailyQuests();
        } else if (*menu == "Online Gallery") {
            openOnlineGallery();
        } else if (*menu == "Mission Tracker") {
            openMissions();
        } else if (*menu != "Friends") {
            qz::tools::log("[Gameplay::customAction] no menu '%s'", menu->c_str());
        }
    } else if (action == "Open Chat") {
        if (cocos2d::Scene* menu = mainmenu::create())
            cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
    } else if (action == "Play World") {
        if (const std::string* world = deeplinks::param<std::string>(params, kScene, action, "World ID"))
            playOnlineWorld(*world);
    } else {
        qz::tools::log("[Gameplay::customAction] unknown action '%s'", action.c_str());
    }
}

bool Gameplay::isVictoryOnTop() const
{
    for (const char* screen : kVictoryScreens) {
        if (isTopPopup(screen)) return true;
    }
    return false;
}

void Gameplay::openCreateWorldAfterVictory()
{
    if (isVictoryOnTop()) push(*this, "CreateWorld", qz::tools::Any(0));
}

void Gameplay::openPacmanWorldAfterVictory()
{
    if (!isVictoryOnTop()) return;
    CreateWorld::s_initialPreset = kPacmanPreset;
    push(*this, "CreateWorld", qz::tools::Any(0));
}

void Gameplay::openDailyQuests()
{
    push(*this, "DailyQuestsScreen", qz::tools::Any(0));
}

void Gameplay::openOnlineGallery()
{
    push(*this, "WorldsGallery", qz::tools::Any(0));
}

void Gameplay::playOnlineWorld(const std::string& worldId)
{
    // The answer goes to the gameplay scene running when it arrives, if any.
    deeplinks::requestWorld(worldId, [](const qz::api::RequestPtr&, const qz::api::Response& response) {
        Gameplay* scene = Gameplay::getCurrent();
        if (scene == nullptr) return;
        for (const WorldModel& world : deeplinks::worldsOfAnswer(response, "Gameplay::playOnlineWorld", readWorld))
            push(*scene, "WorldsGallery", qz::tools::Any(world));
    });
}
