#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/StringHash.h"

// One level of a surface look: the texture scale and the texture tiles (u, v) it uses.
struct TransitionLevel {
    float scale = 0.0f;
    std::vector<std::pair<float, float>> uvs;
};

// The surface looks of stacks of an element by what lies above them ("Air" for an empty cell
// or the top of the board), read from "GameResources/Config/transitions.json".
class TransitionDepot {
public:
    using LevelList = std::vector<TransitionLevel>;

    // Created on first use, which loads "transitions.json".
    static TransitionDepot* getInstance();

    // Replaces the rules by those of the file; false (and an empty depot) when it cannot be
    // read or parsed. A rule naming an element that has no descriptor, or holding a level
    // with fewer than four (u, v) pairs or an odd number of values, is skipped with a log line.
    bool loadFromDisk(const std::string& fileName);
    bool loadFromText(const std::string& text);

    bool hasTransition(const StringHash& type, const StringHash& above) const;
    // True when the element has rules for anything above it.
    bool hasType(const StringHash& type) const { return rules.find(type) != rules.end(); }
    // The level list of the pair; null when there is none.
    const LevelList* getLevels(const StringHash& type, const StringHash& above) const;
    // The number of a level list of this depot, never 0 and never that of another list loaded in
    // the same run (until 65535 lists were loaded); 0 for null or a list of no rule. A particle
    // keeps the number of the list its surface level comes from.
    uint16_t numberOf(const LevelList* levels) const;
    size_t size() const { return rules.size(); }

private:
    // Numbers the lists of the rules just read.
    void numberLists();

    std::map<StringHash, std::map<StringHash, LevelList>> rules;
    std::unordered_map<const LevelList*, uint16_t> numbers;
};
