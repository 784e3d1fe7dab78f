#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/JSONNode.h"

// The world templates: the "template.json" of each folder below "GameResources/Templates",
// by folder name.
class TemplateDepot {
public:
    static TemplateDepot& getInstance();

    // Reloads every template; a file that cannot be read or parsed is logged and skipped.
    void loadFromDisk();
    const qz::tools::JSONNode* get(const std::string& name) const;
    size_t size() const { return templates.size(); }

private:
    std::map<std::string, std::unique_ptr<qz::tools::JSONNode>> templates;
};
