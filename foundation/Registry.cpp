/*
 * Keeps the registries' logging out of the template header; both functions only log, and the
 * refusal or empty result is left to the caller.
 */
#include "foundation/Registry.h"

#include "foundation/Log.h"

void logRegistryDuplicate(const std::string& family, const StringHash& name)
{
    qz::tools::log("[Registry] %s \"%s\" is already registered (or has no maker): the second registration is refused",
                   family.c_str(), name.c_str());
}

void logRegistryUnknown(const std::string& family, const StringHash& name)
{
    qz::tools::log("Error, creating %s of type \"%s\"!", family.c_str(), name.c_str());
}
