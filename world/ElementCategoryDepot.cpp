/*
 * Turns the element categories JSON into lookup tables and answers from them which category an
 * element belongs to, whether a category is shown and in what order elements appear. loadJSON
 * reads the bundled resource and hands its text to loadFromText, which can also be called directly
 * with another text; both empty the tables first. The queries combine those tables with the
 * functions in access, which tell about the player and the store. sortElements and getCategoryIdOf
 * load the resource themselves when they find nothing loaded, the latter under the mutex.
 */
#include "world/ElementCategoryDepot.h"

#include <algorithm>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace {

const char* const kParseError = "[ElementCategoryDepot::loadJSON] an error occured during the parsing operation";

// An unknown word is logged but still yields a layout, so one odd category does not stop the rest
// of the file from loading.
int32_t layoutFromWord(const std::string& word)
{
    if (word == "big") {
        return ElementCategory::LAYOUT_BIG;
    }
    if (word == "palette") {
        return ElementCategory::LAYOUT_PALETTE;
    }
    if (word == "backgrounds") {
        return ElementCategory::LAYOUT_BACKGROUNDS;
    }
    if (word != "standard") {
        qz::tools::log("[ElementCategoryDepot::loadJSON] unknown layout \"%s\", using \"standard\"", word.c_str());
    }
    return ElementCategory::LAYOUT_STANDARD;
}

// Takes null, so callers can pass the result of get() for an absent key unchecked. Anything but an
// array gives an empty list; items that are no strings are dropped, while order and duplicates
// stay.
std::vector<std::string> readNames(const JSONNode* array)
{
    std::vector<std::string> names;
    if (array == nullptr || !array->isArray()) {
        return names;
    }
    for (const JSONNode* item : array->as_array()) {
        if (item != nullptr && item->isString()) {
            names.push_back(item->as_string());
        }
    }
    return names;
}

} // namespace

ElementCategoryDepot& ElementCategoryDepot::getInstance()
{
    static ElementCategoryDepot depot;
    return depot;
}

// Fills in the fallback functions at once, since the queries call them without testing and calling
// an empty std::function throws.
ElementCategoryDepot::ElementCategoryDepot()
{
    setAccess({});
}

// Replaces the whole set: a function left empty in the new value falls back to "no", it does not
// keep the one set before.
void ElementCategoryDepot::setAccess(Access value)
{
    access = std::move(value);
    if (!access.isUnlocked) {
        access.isUnlocked = [](const std::string&) { return false; };
    }
    if (!access.isFree) {
        access.isFree = [](const std::string&) { return false; };
    }
    if (!access.isInStore) {
        access.isInStore = [](const std::string&) { return false; };
    }
    if (!access.profileLevel) {
        access.profileLevel = [] { return 0; };
    }
}

void ElementCategoryDepot::clearTables()
{
    modes.clear();
    specialIcons.clear();
    unlockLevels.clear();
    deprecatedElements.clear();
    // A load that fails after this point leaves the flag false, so the next sortElements tries the
    // resource again.
    loaded = false;
}

bool ElementCategoryDepot::loadJSON()
{
    // Needed besides the clearing in loadFromText, which a failed read never reaches.
    clearTables();
    bool failed = false;
    std::string text = fs::readFileFromBundle(resourcePath, failed);
    if (failed) {
        qz::tools::log("%s", kParseError);
        return false;
    }
    return loadFromText(text);
}

bool ElementCategoryDepot::loadFromText(const std::string& text)
{
    clearTables();
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject()) {
        qz::tools::log("%s", kParseError);
        return false;
    }

    // Each section is optional: one that is absent or of the wrong kind leaves its table empty and
    // the load still succeeds.
    if (const JSONNode* levels = root->get("unlockLevel"); levels != nullptr && levels->isArray()) {
        for (const JSONNode* entry : levels->as_array()) {
            if (entry == nullptr || !entry->isObject()) {
                continue;
            }
            const JSONNode* levelNode = entry->get("level");
            int32_t level = levelNode != nullptr ? levelNode->as_int() : 0;
            for (const std::string& name : readNames(entry->get("elements"))) {
                // A later entry wins: with an element under level 3 and again under level 5, it
                // ends at 5.
                unlockLevels[name] = level;
            }
        }
    }

    for (const std::string& name : readNames(root->get("deprecatedElements"))) {
        deprecatedElements.push_back(name);
    }

    if (const JSONNode* modesNode = root->get("modes"); modesNode != nullptr && modesNode->isObject()) {
        for (const auto& [modeName, list] : modesNode->as_object()) {
            ElementMode mode;
            mode.name = modeName;
            if (list != nullptr && list->isArray()) {
                for (const JSONNode* item : list->as_array()) {
                    if (item == nullptr || !item->isObject()) {
                        continue;
                    }
                    ElementCategory category;
                    category.id = qz::tools::json::getStringOrDefault(item->get("id"), "");
                    category.layout = layoutFromWord(qz::tools::json::getStringOrDefault(item->get("layout"), ""));
                    category.elements = readNames(item->get("elements"));
                    category.packToOffer = qz::tools::json::getStringOrDefault(item->get("packToOffer"), "");
                    // The map sorts categories by id, so the file's sequence is kept here. An id
                    // that occurs twice stands twice in this list, while the map holds just the
                    // later category.
                    mode.order.push_back(category.id);
                    mode.categories[category.id] = std::move(category);
                }
            }
            modes[modeName] = std::move(mode);
        }
    }

    if (const JSONNode* icons = root->get("specialIcons"); icons != nullptr && icons->isArray()) {
        for (const JSONNode* item : icons->as_array()) {
            if (item == nullptr || !item->isObject()) {
                continue;
            }
            SpecialIcon icon;
            icon.type = qz::tools::json::getStringOrDefault(item->get("type"), "");
            icon.name = qz::tools::json::getStringOrDefault(item->get("name"), "");
            icon.icon = qz::tools::json::getStringOrDefault(item->get("icon"), "");
            // An icon named like the type is kept as a flag with the string cleared, so readers
            // must test iconIsType before using icon.
            if (icon.icon == icon.type) {
                icon.iconIsType = true;
                icon.icon.clear();
            }
            if (const JSONNode* overlay = item->get("overlay"); overlay != nullptr) {
                icon.hasOverlay = true;
                icon.overlay = qz::tools::json::getStringOrDefault(overlay, "");
            }
            if (const JSONNode* tint = item->get("tint"); tint != nullptr && tint->isArray()) {
                // The flag tells a tint whose four channels are zero from no tint at all.
                icon.hasTint = true;
                for (unsigned i = 0; i < 4; ++i) {
                    icon.tint[i] = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(tint, i));
                }
            }
            specialIcons[icon.type] = std::move(icon);
        }
    }

    loaded = true;
    return true;
}

std::string ElementCategoryDepot::getCategoryIdOf(const std::string& element)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (modes.empty()) {
        loadJSON();
    }
    // Both maps iterate in key order, so an element listed in several categories gets the first by
    // mode name, then by id, whatever the file's order.
    for (const auto& [modeName, mode] : modes) {
        for (const auto& [id, category] : mode.categories) {
            if (std::find(category.elements.begin(), category.elements.end(), element) != category.elements.end()) {
                return id;
            }
        }
    }
    // Nothing lists it: the first category there is, or no category at all.
    for (const auto& [modeName, mode] : modes) {
        if (!mode.categories.empty()) {
            return mode.categories.begin()->first;
        }
    }
    return std::string();
}

bool ElementCategoryDepot::isDeprecated(const std::string& element) const
{
    return std::find(deprecatedElements.begin(), deprecatedElements.end(), element) != deprecatedElements.end();
}

int32_t ElementCategoryDepot::getUnlockLevel(const std::string& element) const
{
    auto it = unlockLevels.find(element);
    return it == unlockLevels.end() ? 0 : it->second;
}

// Deprecated elements stay visible to a player for whom this holds; isCategoryHidden and
// sortElements both rely on it.
bool ElementCategoryDepot::isAvailable(const std::string& name) const
{
    return access.isUnlocked(name) || access.isFree(name);
}

// Palette and background categories show even with no elements. Others need at least one element
// that is either not deprecated or available, so an empty one is hidden, as is an id the mode does
// not have.
bool ElementCategoryDepot::isCategoryHidden(const ElementMode& mode, const std::string& categoryId) const
{
    auto it = mode.categories.find(categoryId);
    if (it == mode.categories.end()) {
        return true;
    }
    const ElementCategory& category = it->second;
    if (category.layout == ElementCategory::LAYOUT_PALETTE || category.layout == ElementCategory::LAYOUT_BACKGROUNDS) {
        return false;
    }
    for (const std::string& name : category.elements) {
        if (!(isDeprecated(name) && !isAvailable(name))) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> ElementCategoryDepot::sortElements(const std::vector<std::string>& names, bool hideDeprecated)
{
    if (!loaded) {
        loadJSON();
    }
    // The comparison runs one above the profile's level: profile level 4 opens elements with
    // unlock levels up to 5.
    const int32_t level = access.profileLevel() + 1;
    std::vector<std::pair<int64_t, std::string>> kept;
    int64_t i = 0;
    for (const std::string& name : names) {
        bool unlocked = isAvailable(name);
        if (hideDeprecated && !unlocked && isDeprecated(name)) {
            // Skipped names do not advance i, so positions count kept names only.
            continue;
        }
        int32_t u = getUnlockLevel(name);
        // Open elements keep their position as key; locked ones follow by unlock level, then
        // position. At level 1, with A needing 3, B unlocked and C needing 2, the keys are 4000, 1
        // and 3002, giving B, C, A. An element in the store stays locked at any level until it is
        // available. The groups separate cleanly while fewer than 1000 names are kept, because
        // locked keys begin at 1000.
        int64_t key = (unlocked || (!access.isInStore(name) && level >= u)) ? i : int64_t(u) * 1000 + i + 1000;
        kept.emplace_back(key, name);
        ++i;
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> result;
    result.reserve(kept.size());
    for (auto& entry : kept) {
        result.push_back(std::move(entry.second));
    }
    return result;
}
