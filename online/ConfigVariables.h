#pragma once
// Named configuration variables: the documents the service may replace (each a variable whose
// value is the path of the file to read, online/SyncResources.h) and the game's balance values,
// each defined once at launch with its default and a change callback. A delivered value (set)
// replaces the default and calls the variable's callback. Values may come from outside, so
// readers check their type.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "foundation/Any.h"

class ConfigVariables {
public:
    using ChangeCallback = std::function<void(const std::string& name, const qz::tools::Any& value)>;

    // The value, or an empty Any when the name is unknown.
    static qz::tools::Any get(const std::string& name);
    static qz::tools::Any find(const std::string& name) { return get(name); }
    // A delivered value: replaces the variable's value and then calls its change callback (a
    // variable not defined yet is defined with the value and no callback).
    static void set(const std::string& name, qz::tools::Any value);
    // Defines the name with its default and change callback unless it is defined already (the
    // first definition, and a delivered value, stay).
    static void define(const std::string& name, qz::tools::Any value, ChangeCallback callback = nullptr);
    // The nine documents and the game's balance values with their defaults, defined once at
    // launch.
    static void defineDefaults();
    static void clear();
    // The value as text; the fallback (with a log line) when it is missing or not text.
    static std::string getText(const std::string& name, const std::string& fallback);
    // The value as a whole number; the fallback (with a log line) when it is missing or not an
    // integer.
    static int32_t getInteger(const std::string& name, int32_t fallback);

private:
    struct Variable {
        qz::tools::Any value;
        ChangeCallback callback;
    };
    static std::map<std::string, Variable>& table();
};
