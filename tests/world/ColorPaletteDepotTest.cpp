/*
 * Checks how palettes are read from a JSON file and which palette and colour become current. The
 * first test looks at the shared instance; the others write a small file to temporary storage and
 * build a separate depot from it, so editing its public fields leaves the shared one alone. These
 * tests change the selection by hand, then call updateSelectedColor or selectStartPalette before
 * they read the current colour.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/TempStorage.h"
#include "world/ColorPaletteDepot.h"

namespace {

using C3 = ColorPaletteDepot::Color3;
using C4 = ColorPaletteDepot::Color4;

TEST(ColorPaletteDepot, GameFileStartsOnItsFirstPaletteAfterEmptyFavourites)
{
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    ASSERT_GE(depot.names.size(), 2u);
    EXPECT_EQ(depot.names[0], "fav");
    EXPECT_TRUE(depot.palettes[0].empty());
    EXPECT_EQ(depot.selectedPalette, 1u);
    EXPECT_EQ(depot.selectedColor, 0u);
    const C3 first = depot.palettes[1].at(0);
    EXPECT_EQ(depot.currentColor3B, first);
    EXPECT_EQ(depot.currentColor, (C4{first[0], first[1], first[2], 255}));
}

class ColorPaletteFile : public ::testing::Test {
protected:
    ColorPaletteDepot make(const std::string& text)
    {
        // Written before the depot is built, which reads it. The name is fixed, so a second call
        // in one test replaces the first text.
        storage.writeBundleFile("colors.json", text);
        return ColorPaletteDepot("colors.json");
    }
    testsupport::TempStorage storage;
};

TEST_F(ColorPaletteFile, ReadsPalettesInOrderAndTruncatesComponents)
{
    ColorPaletteDepot depot = make(R"({"palettes": [
        {"name": "warm", "colors": [[255, 10.9, 0], [1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11, 12]]},
        {"name": "cold", "colors": [[0, 0, 200]]}]})");
    // The depot puts "fav" at index 0 itself, so the file's palettes start at 1. The component
    // 10.9 becomes 10, not 11.
    EXPECT_EQ(depot.names, (std::vector<std::string>{"fav", "warm", "cold"}));
    ASSERT_EQ(depot.palettes[1].size(), 5u);
    EXPECT_EQ(depot.palettes[1][0], (C3{255, 10, 0}));
    EXPECT_EQ(depot.currentColor, (C4{255, 10, 0, 255}));

    // An index past the palette's end falls back to colour 0.
    depot.selectedColor = 7;
    depot.updateSelectedColor();
    EXPECT_EQ(depot.selectedColor, 0u);
    // The colour index is still 0 from the fallback above, which fits this palette of one colour.
    depot.selectedPalette = 2;
    depot.updateSelectedColor();
    EXPECT_EQ(depot.currentColor3B, (C3{0, 0, 200}));

    // The empty favourites show magenta.
    depot.selectedPalette = 0;
    depot.updateSelectedColor();
    EXPECT_EQ(depot.currentColor, (C4{255, 0, 255, 255}));

    // Favourites loaded: the start selection prefers them.
    depot.palettes[0] = {C3{9, 9, 9}};
    depot.selectStartPalette();
    EXPECT_EQ(depot.selectedPalette, 0u);
    EXPECT_EQ(depot.currentColor3B, (C3{9, 9, 9}));
}

TEST_F(ColorPaletteFile, MissingOrBrokenFileOpensOnTheFavourites)
{
    // In turn: an empty file, text that does not parse, a root that is no object, and palettes
    // that are no array.
    for (const char* text : {"", "{ broken", "[]", "{\"palettes\": 3}"}) {
        ColorPaletteDepot depot = make(text);
        EXPECT_EQ(depot.names, (std::vector<std::string>{"fav"})) << text;
        EXPECT_EQ(depot.selectedPalette, 0u) << text;
        EXPECT_EQ(depot.currentColor, (C4{255, 0, 255, 255})) << text;
    }
    ColorPaletteDepot none("no_such_colors.json");
    EXPECT_EQ(none.selectedPalette, 0u);
}

} // namespace
