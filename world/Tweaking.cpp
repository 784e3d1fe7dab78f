/*
 * Keeps named float settings read from a JSON list. Each value lives in a map by name, and the
 * names of the built-in tweak list are also mirrored in an array indexed by Tweak, with a flag
 * telling which slots are filled. Setting a value and the first read of a missing one both pass
 * through noteValue, which keeps the two copies equal.
 */
#include "world/Tweaking.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/DataListFile.h"

using qz::tools::JSONNode;

bool Tweaking::load(const std::string& fileName)
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle("GameResources/Config/" + fileName, failed);
    if (failed) {
        qz::tools::log("[Tweaking] Error while loading element descriptors!");
        return false;
    }
    return loadFromText(text);
}

Tweaking::Tweaking()
{
    // The result is ignored: after a failed load the table is simply empty, and getValue answers 0
    // for its names.
    load("tweaking.json");
}

Tweaking::Tweaking(bool loadDefault)
{
    if (loadDefault) {
        load("tweaking.json");
    }
}

bool Tweaking::loadFromText(const std::string& text)
{
    std::unique_ptr<JSONNode> root;
    bool parsed = false;
    const JSONNode* list = parseDataList(text, "tweaks", root, parsed);
    // Nothing has been changed at this point, so values set earlier survive a failed load.
    if (list == nullptr) {
        qz::tools::log("[Tweaking] Error while loading tweaks: no \"tweaks\" array");
        return false;
    }
    for (const JSONNode* entry : list->as_array()) {
        const JSONNode* name = (entry != nullptr && entry->isObject()) ? entry->get("name") : nullptr;
        const JSONNode* value = (entry != nullptr && entry->isObject()) ? entry->get("value") : nullptr;
        if (name == nullptr || !name->isString() || value == nullptr || !value->isNumber()) {
            qz::tools::log("[Tweaking] Error while loading tweaks: an entry without name or value is skipped");
            continue;
        }
        // Loads add to the table instead of replacing it: a later entry or a later text overrides
        // the names it gives and leaves the others.
        setValue(StringHash(name->as_string()), value->as_float());
    }
    return true;
}

void Tweaking::setValue(const StringHash& name, float value)
{
    values[name] = value;
    noteValue(name, value);
}

void Tweaking::noteValue(const StringHash& name, float value)
{
    // Compares with each built-in name in turn; a name outside that list stays in the map alone.
    for (size_t i = 0; i < kKnownCount; ++i) {
        if (hashOf(static_cast<Tweak>(i)) == name) {
            known[i] = value;
            held[i] = true;
            return;
        }
    }
}

float Tweaking::getValue(const StringHash& name)
{
    // Looked up first: emplace would make (and drop) a node for every name already there,
    // and the element rules read their constants every step.
    const auto found = values.find(name);
    if (found != values.end()) {
        return found->second;
    }
    // The 0 is noted as well as stored, so a name first met by a read is held like one that was
    // set.
    noteValue(name, 0.0f);
    return values.emplace(name, 0.0f).first->second;
}

void Tweaking::holdKnown()
{
    for (size_t i = 0; i < kKnownCount; ++i) {
        if (!held[i]) {
            // Called for its side effect: it stores 0 for a known name that has no value yet, so
            // that afterwards every slot is held.
            getValue(hashOf(static_cast<Tweak>(i)));
        }
    }
}

const std::vector<std::string>& Tweaking::knownNames()
{
    // The macro list yields the names in its own order, and hashOf indexes them by the Tweak's
    // number, so the enum must count from 0 in that same order.
    static const std::vector<std::string> names = {
#define PIXELWORLD_TWEAK_NAME(id, name) name,
        PIXELWORLD_TWEAKS(PIXELWORLD_TWEAK_NAME)
#undef PIXELWORLD_TWEAK_NAME
    };
    return names;
}

const StringHash& Tweaking::hashOf(Tweak tweak)
{
    static const std::vector<StringHash> hashes = [] {
        std::vector<StringHash> list;
        for (const std::string& name : knownNames()) {
            list.emplace_back(name);
        }
        return list;
    }();
    return hashes[static_cast<size_t>(tweak)];
}
