// Text layout and measuring with FreeType, no GL needed.
#include "2d/Label.h"
#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace cocos2d;

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "DejaVu font not installed";
    }
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    Label* make(const std::string& text, float size = 20, Size dimensions = Size::ZERO)
    {
        Label* label = Label::createWithTTF(text, kFont, size, dimensions);
        EXPECT_NE(label, nullptr);
        return label;
    }
};

TEST_F(LabelMetrics, WidthFollowsTheTextAndTheSize)
{
    Label* shortText = make("ab");
    Label* longText = make("abab");
    Label* bigger = make("ab", 40);
    EXPECT_GT(shortText->getContentSize().width, 0);
    EXPECT_NEAR(longText->getContentSize().width, 2 * shortText->getContentSize().width, 4.0f);
    EXPECT_NEAR(bigger->getContentSize().width, 2 * shortText->getContentSize().width, 4.0f);
    EXPECT_EQ(shortText->getStringNumLines(), 1);

    // Measuring again after a change: the width loops of the screens rely on it.
    shortText->setString("abab");
    EXPECT_FLOAT_EQ(shortText->getContentSize().width, longText->getContentSize().width);
    shortText->setString("");
    EXPECT_FLOAT_EQ(shortText->getContentSize().width, 0);
}

TEST_F(LabelMetrics, WrapsAtTheDimensionWidthAndGrowsInHeight)
{
    Label* one = make("word");
    const float lineHeight = one->getLineHeight();
    ASSERT_GT(lineHeight, 0);

    Label* wrapped = make("word word word word", 20, Size(one->getContentSize().width * 2.5f, 0));
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, std::ceil(one->getContentSize().width * 2.5f));
    EXPECT_NEAR(wrapped->getContentSize().height, 2 * lineHeight, 1.0f);

    // A single word wider than the box is broken between characters.
    Label* longWord = make("abcdefghijklmnopqrstuvwxyz", 20, Size(60, 0));
    EXPECT_GT(longWord->getStringNumLines(), 2);
    EXPECT_LE(longWord->getTextWidth(), 60.0f);

    Label* explicitBreaks = make("a\nb\n\nc");
    EXPECT_EQ(explicitBreaks->getStringNumLines(), 4);
}

TEST_F(LabelMetrics, LineHeightAndFixedBoxes)
{
    Label* label = make("one\ntwo\nthree");
    label->setLineHeight(18);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 54);
    label->setDimensions(200, 200);
    EXPECT_EQ(label->getContentSize(), Size(200, 200));
    label->setDimensions(0, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 54);
}

TEST_F(LabelMetrics, OutlineWidensTheLabel)
{
    Label* plain = make("Score");
    Label* outlined = make("Score");
    outlined->enableOutline(Color4B(0, 0, 0, 255), 8);
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 16);
    outlined->disableEffect();
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width);
}

TEST_F(LabelMetrics, MissingOrBrokenFontsGiveNoLabel)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(Label::createWithTTF("x", "GameResources/GUI/none.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", "CMakeLists.txt", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", kFont, 0), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(LabelMetrics, CountsCharactersNotBytesAndSurvivesBrokenText)
{
    Label* label = make("ÄÖü");
    EXPECT_EQ(label->getStringLength(), 3);
    label->setString(std::string("a\xC3") + "\xFF" + "b"); // cut and invalid sequences
    EXPECT_EQ(label->getStringLength(), 4);
    EXPECT_GT(label->getContentSize().width, 0);
    // The picture of the text has the content size.
    const auto& bitmap = label->getBitmap();
    EXPECT_EQ(bitmap.size(), size_t(label->getContentSize().width) * size_t(label->getContentSize().height) * 4);
}

} // namespace
