#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/Serializable.h"
#include "progress/OwnedJSON.h"

// The open-ended part of the profile: named values that any part of the game may define
// without changing the profile's form (tutorial steps, one-time grants, user settings,
// counters, flags of story scripts). Booleans are the numbers 1 and 0, integers are numbers,
// texts are strings. Saved as the profile's "flags". A copy holds its own copy of every value.
class ProfileFlags : public Serializable {
public:
    // The default set (dirty afterwards).
    ProfileFlags();

    bool has(const std::string& name) const { return values.count(name) != 0; }
    // The value's number > 0 when the flag exists (a text logs and reads false); else the
    // default.
    bool getBool(const std::string& name, bool defaultValue) const;
    // The value's number truncated when the flag exists; else the default.
    int32_t getInteger(const std::string& name, int32_t defaultValue) const;

    // Replace the flag (or add it); the set becomes dirty.
    void setBool(const std::string& name, bool value);
    void setInteger(const std::string& name, int32_t value);
    void setString(const std::string& name, const std::string& value);
    // The text a flag holds; empty when it holds none (or a number).
    std::string getText(const std::string& name) const;
    void setText(const std::string& name, const std::string& value) { setString(name, value); }
    // Deletes the flag when it exists (the set becomes dirty); nothing otherwise.
    void remove(const std::string& name);

    // Sets the twelve tutorial flags (main menu steps, end, world presets) to true.
    void markTutorialDone();

    // A new object with one member per flag.
    qz::tools::JSONNode* serialize() override;
    // Reads a saved set over this one: tutorial flags once true stay true, the old gallery
    // flag and profiles from before "FLAG_FTUE_FINISHED" are migrated, the tutorial dialog
    // flags are dropped. False, with nothing changed, when the node is not an object.
    bool deserialize(const qz::tools::JSONNode* node) override;
    // Adds a copy of every flag of other that this set lacks; flags of both keep this set's
    // value. Dirty is not changed.
    void merge(const ProfileFlags& other);
    // The default flags.
    void setDefaults();

    bool isDirty() const { return dirty; }
    // The save clears the mark; the playing-time counter puts back its earlier value.
    void setDirty(bool value) { dirty = value; }

    const std::map<std::string, OwnedJSON>& getValues() const { return values; }

private:
    void store(const std::string& name, qz::tools::JSONNode* value);

    std::map<std::string, OwnedJSON> values;
    bool dirty = false;
};
