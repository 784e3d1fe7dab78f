/*
 * Loads background descriptions from JSON on demand and picks background names for new boards. A
 * lookup that misses the description map goes through retrieve() and readDescription() to
 * parseDescription(), and the result is stored under the requested name; preload() fills the same
 * map ahead of time. A second JSON file supplies the deprecated names, the exceptions and the
 * preset lists, and one read by readExceptions() replaces all three together. The installed
 * BackgroundHost decides which folder is tried first and which preset the random choice starts
 * from.
 */
#include "world/BackgroundDepot.h"

#include <algorithm>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"
#include "world/BackgroundHost.h"

using qz::tools::JSONNode;

namespace {

const char* const kReadError = "an error occured during the file reading operation";
const char* const kParseError = "an error occured during the parsing operation";
const char* const kBackgroundsFolder = "Backgrounds/";

// The value is read as a number and anything but 0 counts as true. The fallback applies only when
// the key is absent.
bool flagOr(const JSONNode* object, const char* key, bool fallback)
{
    const JSONNode* node = object->get(key);
    return node != nullptr ? node->as_double() != 0.0 : fallback;
}

// An absent key gives 0, which also replaces a different default in the struct: a layer without
// "scaleX" ends up with 0, not 1.
float numberOr0(const JSONNode* object, const char* key)
{
    const JSONNode* node = object->get(key);
    return node != nullptr ? static_cast<float>(node->as_double()) : 0.0f;
}

void readColor(const JSONNode* object, const char* key, BackgroundDescription::Color& colour)
{
    const JSONNode* node = object->get(key);
    if (node == nullptr || !node->isArray()) {
        return; // keeps the default
    }
    colour.r = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(node, 0));
    colour.g = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(node, 1));
    colour.b = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(node, 2));
    colour.a = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(node, 3));
}

// Items that are not strings are skipped, so ["a", 3, "b"] gives "a" and "b". An absent node or
// one that is no array gives an empty list.
std::vector<std::string> stringsOf(const JSONNode* node)
{
    std::vector<std::string> out;
    if (node == nullptr || !node->isArray()) {
        return out;
    }
    for (const JSONNode* item : node->as_array()) {
        if (item != nullptr && item->isString()) {
            out.push_back(item->as_string());
        }
    }
    return out;
}

// A picture named by a description: "path" + ".png" below the description's folder.
bool picturePath(const JSONNode* layer, const char* key, const std::string& folder, std::string& out)
{
    // out is written only on success. With the folder "Backgrounds/" and the name "hills" it
    // becomes "Backgrounds/hills.png".
    const JSONNode* node = layer->get(key);
    if (node == nullptr || !node->isString()) {
        return false;
    }
    const std::string& name = node->as_string();
    // The name comes from file data and becomes part of a path, so it has to pass this check
    // before it is joined to the folder.
    if (!qz::tools::strings::isSafeResourceName(name)) {
        qz::tools::log("[BackgroundDepot] refused picture name in a background description");
        return false;
    }
    out = folder + name + ".png";
    return true;
}

} // namespace

BackgroundDepot& BackgroundDepot::getInstance()
{
    static BackgroundDepot depot;
    return depot;
}

// References handed out by get() dangle after this. The emptied lists are read from their file
// again when next asked for.
void BackgroundDepot::clear()
{
    descriptions.clear();
    exceptions.clear();
    deprecated.clear();
    presets.clear();
}

bool BackgroundDepot::parseDescription(const std::string& text, const std::string& folder, BackgroundDescription& out)
{
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject()) {
        return false;
    }
    // Everything is collected in a local and assigned to out at the end, so a failed parse changes
    // nothing. Only the key is carried over from out; its other fields are replaced, by defaults
    // where the text sets nothing.
    BackgroundDescription description;
    description.key = out.key;
    description.name = qz::tools::json::getStringOrDefault(root->get("name"), "");
    if (const JSONNode* list = root->get("layers"); list != nullptr && list->isArray()) {
        for (const JSONNode* item : list->as_array()) {
            if (item == nullptr || !item->isObject()) {
                continue;
            }
            BackgroundDescription::Layer layer;
            layer.scaleX = numberOr0(item, "scaleX");
            layer.scaleY = numberOr0(item, "scaleY");
            layer.verticalRepeat = flagOr(item, "verticalRepeat", false);
            layer.pixelPerfect = flagOr(item, "pixelPerfect", false);
            // The result is ignored on purpose: lights are optional and stay an empty string when
            // absent or refused, while a missing "path" drops the whole layer.
            picturePath(item, "lights", folder, layer.lights);
            if (!picturePath(item, "path", folder, layer.path)) {
                continue; // a layer needs its picture
            }
            layer.horizonOffset = numberOr0(item, "horizonOffset");
            layer.depth = numberOr0(item, "depth");
            description.layers.push_back(layer);
        }
    }
    readColor(root.get(), "ground-color", description.groundColor);
    readColor(root.get(), "sky-color", description.skyColor);
    description.interpolationPoint = numberOr0(root.get(), "interpolation-point");
    description.interpolationLowerOffset = numberOr0(root.get(), "interpolation-lower-offset");
    if (const JSONNode* layer = root->get("sun-moon-layer")) {
        description.sunMoonLayer = layer->as_int();
    }
    description.skyEnabled = flagOr(root.get(), "sky-enabled", true);
    description.shootingStarsEnabled = flagOr(root.get(), "shooting-star-enabled", true);
    description.cloudsEnabled = flagOr(root.get(), "clouds-enabled", true);
    description.sunMoonEnabled = flagOr(root.get(), "sun-moon-enabled", true);
    out = description;
    return true;
}

bool BackgroundDepot::readDescription(const std::string& path, const std::string& folder, const std::string& key,
                                      const char* operation)
{
    bool failed = false;
    const std::string text = fs::readFileFromStorage(path, failed);
    if (failed) {
        qz::tools::log("[%s] %s", operation, kReadError);
        return false;
    }
    BackgroundDescription description;
    // The key must be set before parsing, since parseDescription() takes it from the object it is
    // given.
    description.key = key;
    if (!parseDescription(text, folder, description)) {
        qz::tools::log("[%s] %s", operation, kParseError);
        return false;
    }
    // emplace keeps an entry that already exists, so references to it stay valid and unchanged.
    descriptions.emplace(key, description);
    return true;
}

void BackgroundDepot::retrieve(const std::string& name)
{
    if (descriptions.count(name) != 0) {
        return;
    }
    // World files carry the name: it must stay a plain name below the folder.
    if (!qz::tools::strings::isSafeResourceName(name) || name.find('/') != std::string::npos) {
        qz::tools::log("[BackgroundDepot::retrieve] refused background name");
        return;
    }
    // A story level's own layers first, then the common ones.
    const std::string folder = BackgroundHost::current().getLayerFolder();
    // The extra read happens only when the host names another folder. If that file is missing or
    // does not parse, the common folder is tried next, so a campaign needs files only for the
    // backgrounds it changes.
    if (folder != kBackgroundsFolder && qz::tools::strings::isSafeResourceName(folder)) {
        if (readDescription(folder + name + ".json", folder, name, "BackgroundDepot::retrieve")) {
            return;
        }
    }
    readDescription(kBackgroundsFolder + name + ".json", kBackgroundsFolder, name, "BackgroundDepot::retrieve");
}

// The returned reference stays valid while more descriptions are added, because std::map does not
// move its elements; clear() ends that.
const BackgroundDescription& BackgroundDepot::get(const StringHash& name)
{
    const std::string key = name.text();
    auto found = descriptions.find(key);
    if (found == descriptions.end()) {
        retrieve(key);
        found = descriptions.find(key);
        if (found == descriptions.end()) {
            // Storing an empty description under the failed name means later calls find it at once
            // and do not read and log again. retrieve() and preload() also skip the name from then
            // on.
            BackgroundDescription none;
            none.key = key;
            found = descriptions.emplace(key, none).first;
        }
    }
    return found->second;
}

std::vector<std::string> BackgroundDepot::getAllNames() const
{
    std::vector<std::string> names;
    for (const std::string& file : fs::listStorageDirectoryFiles("Backgrounds")) {
        // The five characters cut off are the length of ".json": "hills.json" has ten characters
        // and keeps "hills".
        if (file.find(".json") != std::string::npos && file.size() >= 5) {
            names.push_back(file.substr(0, file.size() - 5));
        }
    }
    return names;
}

// Only the common folder is read here, whatever folder the host names. A file that fails leaves no
// entry, so get() tries that name again later.
void BackgroundDepot::preload()
{
    for (const std::string& name : getAllNames()) {
        if (descriptions.count(name) == 0 && qz::tools::strings::isSafeResourceName(name)) {
            readDescription(kBackgroundsFolder + name + ".json", kBackgroundsFolder, name, "BackgroundDepot::preload");
        }
    }
}

// On a read or parse failure the lists keep what they held. On success all three are replaced, and
// a key absent from the file empties its list.
void BackgroundDepot::readExceptions(const char* operation)
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle(EXCEPTIONS_FILE, failed);
    if (failed) {
        qz::tools::log("[%s] %s", operation, kReadError);
        return;
    }
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject()) {
        qz::tools::log("[%s] %s", operation, kParseError);
        return;
    }
    deprecated = stringsOf(root->get("deprecated"));
    exceptions = stringsOf(root->get("exceptions"));
    // Entries are assigned one by one below, so without this clear presets from an earlier read
    // would survive. If a preset appears twice, the later entry wins.
    presets.clear();
    if (const JSONNode* list = root->get("enabled_for_preset"); list != nullptr && list->isArray()) {
        for (const JSONNode* entry : list->as_array()) {
            if (entry == nullptr || !entry->isObject()) {
                continue;
            }
            const JSONNode* preset = entry->get("preset");
            if (preset == nullptr || !preset->isString()) {
                continue;
            }
            presets[preset->as_string()] = stringsOf(entry->get("backgrounds"));
        }
    }
}

// An empty list counts as not read yet, so if the file names no deprecated backgrounds, every call
// reads it again. The other getters of this file's lists work the same way.
const std::vector<std::string>& BackgroundDepot::getDeprecated()
{
    if (deprecated.empty()) {
        readExceptions("BackgroundDepot::getDeprecated");
    }
    return deprecated;
}

const std::vector<std::string>& BackgroundDepot::getExceptions()
{
    if (exceptions.empty()) {
        readExceptions("BackgroundDepot::getExceptions");
    }
    return exceptions;
}

// True also for a preset whose list of backgrounds is empty, so callers still have to check the
// list itself.
bool BackgroundDepot::hasPreset(const std::string& preset)
{
    if (presets.empty()) {
        readExceptions("BackgroundDepot::hasPreset");
    }
    return presets.count(preset) != 0;
}

std::vector<std::string> BackgroundDepot::getEnabledForPreset(const std::string& preset)
{
    if (presets.empty()) {
        readExceptions("BackgroundDepot::getEnabledForPreset");
    }
    auto found = presets.find(preset);
    return found != presets.end() ? found->second : std::vector<std::string>();
}

std::string BackgroundDepot::pickRandom()
{
    return pickRandom(BackgroundHost::current().getWorldPreset());
}

std::string BackgroundDepot::pickRandom(const std::string& preset)
{
    // An unknown preset, or one with an empty list, falls through to the general choice below.
    // Names offered by a preset are not compared with the exceptions.
    if (!preset.empty() && hasPreset(preset)) {
        const std::vector<std::string> offered = getEnabledForPreset(preset);
        if (!offered.empty()) {
            // The remainder keeps the index inside the list: a random 7 with three names gives
            // index 1. The list must not be empty, as a remainder by zero is undefined.
            return offered[size_t(qz::tools::rand()) % offered.size()];
        }
    }
    // The exceptions are taken out first, so a list of nothing but exceptions ends at once.
    std::vector<std::string> names = getAllNames();
    if (names.empty()) {
        return std::string();
    }
    const std::vector<std::string>& never = getExceptions();
    // remove_if only moves the kept names to the front and returns their new end; erase then cuts
    // off the rest.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& name) {
                                   return std::find(never.begin(), never.end(), name) != never.end();
                               }),
                names.end());
    if (names.empty()) {
        return std::string();
    }
    return names[size_t(qz::tools::rand()) % names.size()];
}
