/*
 * Loads colour palettes from JSON behind a favourites list that is present from the start, and
 * tracks the selected palette and colour as two indices. The methods that move the selection
 * finish through updateSelectedColor, which brings the indices back into range and refreshes both
 * copies of the current colour. Adding and removing favourites edits palette 0 in place.
 */
#include "world/ColorPaletteDepot.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/GameEvents.h"
#include "foundation/Strings.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

ColorPaletteDepot& ColorPaletteDepot::getInstance()
{
    static ColorPaletteDepot depot("GameResources/Config/colors.json");
    return depot;
}

ColorPaletteDepot::ColorPaletteDepot(const std::string& path)
{
    // Added before the file is read, so palettes[0] exists even when reading or parsing fails.
    names.push_back("fav");
    palettes.emplace_back();

    bool failed = false;
    std::string text = fs::readFileFromBundle(path, failed);
    if (!failed) {
        bool error = false;
        std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
        const JSONNode* list = (!error && root != nullptr && root->isObject()) ? root->get("palettes") : nullptr;
        if (list != nullptr && list->isArray()) {
            for (const JSONNode* item : list->as_array()) {
                if (item == nullptr || !item->isObject()) {
                    continue;
                }
                std::vector<Color3> colors;
                if (const JSONNode* colorList = item->get("colors"); colorList != nullptr && colorList->isArray()) {
                    for (const JSONNode* c : colorList->as_array()) {
                        colors.push_back({qz::tools::json::colorByte(qz::tools::json::readArrayNumber(c, 0)),
                                          qz::tools::json::colorByte(qz::tools::json::readArrayNumber(c, 1)),
                                          qz::tools::json::colorByte(qz::tools::json::readArrayNumber(c, 2))});
                    }
                }
                // An item without a "colors" array still gets an entry, an empty one, which keeps
                // names and palettes aligned index for index.
                names.push_back(qz::tools::json::getStringOrDefault(item->get("name"), ""));
                palettes.push_back(std::move(colors));
            }
        }
    }
    selectStartPalette();
}

void ColorPaletteDepot::selectStartPalette()
{
    // Without a file there is no palette 1: stay on the favourites.
    selectedPalette = (palettes[0].empty() && palettes.size() > 1) ? 1 : 0;
    selectedColor = 0;
    updateSelectedColor();
}

void ColorPaletteDepot::updateSelectedColor()
{
    // The palette is settled first because the colour's limit depends on it. An index out of range
    // becomes 0, not the last entry: colour 7 carried into a palette of 5 selects colour 0.
    if (selectedPalette >= palettes.size()) {
        selectedPalette = 0;
    }
    const std::vector<Color3>& palette = palettes[selectedPalette];
    if (selectedColor >= palette.size()) {
        selectedColor = 0;
    }
    Color3 c = palette.empty() ? Color3{255, 0, 255} : palette[selectedColor];
    currentColor3B = c;
    currentColor = {c[0], c[1], c[2], 255};
}

void ColorPaletteDepot::selectColorIndex(uint32_t index)
{
    selectedColor = index;
    updateSelectedColor();
    // Posted after the update, so it reports the colour really in use, even when the index was
    // reset.
    postGameEvent(StringHash(
        qz::tools::strings::Formatter("selectedColor_#1,#2,#3,#4")
            .format(int(currentColor[0]), int(currentColor[1]), int(currentColor[2]), int(currentColor[3]))));
}

void ColorPaletteDepot::nextPalette()
{
    ++selectedPalette;
    if (selectedPalette >= palettes.size()) {
        // Only the palettes that exist: without palette 1 the favourites are all there is.
        selectedPalette = (palettes[0].empty() && palettes.size() > 1) ? 1 : 0;
    }
    updateSelectedColor();
}

void ColorPaletteDepot::previousPalette()
{
    // Signed, so that stepping back from palette 0 gives -1 instead of wrapping.
    int64_t index = int64_t(selectedPalette) - 1;
    // With 4 palettes and no favourites, stepping back from 1 lands on 3.
    if (index == 0 && palettes[0].empty()) {
        index = -1;
    }
    if (index < 0) {
        index = int64_t(palettes.size()) - 1;
    }
    selectedPalette = uint32_t(index);
    updateSelectedColor();
}

bool ColorPaletteDepot::isSelectedInFavorites() const
{
    if (selectedPalette == 0) {
        return true;
    }
    if (selectedPalette >= palettes.size() || selectedColor >= palettes[selectedPalette].size()) {
        return false;
    }
    const Color3& colour = palettes[selectedPalette][selectedColor];
    for (const Color3& favourite : palettes[0]) {
        if (favourite == colour) {
            return true;
        }
    }
    return false;
}

bool ColorPaletteDepot::addSelectedToFavorites()
{
    if (selectedPalette >= palettes.size() || selectedColor >= palettes[selectedPalette].size() ||
        palettes[0].size() >= kMaxFavorites) {
        return false;
    }
    // Equal colours are not looked for here; isSelectedInFavorites answers that.
    palettes[0].push_back(palettes[selectedPalette][selectedColor]);
    return true;
}

bool ColorPaletteDepot::removeSelectedFavorite()
{
    std::vector<Color3>& favourites = palettes[0];
    if (selectedPalette != 0 || selectedColor >= favourites.size()) {
        return false;
    }
    favourites.erase(favourites.begin() + selectedColor);
    // Later favourites shift down, so the same index already names the next one. Only removing the
    // last needs a step back: index 4 of 5 becomes 3.
    if (selectedColor == favourites.size() && selectedColor > 0) {
        --selectedColor;
    }
    if (favourites.empty()) {
        nextPalette();
    }
    updateSelectedColor();
    return true;
}
