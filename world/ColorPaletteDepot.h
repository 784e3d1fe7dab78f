#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The palettes of the "Color" element and the colour in use. Palette 0 is the player's
// favourites ("fav"); the others come from "GameResources/Config/colors.json".
class ColorPaletteDepot {
public:
    using Color3 = std::array<uint8_t, 3>;
    using Color4 = std::array<uint8_t, 4>;

    static ColorPaletteDepot& getInstance();

    // A depot read from the given palettes file (the singleton reads the game's own).
    explicit ColorPaletteDepot(const std::string& path);

    // Recomputes the current colour from the selected palette and colour.
    void updateSelectedColor();
    // Palette 1 when the favourites are empty and palette 1 exists, else palette 0;
    // colour 0; then updates the current colour.
    void selectStartPalette();

    std::vector<std::string> names;
    std::vector<std::vector<Color3>> palettes;
    uint32_t selectedPalette = 0;
    uint32_t selectedColor = 0;
    Color4 currentColor{0, 0, 0, 255};
    Color3 currentColor3B{0, 0, 0};
};
