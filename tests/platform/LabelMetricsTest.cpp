// Text layout and measuring with FreeType, no GL needed.
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// Chinese and Japanese text with DejaVu as the label's font: the glyphs come from the system's
// CJK font, in the shapes of the language the game shows.
class CjkLabels : public LabelMetrics {
protected:
    void SetUp() override
    {
        LabelMetrics::SetUp();
        if (IsSkipped()) return;
        cocos2d::FontFreeType::setGlyphLanguage("zh_HANS");
        if (!cocos2d::FontFreeType::getFallback()) GTEST_SKIP() << "no Chinese and Japanese font installed";
    }
    void TearDown() override
    {
        unsetenv("QZ_CJK_FONT");
        cocos2d::FontFreeType::setGlyphLanguage("en");
        LabelMetrics::TearDown();
    }
};

TEST_F(CjkLabels, CharactersTheFontLacksComeFromTheFallbackAndOnlyUnknownOnesAreLogged)
{
    testsupport::LogCapture log;
    Label* chinese = make("文字", 20);
    // A full-width character advances by its size.
    EXPECT_NEAR(chinese->getTextWidth(), 40.0f, 2.0f);
    Label* mixed = make("文Level", 20);
    EXPECT_NEAR(mixed->getTextWidth(), make("Level", 20)->getTextWidth() + 20.0f, 2.0f);
    EXPECT_FALSE(log.contains("no font has a glyph")) << log.raw();
    // A character no font has: logged once however often it is drawn.
    make("\U000F0001", 20);
    make("\U000F0001", 20)->getBitmap();
    EXPECT_EQ(log.count("no font has a glyph for U+F0001"), 1) << log.raw();
}

TEST_F(CjkLabels, JapaneseAndChineseDrawTheirOwnShapesOfASharedCharacter)
{
    // "直" is written differently in Japan and in China.
    Label* chinese = make("直", 40);
    const std::vector<unsigned char> chineseShape = chinese->getBitmap();
    cocos2d::FontFreeType::setGlyphLanguage("ja");
    Label* japanese = make("直", 40);
    const std::vector<unsigned char> japaneseShape = japanese->getBitmap();
    ASSERT_EQ(chineseShape.size(), japaneseShape.size());
    int inked = 0, differing = 0;
    for (size_t i = 3; i < chineseShape.size(); i += 4) {
        inked += chineseShape[i] > 128 ? 1 : 0;
        differing += (chineseShape[i] > 128) != (japaneseShape[i] > 128) ? 1 : 0;
    }
    EXPECT_GT(inked, 100) << "the character is drawn";
    EXPECT_GT(differing, 20) << "in another shape";
}

TEST_F(CjkLabels, AMissingFallbackFontIsLoggedOnceAndTheLabelsKeepTheirOwnFont)
{
    const std::vector<unsigned char> drawn = make("設", 30)->getBitmap();
    testsupport::LogCapture log;
    setenv("QZ_CJK_FONT", "/nonexistent/NoSuchFont.ttc", 1);
    cocos2d::FontFreeType::setGlyphLanguage("ja");
    Label* first = make("設", 30);
    Label* second = make("設", 30);
    EXPECT_EQ(log.count("no font for Chinese and Japanese characters"), 1) << log.raw();
    EXPECT_TRUE(log.contains("no font has a glyph for U+8A2D")) << log.raw();
    // The label's own missing-glyph box stands in: something is drawn, not the character.
    EXPECT_GT(first->getTextWidth(), 0.0f);
    EXPECT_NE(second->getBitmap(), drawn);

    // Back to the installed font once the variable is gone and the language changes.
    unsetenv("QZ_CJK_FONT");
    cocos2d::FontFreeType::setGlyphLanguage("zh_HANS");
    EXPECT_EQ(make("設", 30)->getBitmap(), drawn);
}

TEST_F(CjkLabels, LinesBreakBetweenCharactersButNeverBeforeClosingPunctuation)
{
    // Five characters in a width of four and a half: "。" may not begin the second line, so
    // "え" goes down with it.
    Label* label = make("あいうえ。", 20, Size(90, 0));
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_NEAR(label->getTextWidth(), 60.0f, 2.0f);
    EXPECT_FALSE(label->hasCutWord()) << "breaking between characters cuts no word";
    Label* sentence = make("请稍后再试在线服务", 20, Size(100, 0));
    EXPECT_EQ(sentence->getStringNumLines(), 2);
    EXPECT_NEAR(sentence->getTextWidth(), 100.0f, 2.0f);
}

TEST_F(LabelMetrics, LongCompoundsBreakAfterTheirHyphen)
{
    Label* whole = make("Ektoplasma-Schleim", 20);
    Label* first = make("Ektoplasma-", 20);
    Label* wrapped = make("Ektoplasma-Schleim", 20, Size(first->getTextWidth() + 4, 0));
    ASSERT_LT(first->getTextWidth() + 4, whole->getTextWidth());
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
    EXPECT_FALSE(wrapped->hasCutWord());
    // A short prefix such as "E-" stays with its word.
    Label* prefixed = make("E-Batterie", 20, Size(make("E-Batteri", 20)->getTextWidth(), 0));
    EXPECT_TRUE(prefixed->hasCutWord()) << "too narrow for the word: cut, not broken after \"E-\"";
}

TEST_F(LabelMetrics, AShrinkingLabelGetsSmallerUntilItsTextFits)
{
    // One line in a width: no wrapping, the size goes down until the line fits.
    Label* line = make("Höhlenmensch", 20, Size(80, 0));
    line->setOverflow(Label::Overflow::SHRINK);
    EXPECT_LT(line->getRenderingFontSize(), 20.0f);
    EXPECT_LE(line->getTextWidth(), 80.0f);
    EXPECT_EQ(line->getStringNumLines(), 1);
    // An area: wrapped lines inside its height, no word cut.
    Label* area = make("Schmutziges Wasser", 20, Size(70, 40));
    EXPECT_TRUE(area->hasCutWord()) << "without shrinking the long word is cut";
    area->setOverflow(Label::Overflow::SHRINK);
    EXPECT_FALSE(area->hasCutWord());
    EXPECT_LE(area->getStringNumLines() * area->getLineHeight(), 40.0f + 0.5f);
    EXPECT_EQ(area->getContentSize(), Size(70, 40));
    // A text that fits keeps its size; one that cannot fit stops at half the size.
    Label* fits = make("Sand", 20, Size(80, 0));
    fits->setOverflow(Label::Overflow::SHRINK);
    EXPECT_FLOAT_EQ(fits->getRenderingFontSize(), 20.0f);
    Label* hopeless = make("Donaudampfschifffahrtsgesellschaft", 20, Size(40, 0));
    hopeless->setOverflow(Label::Overflow::SHRINK);
    EXPECT_FLOAT_EQ(hopeless->getRenderingFontSize(), 10.0f);
    EXPECT_GT(hopeless->getTextWidth(), 40.0f) << "it overflows, and the layout check sees it";
}

// An area one line high (a title in the top bar, a caption on a button) keeps its text on one
// line drawn smaller, never two lines of half the size; a text too long even for that wraps.
TEST_F(LabelMetrics, AShrinkingLabelInAnAreaOneLineHighStaysOnOneLine)
{
    struct Case {
        const char* text;
        Size area;
        bool oneLine;
    };
    const Case cases[] = {
        {"Die Schatzsuche im Vulkan der Drachen", Size(220, 22), true},
        {"Level überspringen", Size(120, 26), true},
        // Two lines' height: the words wrap as before.
        {"Level überspringen", Size(120, 60), false},
        // More than twice the width: one line would stay too wide even at half the size.
        {"Die Schatzsuche im Vulkan der Drachen und der Riesen", Size(120, 22), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = make(c.text, 20, c.area);
        label->setOverflow(Label::Overflow::SHRINK);
        EXPECT_EQ(label->getStringNumLines() == 1, c.oneLine) << label->getStringNumLines() << " lines";
        if (c.oneLine) {
            EXPECT_LE(label->getTextWidth(), c.area.width);
            EXPECT_GE(label->getRenderingFontSize(), 10.0f);
            EXPECT_LE(label->getLineHeight(), c.area.height + 0.5f);
        }
    }
}

} // namespace
