#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/StringHash.h"

// The entity templates: one JSON document per entity type, read once from
// "GameResources/Entities" (and its subfolders) and kept for the life of the program.
class EntityNodeDepot {
public:
    static EntityNodeDepot& getInstance();

    // Reads every template below the bundle's "GameResources/Entities" when the depot is
    // empty; does nothing when it already holds templates.
    void loadFromDisk();
    // Reads every "*json" file below folder (a "_pc.json" file replaces its plain sibling);
    // a later file with the same "type" replaces the earlier one. Returns how many
    // templates the depot holds afterwards.
    std::size_t loadFromFolder(const std::string& folder);

    // The template object of a type, or null.
    qz::tools::JSONNode* getTemplate(const StringHash& type) const;
    // The first entry of the template's "components" whose "type" hashes to componentType.
    qz::tools::JSONNode* getComponentEntry(const StringHash& entityType, const StringHash& componentType) const;
    // The template's "components" array, or null.
    qz::tools::JSONNode* getComponents(const StringHash& entityType) const;

    // Adds or replaces one template (the root object is taken over). False, with a log
    // line, for a document that is no object or has no "type" text.
    bool addTemplate(qz::tools::JSONNode* root, const std::string& source);

    std::size_t size() const { return templates.size(); }
    void clear() { templates.clear(); }

private:
    struct NodeDeleter {
        void operator()(qz::tools::JSONNode* node) const { delete node; }
    };
    std::map<StringHash, std::unique_ptr<qz::tools::JSONNode, NodeDeleter>> templates;
};

// The part of a type name before its first '/' (the whole name when there is none).
std::string baseTypeName(const std::string& type);
