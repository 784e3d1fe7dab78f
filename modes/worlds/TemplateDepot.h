#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/StringHash.h"
#include "modes/worlds/Template.h"

// The world templates by name ("properties"."id"), read from the folders below
// "GameResources/Templates" whenever a game mode starts.
class TemplateDepot {
public:
    static constexpr const char* FOLDER = "GameResources/Templates";

    static TemplateDepot& getInstance();

    // Forgets every template, then reads each folder's "template.json" (the storage folder's
    // copy first, else the bundle's) in listing order. A file that cannot be read, parsed or
    // used is logged and skipped; a later template with the same name replaces an earlier one.
    void loadFromDisk();
    void clear() { templates.clear(); }

    // Reads one template and files it under its name; false (logged) when it is unusable.
    bool add(const std::string& folder, const qz::tools::JSONNode* json);

    // The template of that name, or null.
    const Template* find(const StringHash& name) const;
    bool contains(const StringHash& name) const { return find(name) != nullptr; }
    const std::map<StringHash, std::unique_ptr<Template>>& getTemplates() const { return templates; }
    size_t size() const { return templates.size(); }

private:
    std::map<StringHash, std::unique_ptr<Template>> templates;
};
