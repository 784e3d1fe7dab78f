/*
 * Switches the keyboard lighting for vehicles and fills the function slots through which the
 * rescue level condition reaches its on-screen counter. The condition acquires a counter, sets its
 * text and releases it, and sees it only as an untyped pointer. The slots capture nothing and find
 * the shown scene when they are called, so they can be installed before any scene exists.
 */
#include "app/GameMachinesHost.h"

#include "2d/SpriteFrameCache.h"
#include "app/KeyboardLighting.h"
#include "app/ShownGameplay.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/GameModeCreate.h"
#include "ui/UIImageView.h"
#include "ui/UIText.h"

namespace {
// The sheet of the counter's icons.
const char* const kRescueAtlas = "GameResources/GUI/RescueAtlas.json";
} // namespace

GameMachinesHost& GameMachinesHost::getInstance()
{
    static GameMachinesHost host;
    return host;
}

void GameMachinesHost::showVehicleKeys()
{
    KeyboardLighting::getInstance()->showMovementKeys();
}

void GameMachinesHost::showPlatformerKeys()
{
    KeyboardLighting::getInstance()->showPlatformerKeys();
}

void GameMachinesHost::installRescueHud()
{
    Component_EntityCountLevelCondition::Hud& hud = Component_EntityCountLevelCondition::Hud::get();
    hud.isShown = [] { return shownGameplay() != nullptr; };
    hud.isEditingWithoutPlaytest = [] {
        const auto* create = dynamic_cast<const GameModeCreate*>(GameMode::getCurrent());
        return create != nullptr && !create->isPlaytesting();
    };
    hud.acquireCounter = [](const std::string& icon) -> void* {
        Gameplay* scene = shownGameplay();
        cocos2d::Node* counter = scene != nullptr ? scene->acquireFinishCounter() : nullptr;
        if (counter == nullptr) return nullptr;
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        // The sheet must be in the frame cache before loadTexture, because PLIST makes the icon a
        // frame name and not a file path. The check avoids loading the sheet again.
        if (!frames->isSpriteFramesWithFileLoaded(kRescueAtlas)) frames->addSpriteFramesWithFile(kRescueAtlas);
        if (auto* picture = dynamic_cast<cocos2d::ui::ImageView*>(counter->getChildByName("Icon")))
            picture->loadTexture(icon, cocos2d::ui::Widget::TextureResType::PLIST);
        // The untyped pointer is made from a Node pointer, and the other two slots cast it back to
        // that same type. A counter without an "Icon" child is still returned.
        return counter;
    };
    hud.setCounterText = [](void* counter, const std::string& text) {
        auto* node = static_cast<cocos2d::Node*>(counter);
        if (auto* label = dynamic_cast<cocos2d::ui::Text*>(node->getChildByName("Counter"))) label->setString(text);
    };
    hud.releaseCounter = [](void* counter) {
        if (Gameplay* scene = shownGameplay()) scene->releaseFinishCounter(static_cast<cocos2d::Node*>(counter));
    };
}
