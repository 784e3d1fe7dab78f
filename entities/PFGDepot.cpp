/*
 * Loads sprite sheets on demand and keeps them in one map, so a repeated request returns the same
 * pointer without reading the file again.
 */
#include "entities/PFGDepot.h"

#include <cstdio>

#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "pictures/PFG.h"

PFGDepot& PFGDepot::getInstance()
{
    static PFGDepot instance;
    return instance;
}

PFGDepot::PFGDepot() = default;
PFGDepot::~PFGDepot() = default;

PFG* PFGDepot::getSheet(const std::string& path)
{
    const StringHash key(path);
    auto found = sheets.find(key);
    // A hit needs no name check, as only paths that passed the one below are ever stored.
    if (found != sheets.end()) return found->second.get();
    if (!qz::tools::strings::isSafeResourceName(path, SHEET_FOLDER)) {
        qz::tools::log("[PFGDepot::getSheet] Refused sheet path \"%s\"", path.c_str());
        return nullptr;
    }
    auto sheet = std::make_unique<PFG>();
    if (!sheet->loadFromFile(path)) return nullptr;
    // Taken before the move, which leaves `sheet` null; the PFG object itself stays at the same
    // address.
    PFG* kept = sheet.get();
    sheets.emplace(key, std::move(sheet));
    std::printf("%s (%s added)\n", describe().c_str(), path.c_str());
    return kept;
}

bool PFGDepot::contains(const std::string& path) const
{
    return sheets.count(StringHash(path)) != 0;
}

std::string PFGDepot::describe() const
{
    std::string text = "\nPFGDepot\n";
    for (const auto& [key, sheet] : sheets) text += sheet->getPath() + "\n";
    return text;
}
