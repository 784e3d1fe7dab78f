#include "online/ConfigVariables.h"

#include "foundation/Log.h"

std::map<std::string, qz::tools::Any>& ConfigVariables::table()
{
    static std::map<std::string, qz::tools::Any> values;
    return values;
}

qz::tools::Any ConfigVariables::get(const std::string& name)
{
    auto found = table().find(name);
    return found == table().end() ? qz::tools::Any() : found->second;
}

void ConfigVariables::set(const std::string& name, qz::tools::Any value)
{
    table()[name] = std::move(value);
}

void ConfigVariables::clear()
{
    table().clear();
}

std::string ConfigVariables::getText(const std::string& name, const std::string& fallback)
{
    auto found = table().find(name);
    if (found == table().end() || found->second.empty()) {
        qz::tools::log("[ConfigVariables::getText] %s is not set", name.c_str());
        return fallback;
    }
    try {
        return found->second.get<std::string>();
    } catch (const qz::tools::BadAnyCast&) {
        qz::tools::log("[ConfigVariables::getText] %s is not a text", name.c_str());
        return fallback;
    }
}
