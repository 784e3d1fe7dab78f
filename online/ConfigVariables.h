#pragma once
// Named configuration variables: the built-in game block, overridden by the synced
// configuration when it arrives. Values come from outside, so readers check their type.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/Any.h"

class ConfigVariables {
public:
    // The value, or an empty Any when the name is unknown.
    static qz::tools::Any get(const std::string& name);
    static void set(const std::string& name, qz::tools::Any value);
    // Defines the name with its default unless it is defined already (a delivered value stays).
    static void define(const std::string& name, qz::tools::Any value);
    // The game's balance values with their defaults, defined once at launch.
    static void defineDefaults();
    static void clear();
    // The value as text; the fallback (with a log line) when it is missing or not text.
    static std::string getText(const std::string& name, const std::string& fallback);
    // The value as a whole number; the fallback (with a log line) when it is missing or not an
    // integer.
    static int32_t getInteger(const std::string& name, int32_t fallback);

private:
    static std::map<std::string, qz::tools::Any>& table();
};
