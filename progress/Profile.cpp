#include "progress/Profile.h"

#include "foundation/GlobalNotifier.h"

void Profile::requestSave()
{
    changed = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("profile_save_requested");
}

void Profile::setMouseScrollEnabled(bool enabled)
{
    if (enabled == isMouseScrollEnabled()) return;
    flags.setBool("USER_MOUSE_SCROLL", enabled);
    requestSave();
}

void ProfileFlags::markTutorialDone()
{
    static const char* const kSteps[] = {
        "FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE",
        "FLAG_FTUE_FINISHED",         "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_MUSIC_DONE",
        "FTUE_PRESET_PIXEL_ART_DONE", "FTUE_PRESET_AVATAR_DONE",  "FTUE_PRESET_CAVEMAN_DONE",
        "FTUE_PRESET_LASER_DONE",     "FTUE_PRESET_PACMAN_DONE",  "FTUE_PRESET_RUNNER_DONE"};
    for (const char* step : kSteps) setBool(step, true);
}

const std::string& ProfileFlags::getText(const std::string& name) const
{
    static const std::string none;
    auto found = texts.find(name);
    return found == texts.end() ? none : found->second;
}

void ProfileFlags::setText(const std::string& name, const std::string& value)
{
    texts[name] = value;
    changed = true;
}

void Profile::addMana(int64_t amount)
{
    mana += amount;
    changed = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed");
}

void Profile::addKarma(int64_t amount)
{
    karma += amount;
    changed = true;
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed");
}

namespace {
ProfileManager* replacement = nullptr;
}

ProfileManager& ProfileManager::getInstance()
{
    if (replacement != nullptr) {
        return *replacement;
    }
    static ProfileManager* instance = new ProfileManager();
    return *instance;
}

void ProfileManager::setInstance(ProfileManager* manager)
{
    replacement = manager;
}

void ProfileManager::update(float dt)
{
    if (isProfileLoaded()) {
        playingTime += dt;
    }
}

void ProfileManager::start()
{
    if (!current) {
        current = std::make_shared<Profile>();
    }
    qz::tools::GlobalNotifier::getInstance().postEvent("profile_created");
    fetchIfOnline();
}
