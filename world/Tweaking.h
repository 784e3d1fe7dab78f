#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/StringHash.h"

// The board's named simulation constants, read from "GameResources/Config/tweaking.json".
class Tweaking {
public:
    // An empty table, then load("tweaking.json").
    Tweaking();
    // An empty table when loadDefault is false (tests and tools fill it themselves).
    explicit Tweaking(bool loadDefault);

    // Reads "GameResources/Config/" + fileName; later entries of a name overwrite earlier
    // ones. False (with a log line) when the file cannot be read or is no tweak table.
    bool load(const std::string& fileName);
    bool loadFromText(const std::string& text);

    // The value of a name; a name not in the table is added with 0 and reads as 0.
    float getValue(const StringHash& name);
    bool contains(const StringHash& name) const { return values.find(name) != values.end(); }
    void setValue(const StringHash& name, float value) { values[name] = value; }
    size_t size() const { return values.size(); }

    // Every tweak name the simulation reads.
    static const std::vector<std::string>& knownNames();

private:
    std::unordered_map<StringHash, float> values;
};
