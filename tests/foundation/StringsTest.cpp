/*
 * Fixes the exact results of the text helpers: placeholder formatting, splitting, trimming, case,
 * replacement, UTF-8 counting, path pieces, and date and bool parsing, plus the line format of the
 * log. Most tests are tables of input and expected output, with the edge cases beside the ordinary
 * ones. The formatter works in passes, one per argument, and each pass replaces its placeholder
 * throughout the text left by the pass before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "support/LogCapture.h"

namespace strings = qz::tools::strings;
using strings::Formatter;

TEST(Formatter, PlaceholderTable)
{
    EXPECT_EQ(Formatter("profile#1.sav").format(12), "profile12.sav");
    EXPECT_EQ(Formatter("#1#2").format("a", 5), "a5");
    EXPECT_EQ(Formatter("#1.#2").format(1, 4), "1.4");
    // A placeholder without an argument stays as it is, and an argument without a placeholder is
    // dropped.
    EXPECT_EQ(Formatter("#1 and #3").format("x", "y"), "x and #3");
    // The number is not read as a whole: the first pass matches "#1" and leaves the 2 behind.
    // "#10" would likewise be taken by the first argument.
    EXPECT_EQ(Formatter("#12").format("a"), "a2");
    // The second pass also replaces the #2 that the first argument brought in.
    EXPECT_EQ(Formatter("#1 #2").format("#2", "x"), "x x");
    // Text put in by a pass is not searched again in that same pass; otherwise this case would
    // never finish.
    EXPECT_EQ(Formatter("#1").format("#1"), "#1");
    EXPECT_EQ(Formatter("#1#1#1").format("ab"), "ababab");
    EXPECT_EQ(Formatter("no placeholders # here").format(1), "no placeholders # here");
    EXPECT_EQ(Formatter("").format(1), "");
    EXPECT_EQ(Formatter("selectedColor_#1,#2,#3,#4").format(255, 0u, 10L, 7UL), "selectedColor_255,0,10,7");
}

TEST(Formatter, MarkerOfLocalisedTexts)
{
    // With "##" as marker a lone "#1" is ordinary text, so localised texts can contain it.
    EXPECT_EQ(Formatter("##1 coins, #1 stays", "##").format(30), "30 coins, #1 stays");
    EXPECT_EQ(Formatter("Level ##1 of ##2", "##").format(2, 9), "Level 2 of 9");
}

TEST(Formatter, ArgumentsConvertLikeAStream)
{
    EXPECT_EQ(Formatter("#1").format(0.1f), "0.1");
    // Default stream formatting keeps six significant digits and changes to an exponent when the
    // number needs more, so 1234567.0 loses its last digit. Whole numbers from there on should be
    // passed as integers.
    EXPECT_EQ(Formatter("#1").format(100000000.0), "1e+08");
    EXPECT_EQ(Formatter("#1").format(0.5), "0.5");
    EXPECT_EQ(Formatter("#1").format(3.0), "3");
    EXPECT_EQ(Formatter("#1").format(1234567.0), "1.23457e+06");
    EXPECT_EQ(Formatter("#1").format(-42), "-42");
    EXPECT_EQ(Formatter("#1").format(std::string("text")), "text");
    // Gives the text, not the hash number.
    EXPECT_EQ(Formatter("#1").format(StringHash("Water")), "Water");
    EXPECT_EQ(strings::toString(4294967295u), "4294967295");
    EXPECT_EQ(strings::toString(2.5f), "2.5");
}

TEST(Log, LinesAreCutAt1019CharactersAndEndWithLineFeed)
{
    testsupport::LogCapture capture;
    const std::string longText(2000, 'x');
    qz::tools::log("%s", longText.c_str());
    qz::tools::log("[fs::createDirectory] Error: %d", 17);
    qz::tools::log("%s", "");
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], std::string(1019, 'x'));
    EXPECT_EQ(capture.lines()[1], "[fs::createDirectory] Error: 17");
    EXPECT_EQ(capture.lines()[2], "");
    // The line feed comes on top of the 1019 characters: 1019 + 1, then 31 + 1, then a lone line
    // feed for the empty message.
    EXPECT_EQ(capture.raw().size(), 1020u + 32u + 1u);
    EXPECT_EQ(capture.raw().back(), '\n');
}

// The number of pieces is the number of separators plus one, so empty pieces at the start, middle
// and end are kept, and an empty text gives one empty piece.
TEST(Strings, Split)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(strings::split("game/paths/worlds", '/'), (Pieces{"game", "paths", "worlds"}));
    EXPECT_EQ(strings::split("a//b", '/'), (Pieces{"a", "", "b"}));
    EXPECT_EQ(strings::split("", '/'), (Pieces{""}));
    EXPECT_EQ(strings::split("whole", ','), (Pieces{"whole"}));
    EXPECT_EQ(strings::split("/a/", '/'), (Pieces{"", "a", ""}));
}

TEST(Strings, Trim)
{
    std::string words = "  two words  ";
    // Trims in place and returns its argument, so the caller's string changes and must be a
    // modifiable variable.
    EXPECT_EQ(&strings::trim(words), &words);
    EXPECT_EQ(words, "two words");
    std::string spaces = "     ";
    EXPECT_EQ(strings::trim(spaces), "");
    std::string tabs = "\tkeep\n";
    // Only spaces are removed; tabs and line feeds stay.
    EXPECT_EQ(strings::trim(tabs), "\tkeep\n");
    std::string empty;
    EXPECT_EQ(strings::trim(empty), "");
}

TEST(Strings, ToLowerChangesOnlyAsciiLetters)
{
    EXPECT_EQ(strings::toLower("Sand AND Water-9"), "sand and water-9");
    // Bytes above 127 pass through unchanged, so multi-byte UTF-8 characters cannot be damaged.
    EXPECT_EQ(strings::toLower("\xC9t\xC9"), "\xC9t\xC9");
}

TEST(Strings, ReplaceAllGoesOnAfterEachReplacement)
{
    EXPECT_EQ(strings::replaceAll("a-b--c", "-", "__"), "a__b____c");
    EXPECT_EQ(strings::replaceAll("a__b____c", "__", "-"), "a-b--c");
    // The first two underscores become "-" and the search goes on behind them, where the single
    // one left no longer matches.
    EXPECT_EQ(strings::replaceAll("a___b", "__", "-"), "a-_b");
    EXPECT_EQ(strings::replaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text would match at every position, so it leaves the input as it is.
    EXPECT_EQ(strings::replaceAll("text", "", "x"), "text");
    EXPECT_EQ(strings::replaceAll("", "a", "b"), "");
}

TEST(Strings, Utf8LengthAndPrefixCountCharactersNotBytes)
{
    struct Case {
        const char* text;
        size_t length;
        // How many characters to ask utf8Prefix for; it may exceed the length, as 5 for "Ada"
        // does, and then the whole text comes back.
        size_t characters;
        const char* prefix;
    };
    for (const Case& c : {Case{"", 0, 3, ""}, Case{"Ada", 3, 0, ""}, Case{"Ada", 3, 5, "Ada"},
                          Case{"\u00C9lodie", 6, 1, "\u00C9"}, // two-byte first letter
                          Case{"\u00C9milie-\u00C9l\u00E9onore", 15, 12, "\u00C9milie-\u00C9l\u00E9on"},
                          Case{"\u738B\u5C0F\u660E", 3, 2, "\u738B\u5C0F"}, // three bytes each
                          Case{"\U0001F600x", 2, 1, "\U0001F600"}}) {       // four bytes
        SCOPED_TRACE(c.text);
        // The name with three accented letters takes 18 bytes but counts as 15 characters, so a
        // byte count would fail here and a cut by bytes could split a letter.
        EXPECT_EQ(strings::utf8Length(c.text), c.length);
        EXPECT_EQ(strings::utf8Prefix(c.text, c.characters), c.prefix);
    }
}

TEST(Strings, PathPieces)
{
    const std::string path = "GameResources/Config/config_game.json";
    EXPECT_EQ(strings::lastPathComponent(path), "config_game.json");
    EXPECT_EQ(strings::removeLastPathComponent(path), "GameResources/Config");
    EXPECT_EQ(strings::removeExtension(path), "GameResources/Config/config_game");
    EXPECT_EQ(strings::getExtension(path), ".json");

    // The dot is looked for in the whole path, folder names included, and the result begins with
    // the dot.
    EXPECT_EQ(strings::getExtension("Worlds.v2/map"), ".v2/map");
    EXPECT_EQ(strings::getExtension("README"), "");
    EXPECT_EQ(strings::removeExtension("README"), "README");
    EXPECT_EQ(strings::lastPathComponent("a\\b\\c.png"), "c.png");
    EXPECT_EQ(strings::lastPathComponent("plain"), "plain");
    EXPECT_EQ(strings::removeLastPathComponent("plain"), "");
    // Only "/" separates here, so the text is a single component and nothing remains, while
    // lastPathComponent also splits at backslashes.
    EXPECT_EQ(strings::removeLastPathComponent("a\\b"), "");
}

TEST(Strings, ParseDate)
{
    const std::tm date = strings::parseDate("2017-09-04 18:30");
    // std::tm counts years from 1900 and months from 0, so 2017 is 117 and September is 8.
    EXPECT_EQ(date.tm_year, 117);
    EXPECT_EQ(date.tm_mon, 8);
    EXPECT_EQ(date.tm_mday, 4);
    EXPECT_EQ(date.tm_hour, 18);
    EXPECT_EQ(date.tm_min, 30);
    EXPECT_EQ(date.tm_sec, 0);

    const std::tm nothing = strings::parseDate("not a date");
    EXPECT_EQ(nothing.tm_year, 0);
    EXPECT_EQ(nothing.tm_mon, 0);
    // Unreadable text gives an all-zero date. Days of the month start at 1, so a zero day tells a
    // failed parse from a real date.
    EXPECT_EQ(nothing.tm_mday, 0);
    EXPECT_EQ(nothing.tm_hour, 0);
}

TEST(Strings, ToBool)
{
    EXPECT_TRUE(strings::toBool("true"));
    EXPECT_TRUE(strings::toBool("   true"));
    // Leading spaces are skipped and what follows the word is ignored, but the word itself must be
    // lower-case "true"; anything else, "1" included, is false.
    EXPECT_TRUE(strings::toBool("true and more"));
    EXPECT_FALSE(strings::toBool("false"));
    EXPECT_FALSE(strings::toBool("1"));
    EXPECT_FALSE(strings::toBool("TRUE"));
    EXPECT_FALSE(strings::toBool(""));
}
