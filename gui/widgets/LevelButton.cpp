#include "gui/widgets/LevelButton.h"

#include "gui/BasePopup.h"
#include "progress/Profile.h"

namespace {

const char* const kLevelChanged = "player_level_changed";
const char* const kMissionCompleted = "mission_completed";
const char* const kMissionCollected = "mission_collected";

} // namespace

LevelButton::LevelButton()
{
    qz::tools::GlobalNotifier& bus = notifier();
    bus.addListener(this, kLevelChanged);
    bus.addListener(this, kMissionCompleted);
    bus.addListener(this, kMissionCollected);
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
    BasePopup::setText(levelLabel, std::to_string(static_cast<int64_t>(level) + 1));
}

void LevelButton::onEvent(const std::string& name, const qz::tools::Any&)
{
    // Missions completed or collected are heard and left to the screens that show them.
    if (name == kLevelChanged) {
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
