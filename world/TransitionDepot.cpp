/*
 * Turns a JSON list of surface rules into a two-level map, from an element's name to the name
 * above it to a list of levels, and answers lookups by that pair. A load empties the depot, checks
 * the rules one by one, merges those that pass, and at the end gives each list a number. Lookups
 * hand out pointers into the map, so a pointer from getLevels holds only until the next load
 * clears it.
 */
#include "world/TransitionDepot.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/DataListFile.h"
#include "world/ParticleDescriptor.h"

using qz::tools::JSONNode;

namespace {

const char* const kTag = "[TransitionDepot::loadFromDisk]";
const StringHash kAir("Air");

// A name a rule may use: a described element, or "Air" above a stack. Names are checked
// only once descriptors are loaded.
bool isKnownName(const StringHash& name, bool airAllowed)
{
    // "Air" is accepted before the descriptors are asked, so it needs no descriptor of its own. It
    // is allowed only as the upper name.
    if (airAllowed && name == kAir) {
        return true;
    }
    const ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    // An empty descriptor depot lets every name pass, so rules loaded before the descriptors are
    // kept unchecked.
    return depot->size() == 0 || depot->getDescriptor(name) != nullptr;
}

// Reads a level list; false (with a log line) when a level is too short or malformed.
bool readLevels(const JSONNode* levels, const std::string& type, const std::string& above,
                TransitionDepot::LevelList& out)
{
    // Levels go into `out` as they are read, so after a false return it may hold the levels before
    // the bad one; the caller drops its list in that case. An empty array passes and gives an
    // empty list.
    for (const JSONNode* level : levels->as_array()) {
        if (level == nullptr || !level->isObject()) {
            qz::tools::log("%s \"%s\" under \"%s\": a level is not an object, rule skipped", kTag, type.c_str(),
                           above.c_str());
            return false;
        }
        const JSONNode* uvs = level->get("uvs");
        const JSONNode* scale = level->get("scale");
        // Missing or non-array "uvs" count as 0 values and so fail the same test as a list that is
        // too short.
        const size_t count = (uvs != nullptr && uvs->isArray()) ? uvs->as_array().size() : 0;
        // The values lie flat as u, v, u, v: 8 values make four pairs, while 6 are too few and 9
        // leave a u without its v.
        if (count < 8 || count % 2 != 0 || scale == nullptr || !scale->isNumber()) {
            qz::tools::log("%s \"%s\" under \"%s\": a level needs a scale and at least four (u, v) pairs, rule skipped",
                           kTag, type.c_str(), above.c_str());
            return false;
        }
        TransitionLevel read;
        read.scale = scale->as_float();
        const auto& values = uvs->as_array();
        for (size_t i = 0; i + 1 < count; i += 2) {
            if (values[i] == nullptr || !values[i]->isNumber() || values[i + 1] == nullptr ||
                !values[i + 1]->isNumber()) {
                qz::tools::log("%s \"%s\" under \"%s\": a tile coordinate is no number, rule skipped", kTag,
                               type.c_str(), above.c_str());
                return false;
            }
            read.uvs.emplace_back(values[i]->as_float(), values[i + 1]->as_float());
        }
        out.push_back(std::move(read));
    }
    return true;
}

} // namespace

TransitionDepot* TransitionDepot::getInstance()
{
    // The initializer runs once, even when several threads make the first call. The result of the
    // load is not looked at, so a file that cannot be read leaves a usable depot without rules.
    static TransitionDepot* depot = [] {
        auto* made = new TransitionDepot();
        made->loadFromDisk("transitions.json");
        return made;
    }();
    return depot;
}

bool TransitionDepot::loadFromDisk(const std::string& fileName)
{
    // Cleared before the read, so that a failure here leaves no rules of an earlier file;
    // loadFromText clears again because it can be called by itself.
    rules.clear();
    numbers.clear();
    bool failed = false;
    const std::string text = fs::readFileFromBundle("GameResources/Config/" + fileName, failed);
    if (failed) {
        qz::tools::log("%s an error occured during the file reading operation", kTag);
        return false;
    }
    return loadFromText(text);
}

bool TransitionDepot::loadFromText(const std::string& text)
{
    rules.clear();
    // The numbers are keyed by the addresses of lists inside `rules`, so they must go whenever the
    // rules go; an old address would otherwise still find a number.
    numbers.clear();
    std::unique_ptr<JSONNode> root;
    bool parsed = false;
    const JSONNode* list = parseDataList(text, "transitions", root, parsed);
    if (!parsed) {
        qz::tools::log("%s an error occured during the parsing operation", kTag);
        return false;
    }
    // Text that parses but has no such array counts as a successful load of no rules.
    if (list == nullptr) {
        qz::tools::log("%s the file has no \"transitions\" array", kTag);
        return true;
    }
    for (const JSONNode* entry : list->as_array()) {
        const JSONNode* typeNode = (entry != nullptr && entry->isObject()) ? entry->get("type") : nullptr;
        const JSONNode* aboveList = (entry != nullptr && entry->isObject()) ? entry->get("above") : nullptr;
        if (typeNode == nullptr || !typeNode->isString() || aboveList == nullptr || !aboveList->isArray()) {
            qz::tools::log("%s an entry without \"type\" or \"above\" is skipped", kTag);
            continue;
        }
        const StringHash type(typeNode->as_string());
        if (!isKnownName(type, false)) {
            qz::tools::log("%s unknown element \"%s\", its rules are skipped", kTag, type.c_str());
            continue;
        }
        for (const JSONNode* above : aboveList->as_array()) {
            const JSONNode* aboveName = (above != nullptr && above->isObject()) ? above->get("type") : nullptr;
            const JSONNode* levels = (above != nullptr && above->isObject()) ? above->get("levels") : nullptr;
            if (aboveName == nullptr || !aboveName->isString() || levels == nullptr || !levels->isArray()) {
                qz::tools::log("%s \"%s\": a rule without \"type\" or \"levels\" is skipped", kTag, type.c_str());
                continue;
            }
            const StringHash aboveType(aboveName->as_string());
            if (!isKnownName(aboveType, true)) {
                qz::tools::log("%s \"%s\": unknown element \"%s\" above it, rule skipped", kTag, type.c_str(),
                               aboveType.c_str());
                continue;
            }
            LevelList read;
            if (readLevels(levels, type.text(), aboveType.text(), read)) {
                // The map entry is made only once the whole rule has been read, so hasType stays
                // false for an element whose rules were all skipped. A pair given twice adds up:
                // two levels and then one give a list of three, in file order.
                LevelList& target = rules[type][aboveType];
                target.insert(target.end(), read.begin(), read.end());
            }
        }
    }
    // Numbered after all entries are merged, so a pair spread over several entries gets one
    // number. Map nodes do not move, so the addresses stay good as keys.
    numberLists();
    return true;
}

void TransitionDepot::numberLists()
{
    // Numbers go on from one load to the next, so that a particle still carrying a level of a
    // list read before does not take a new list for its own.
    static uint16_t last = 0;
    for (const auto& [type, byAbove] : rules) {
        for (const auto& [above, levels] : byAbove) {
            // After 65535 comes 1, not 0, because numberOf answers 0 for "no list".
            last = static_cast<uint16_t>(last == UINT16_MAX ? 1 : last + 1);
            numbers[&levels] = last;
        }
    }
}

uint16_t TransitionDepot::numberOf(const LevelList* levels) const
{
    // The list is found by address, not by content, so a copy of a depot's list gets 0.
    const auto it = levels != nullptr ? numbers.find(levels) : numbers.end();
    return it != numbers.end() ? it->second : 0;
}

bool TransitionDepot::hasTransition(const StringHash& type, const StringHash& above) const
{
    return getLevels(type, above) != nullptr;
}

// Uses find at both levels, since operator[] would add empty entries and make hasType true for
// elements that were merely asked about.
const TransitionDepot::LevelList* TransitionDepot::getLevels(const StringHash& type, const StringHash& above) const
{
    auto it = rules.find(type);
    if (it == rules.end()) {
        return nullptr;
    }
    auto inner = it->second.find(above);
    return inner == it->second.end() ? nullptr : &inner->second;
}
