/*
 * Turns level change events from the notifier into text on a label that the widget does not own.
 * The constructor subscribes and setButton supplies the nodes; after that both setButton and
 * onEvent go through refresh, which does nothing until a label has been found.
 */
#include "gui/widgets/LevelButton.h"

#include "gui/BasePopup.h"
#include "gui/ScreenEvents.h"
#include "progress/Profile.h"
#include "2d/ParticleSystemQuad.h"

LevelButton::LevelButton()
{
    qz::tools::GlobalNotifier& bus = notifier();
    bus.addListener(this, screen_events::PLAYER_LEVEL_CHANGED);
    bus.addListener(this, screen_events::MISSION_COMPLETED);
    bus.addListener(this, screen_events::MISSION_COLLECTED);
}

LevelButton::~LevelButton()
{
    notifier().removeListenerFromAllEvents(this);
    if (particles != nullptr) {
        particles->unschedule("collect_particles");
        particles->stopSystem();
        particles->release();
        particles = nullptr;
    }
}

// The nodes are kept as plain pointers without a retain, so they must outlive their use here; a
// null node clears all three.
void LevelButton::setButton(cocos2d::Node* node, const std::string& labelName)
{
    button = node;
    levelLabel = node != nullptr ? node->getChildByName(labelName) : nullptr;
    refresh();
    badge = node != nullptr ? node->getChildByName("Notification") : nullptr;
}

void LevelButton::refresh()
{
    if (levelLabel == nullptr) {
        return;
    }
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const int32_t level = profile != nullptr ? profile->getLevel() : 0;
    // Widened before the addition, so even the largest int32_t level cannot overflow; level 4
    // shows as "5".
    BasePopup::setText(levelLabel, std::to_string(static_cast<int64_t>(level) + 1));
}

void LevelButton::onEvent(const std::string& name, const qz::tools::Any&)
{
    // Missions completed or collected are heard and left to the screens that show them.
    if (name == screen_events::PLAYER_LEVEL_CHANGED) {
        refresh();
    }
}

void LevelButton::setParticles(cocos2d::ParticleSystemQuad* system)
{
    if (system == particles) {
        return;
    }
    if (system != nullptr) {
        system->retain();
    }
    if (particles != nullptr) {
        particles->stopSystem();
        particles->release();
    }
    particles = system;
}
