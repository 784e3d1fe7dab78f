/*
 * Holds a map from flag names to JSON nodes and gives it typed access. The setters build a new
 * node and pass it to store, which marks the set dirty; the getters convert the node on each read,
 * so the same flag can be asked for as a boolean or as a number. A read lays the saved members
 * over the flags already there instead of clearing them first, applies the migrations and ends
 * clean. A merge only fills gaps.
 */
#include "progress/ProfileFlags.h"

#include <cmath>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace {

// The tutorial steps that a read never undoes.
const char* const kTutorialSteps[] = {
    "FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE",
    "FLAG_FTUE_FINISHED",         "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_MUSIC_DONE",
    "FTUE_PRESET_PIXEL_ART_DONE", "FTUE_PRESET_AVATAR_DONE",  "FTUE_PRESET_CAVEMAN_DONE",
    "FTUE_PRESET_LASER_DONE",
};

// The tutorial dialogues of the scenes: they last until the profile is next read.
const char* const kDialogFlags[] = {
    "FLAG_FTUE_DIALOG_CREATE",
    "FLAG_FTUE_DIALOG_PLAY",
    "FLAG_FTUE_DIALOG_WORLDS",
    "FLAG_FTUE_DIALOG_PLAY_MENU",
};

bool isTutorialStep(const std::string& name)
{
    for (const char* step : kTutorialSteps) {
        if (name == step) {
            return true;
        }
    }
    return false;
}

} // namespace

ProfileFlags::ProfileFlags()
{
    setDefaults();
}

bool ProfileFlags::getBool(const std::string& name, bool defaultValue) const
{
    auto found = values.find(name);
    return found == values.end() ? defaultValue : found->second->as_bool();
}

int32_t ProfileFlags::getInteger(const std::string& name, int32_t defaultValue) const
{
    auto found = values.find(name);
    if (found == values.end()) {
        return defaultValue;
    }
    // The number truncated; values past the 32-bit range are held at its ends.
    const double number = std::trunc(found->second->as_double());
    // NaN is the one value unequal to itself; it becomes 0 here because casting it to an integer
    // is undefined.
    if (!(number == number)) {
        return 0;
    }
    // The ends are compared as doubles before the cast, since casting a double outside the int32_t
    // range is undefined. So 3e9 gives INT32_MAX, while -2.7, truncated above, gives -2.
    if (number >= 2147483647.0) {
        return INT32_MAX;
    }
    if (number <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(number);
}

void ProfileFlags::store(const std::string& name, JSONNode* value)
{
    // The map takes the node over, so callers hand in one that nothing else owns.
    values[name].reset(value);
    dirty = true;
}

void ProfileFlags::setBool(const std::string& name, bool value)
{
    store(name, JSONNode::newBool(value));
}

void ProfileFlags::setInteger(const std::string& name, int32_t value)
{
    store(name, JSONNode::newNumber(value));
}

void ProfileFlags::setString(const std::string& name, const std::string& value)
{
    store(name, JSONNode::newString(value));
}

void ProfileFlags::remove(const std::string& name)
{
    if (values.erase(name) != 0) {
        dirty = true;
    }
}

void ProfileFlags::markTutorialDone()
{
    for (const char* step : kTutorialSteps) {
        setBool(step, true);
    }
    // These two are not in kTutorialSteps, so a later read treats them as ordinary flags and a
    // saved false replaces the true set here.
    setBool("FTUE_PRESET_PACMAN_DONE", true);
    setBool("FTUE_PRESET_RUNNER_DONE", true);
}

JSONNode* ProfileFlags::serialize()
{
    JSONNode* node = JSONNode::newObject();
    for (const auto& [name, value] : values) {
        node->addNodeToObject(name, value.copy());
    }
    return node;
}

bool ProfileFlags::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return false;
    }
    bool needsLegacyMigration = true;
    for (const auto& [name, value] : qz::tools::json::sortedMembers(node)) {
        if (isTutorialStep(name)) {
            // Either side being true is enough: true here and false in the save leaves true. When
            // both are false nothing is written.
            if (getBool(name, false) || value->as_bool()) {
                setBool(name, true);
            }
            // The member's presence decides, not its value: a save that holds it as false is not
            // migrated below either.
            if (name == "FLAG_FTUE_FINISHED") {
                needsLegacyMigration = false;
            }
        } else if (name == "FTUE_LEVEL_GALLERY_DONE") {
            if (value->as_bool()) {
                setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
                setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
                setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
                setBool("FLAG_FTUE_FINISHED", true);
            }
        } else {
            store(name, value->deepCopy());
        }
    }
    // getBool sees the set as it is after the loop, so a step that was true before the read counts
    // as well.
    if (needsLegacyMigration && getBool("FTUE_MAIN_MENU_PLAY_DONE", false)) {
        setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        setBool("FLAG_FTUE_FINISHED", true);
        remove("FLAG_FTUE_DIALOG_CREATE");
    }
    for (const char* flag : kDialogFlags) {
        remove(flag);
    }
    // Comes last because setBool, store and remove above raise the mark.
    dirty = false;
    return true;
}

void ProfileFlags::merge(const ProfileFlags& other)
{
    for (const auto& [name, value] : other.values) {
        if (values.count(name) == 0) {
            values.emplace(name, value);
        }
    }
}

// Overwrites the listed flags but does not clear the map: other flags keep their values.
void ProfileFlags::setDefaults()
{
    static const char* const kOffByDefault[] = {
        "FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE",
        "FLAG_FTUE_FINISHED",         "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_MUSIC_DONE",
        "FTUE_PRESET_PIXEL_ART_DONE", "FTUE_PRESET_AVATAR_DONE",  "FTUE_PRESET_CAVEMAN_DONE",
        "FTUE_PRESET_LASER_DONE",     "FTUE_PRESET_PACMAN_DONE",  "FTUE_PRESET_RUNNER_DONE",
        "FLAG_NO_FTUE_WIN32_REWARD",  "FLAG_UPDATE_INITIAL_MANA",
    };
    for (const char* flag : kOffByDefault) {
        setBool(flag, false);
    }
    setBool("USER_MOUSE_SCROLL", true);
}

std::string ProfileFlags::getText(const std::string& name) const
{
    auto found = values.find(name);
    if (found == values.end() || !found->second || !found->second->isString()) {
        return std::string();
    }
    return found->second->as_string();
}
