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

    // ---- what the picker's palette panel does ----
    // The favourites hold at most this many colours (the panel's colour buttons).
    static constexpr size_t kMaxFavorites = 32;
    // Chooses colour `index` of the selected palette and posts "selectedColor_r,g,b,a" with the
    // resulting colour.
    void selectColorIndex(uint32_t index);
    // Steps to the next palette; past the last one it goes back to the favourites when they
    // hold colours, else to palette 1 (or stays on the favourites when there is no palette 1).
    void nextPalette();
    // Steps to the previous palette, skipping the favourites while they are empty; before
    // the first it goes to the last one.
    void previousPalette();
    // The selected colour is palette 0's or one of the favourites.
    bool isSelectedInFavorites() const;
    // Appends the selected colour to the favourites; false (nothing changed) when they are full.
    bool addSelectedToFavorites();
    // Removes the selected favourite; removing the last one moves on to the next palette.
    // False (nothing changed) when the selected colour is not a favourite.
    bool removeSelectedFavorite();

    std::vector<std::string> names;
    std::vector<std::vector<Color3>> palettes;
    uint32_t selectedPalette = 0;
    uint32_t selectedColor = 0;
    Color4 currentColor{0, 0, 0, 255};
    Color3 currentColor3B{0, 0, 0};
};
