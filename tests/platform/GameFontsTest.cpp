// The fonts the game ships: every text a player sees is drawn in proportional faces, so no
// label stands out in a face of its own (a typewriter face's slab serifs on "i", "l" and "r"
// read as another font beside the interface's).
#include "2d/Label.h"
#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(GameFonts, EveryShippedFontIsProportional)
{
    std::vector<std::string> fonts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("GameResources"))
        if (entry.is_regular_file() && entry.path().extension() == ".ttf") fonts.push_back(entry.path().string());
    ASSERT_GE(fonts.size(), 3u) << "the interface, sign and world-label fonts";
    for (const std::string& path : fonts) {
        SCOPED_TRACE(path);
        cocos2d::Label* narrow = cocos2d::Label::createWithTTF("iiiiiiiiii", path, 40);
        cocos2d::Label* wide = cocos2d::Label::createWithTTF("MMMMMMMMMM", path, 40);
        ASSERT_NE(narrow, nullptr);
        ASSERT_NE(wide, nullptr);
        // A fixed-width face gives both the same width.
        EXPECT_LT(narrow->getContentSize().width * 2.0f, wide->getContentSize().width);
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
