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

namespace {

// The value of name as a T; the fallback, with a log line naming the reader and the kind,
// when it is missing or of another type.
template <typename T>
T read(const char* reader, const char* kind, const std::string& name, const T& fallback)
{
    qz::tools::Any value = ConfigVariables::get(name);
    if (value.empty()) {
        qz::tools::log("[ConfigVariables::%s] %s is not set", reader, name.c_str());
        return fallback;
    }
    try {
        return value.get<T>();
    } catch (const qz::tools::BadAnyCast&) {
        qz::tools::log("[ConfigVariables::%s] %s is not %s", reader, name.c_str(), kind);
        return fallback;
    }
}

} // namespace

std::string ConfigVariables::getText(const std::string& name, const std::string& fallback)
{
    return read<std::string>("getText", "a text", name, fallback);
}

int32_t ConfigVariables::getInteger(const std::string& name, int32_t fallback)
{
    return read<int32_t>("getInteger", "an integer", name, fallback);
}
