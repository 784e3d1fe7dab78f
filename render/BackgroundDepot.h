#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/StringHash.h"
#include "render/BackgroundDescription.h"

// The backgrounds by name. Descriptions are not read from their files yet: a name gives a
// description that carries only that name, so worlds keep the background they were made
// with.
class BackgroundDepot {
public:
    static BackgroundDepot& getInstance();

    const BackgroundDescription& get(const StringHash& name);
    // The names of the background descriptions in storage: the files of "Backgrounds" whose
    // name contains ".json".
    std::vector<std::string> getAllNames() const;
    // Enters every background description found in storage.
    void preload();
    // The background a new board starts with.
    const BackgroundDescription& pickRandom();

private:
    std::map<std::string, BackgroundDescription> descriptions;
};
