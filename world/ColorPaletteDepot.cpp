#include "world/ColorPaletteDepot.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

ColorPaletteDepot& ColorPaletteDepot::getInstance()
{
    static ColorPaletteDepot depot("GameResources/Config/colors.json");
    return depot;
}

ColorPaletteDepot::ColorPaletteDepot(const std::string& path)
{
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
