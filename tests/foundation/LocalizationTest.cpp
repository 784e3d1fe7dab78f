/*
 * Follows localized text from a single comma-separated record, through tables per language, to
 * lookup, placeholder filling and plural choice, and finally to files on disk. A table is filled
 * first, then setLanguage picks the language that get, hasKey and format work with. A lookup key
 * joins the first two fields of a record with a slash, and a key that is not found comes back as
 * its own text. Problems in the data are logged, not thrown, so several tests read them through a
 * LogCapture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "foundation/Localization.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStorage;

TEST(LocalizationRecords, FieldsQuotesAndEscapes)
{
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Inside quotes a doubled quote stands for one quote, and commas and carriage returns are
    // plain text. Outside quotes a carriage return ends the record, so "text\rignored,more" stops
    // at "text". Quotes may also open in the middle of a field: mid"dle, q"x gives the single
    // field "middle, qx". A backslash followed by n becomes a line feed, other backslashes stay,
    // spaces are kept, and a trailing comma adds an empty field.
    const Case cases[] = {
        {"Menu,Play,Play,Jouer", {"Menu", "Play", "Play", "Jouer"}},
        {"A,B,\"say \"\"hi\"\"\",x", {"A", "B", "say \"hi\"", "x"}},
        {"A,B,\"one, two\",x", {"A", "B", "one, two", "x"}},
        {"A,B,line\\none,\"q\\nq\"", {"A", "B", "line\none", "q\nq"}},
        {"A,B,text\r", {"A", "B", "text"}},
        {"A,B,text\rignored,more", {"A", "B", "text"}},
        {"A,B,\"cr\rinside\"", {"A", "B", "cr\rinside"}},
        {"A,B,mid\"dle, q\"x", {"A", "B", "middle, qx"}},
        {"A,B,", {"A", "B", ""}},
        {"A,B,back\\slash", {"A", "B", "back\\slash"}},
        {"  spaced , kept ", {"  spaced ", " kept "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::parseRecord(c.line), c.fields) << c.line;
    }
}

TEST(LocalizationTables, ColumnsGoToTheirLanguages)
{
    Localization table;
    // The header names a language for each column from the third on. The text mixes both line
    // endings, and the carriage return must not end up in the last language's name or values.
    table.addStringsFromText("key,name,en,fr\r\nMenu,Play,Play,Jouer\r\nMenu,Quit,Quit,Quitter\n");
    EXPECT_TRUE(table.setLanguage("en"));
    EXPECT_EQ(table.get("Menu/Play"), "Play");
    EXPECT_TRUE(table.setLanguage("fr"));
    EXPECT_EQ(table.get("Menu/Play"), "Jouer");
    EXPECT_EQ(table.get("Menu/Quit"), "Quitter");
    EXPECT_TRUE(table.hasKey("Menu/Quit"));
    EXPECT_FALSE(table.hasKey("Menu/Nothing"));
}

TEST(LocalizationTables, ShortRecordsAreLoggedAndUsedAsFarAsTheyGo)
{
    Localization table;
    LogCapture log;
    // The header has four columns. "Rate" brings three fields and so gets no French text, "Long"
    // brings five and its extra one is dropped. The blank line and the single-field line cannot
    // form a key.
    table.addStringsFromText("key,name,en,fr\nMenu,Rate,Rate\n\nMenu,Long,L,Lf,extra\nlonely\n");
    EXPECT_TRUE(log.contains("[localization11] Key \"Menu/Rate\" does not have the correct amount of languages "
                             "localized. Expected 4, got 3."));
    EXPECT_TRUE(log.contains("[localization11] Key \"Menu/Long\" does not have the correct amount"));
    table.setLanguage("fr");
    // hasKey looks at the selected language: the same key is found again once English is selected
    // below.
    EXPECT_FALSE(table.hasKey("Menu/Rate"));
    EXPECT_EQ(table.get("Menu/Long"), "Lf");
    table.setLanguage("en");
    EXPECT_EQ(table.get("Menu/Rate"), "Rate");
}

TEST(LocalizationTables, PlatformVariantAndMissingKeys)
{
    Localization table;
    table.addStringsFromText("key,name,en\nMenu,Rate,Rate us\nMenu,Rate_steam,Review on the store\n");
    LogCapture log;
    EXPECT_EQ(table.get("Menu/Rate"), "Menu/Rate") << "before any language is selected every key is missing";
    table.setLanguage("en");
    // Callers ask for the plain key, and the row with the platform suffix wins over the plain row
    // when both exist.
    EXPECT_EQ(table.get("Menu/Rate"), "Review on the store");
    // The key comes back as a value of its own, valid after the argument is gone.
    const std::string missing = table.get(std::string("Menu/") + "Missing");
    EXPECT_EQ(missing, "Menu/Missing");
    EXPECT_TRUE(log.contains("[localization11] Key not found: Menu/Missing in language en"));
}

TEST(LocalizationTables, UnknownLanguagesFallBackToEnglish)
{
    Localization table;
    LogCapture log;
    EXPECT_FALSE(table.setLanguage("de")) << "no table at all";
    // With no English table to fall back on, the single call reports the same code twice.
    EXPECT_EQ(log.count("[localization11] Language de not recognized!"), 2);

    // "es" is named in the header but has no row, so it has no table.
    table.addStringsFromText("key,name,en,es\nMenu,Play,Play\n");
    // The result says whether the selected language changed, not whether the requested one was
    // found. Going from none to the fallback "en" is a change; asking for "es" again ends at "en"
    // once more and is not.
    EXPECT_TRUE(table.setLanguage("es"));
    EXPECT_EQ(table.getCurrentLanguage(), "en");
    EXPECT_FALSE(table.setLanguage("es"));
    EXPECT_FALSE(table.setLanguage("en"));
    // English is the one table loaded, so whatever language the device reports ends at the one
    // already selected.
    EXPECT_FALSE(table.setLanguageFromDevice());
}

// The listener hears each change of the selected language (the fallback "en" included), and the
// current one at once when it is installed late; selecting the same language again is no change.
TEST(LocalizationTables, TheLanguageListenerHearsEachChange)
{
    Localization table;
    table.addStringsFromText("key,name,en,ja\nMenu,Play,Play,あそぶ\n");
    std::vector<std::string> heard;
    // The lambda holds the vector by reference, so the vector has to live for as long as this
    // listener may be called.
    table.setLanguageListener([&heard](const std::string& code) { heard.push_back(code); });
    EXPECT_TRUE(heard.empty()) << "no language selected yet";
    table.setLanguage("ja");
    table.setLanguage("ja");
    // "xx" has no table, so the listener hears the language really selected, "en", and not the
    // code that was asked for.
    table.setLanguage("xx");
    EXPECT_EQ(heard, (std::vector<std::string>{"ja", "en"}));

    std::vector<std::string> late;
    table.setLanguageListener([&late](const std::string& code) { late.push_back(code); });
    EXPECT_EQ(late, std::vector<std::string>{"en"});
    table.setLanguageListener(nullptr);
    EXPECT_TRUE(table.setLanguage("ja")) << "no listener, no call";
}

TEST(LocalizationTables, ALaterFileReplacesOnlyItsOwnLanguages)
{
    Localization table;
    table.addStringsFromText("key,name,en,fr\nMenu,Play,Play,Jouer\n");
    // This second text has no English column. The French value is overwritten, while the English
    // table from the first text must stay.
    table.addStringsFromText("key,name,fr\nMenu,Play,Lancer\n");
    table.setLanguage("en");
    EXPECT_EQ(table.get("Menu/Play"), "Play");
    table.setLanguage("fr");
    EXPECT_EQ(table.get("Menu/Play"), "Lancer");
}

TEST(LocalizationTables, PlaceholdersUseTheDoubleMarker)
{
    Localization table;
    // The number after the marker is the position of the argument, counted from 1. A single # is
    // ordinary text and survives the filling.
    table.addStringsFromText("key,name,en\nShop,Price,##1 costs ##2 (#1 stays)\n");
    table.setLanguage("en");
    EXPECT_EQ(table.format("Shop/Price", "Sand", 25), "Sand costs 25 (#1 stays)");
    // For a missing key the key itself is the text, and the argument without a placeholder is
    // dropped.
    EXPECT_EQ(table.format("Shop/Nothing", "x"), "Shop/Nothing");
}

// A count picks the singular row ("_one") where its language says that count in the singular,
// else the plural row; a table without the singular row says every count with the plural.
TEST(LocalizationTables, ACountPicksItsLanguagesFormFromTheTable)
{
    Localization table;
    // "Wins" has no singular row on purpose, while Japanese has a singular text that its own rule
    // should leave unused.
    table.addStringsFromText("key,name,en,fr,pt,de,ja\n"
                             "Stats,Plays,##1 plays,##1 parties,##1 partidas,##1 Spiele,プレイ ##1\n"
                             "Stats,Plays_one,##1 play,##1 partie,##1 partida,##1 Spiel,プレイ ##1 回\n"
                             "Stats,Wins,##1 wins,##1 victoires,##1 vitórias,##1 Siege,勝ち ##1\n");
    struct Case {
        const char* language;
        int count;
        const char* plays;
        const char* wins;
    };
    // French counts 0 as singular, so it gives "0 partie" where English gives "0 plays". Japanese
    // takes the plural row even for 1. Without a singular row the plural one serves, hence "1
    // wins".
    const Case cases[] = {
        {"en", 1, "1 play", "1 wins"},        {"en", 0, "0 plays", "0 wins"},
        {"en", 2, "2 plays", "2 wins"},       {"fr", 0, "0 partie", "0 victoires"},
        {"fr", 1, "1 partie", "1 victoires"}, {"fr", 2, "2 parties", "2 victoires"},
        {"pt", 1, "1 partida", "1 vitórias"}, {"de", 1, "1 Spiel", "1 Siege"},
        {"de", 0, "0 Spiele", "0 Siege"},     {"ja", 1, "プレイ 1", "勝ち 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
        table.setLanguage(c.language);
        // The count goes in twice: first to choose the row, then as the argument that fills ##1.
        EXPECT_EQ(table.formatCounted("Stats/Plays", c.count, c.count), c.plays);
        EXPECT_EQ(table.formatCounted("Stats/Wins", c.count, c.count), c.wins);
    }
    // The rule depends on the language code alone: "it" and "es" have no column in the table
    // above.
    for (const char* language : {"en", "it", "de", "es"}) {
        EXPECT_TRUE(Localization::isSingular(language, 1)) << language;
        EXPECT_FALSE(Localization::isSingular(language, 0)) << language;
    }
    for (const char* language : {"fr", "pt"}) EXPECT_TRUE(Localization::isSingular(language, 0)) << language;
    for (const char* language : {"zh_HANS", "ja"}) EXPECT_FALSE(Localization::isSingular(language, 1)) << language;
}

TEST(LocalizationFiles, BundleAndStorageFiles)
{
    // Bundle and storage are separate roots, so each file is written to the root that its loader
    // reads from.
    TempStorage temp;
    temp.writeBundleFile("GameResources/Localization/gui.str", "key,name,en\nMenu,Play,Play\n");
    temp.writeStorageFile("Story/Camp/campaign.str", "key,name,en\nCamp,Title,The Camp\n");
    Localization table;
    LogCapture log;
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    table.addStringsFromStorage("Story/Camp/campaign.str");
    // The missing files are loaded after the good ones, so the lookups at the end also show that a
    // failed load leaves earlier strings in place.
    table.addStringsFromBundle("GameResources/Localization/missing.str");
    table.addStringsFromStorage("missing.str");
    EXPECT_TRUE(log.contains("[localization11] Adding strings from GameResources/Localization/gui.str in bundle"));
    EXPECT_TRUE(log.contains(
        "[localization11] Strings from GameResources/Localization/missing.str in bundle could not be loaded!"));
    EXPECT_TRUE(log.contains("[localization11] Strings from missing.str in storage could not be loaded!"));
    table.setLanguage("en");
    EXPECT_EQ(table.get("Menu/Play"), "Play");
    EXPECT_EQ(table.get("Camp/Title"), "The Camp");
}

// A key given twice in a shipped table is a silent override: whichever record comes last wins,
// and the other text is dead. Every shipped table lists each key once.
TEST(LocalizationFiles, ShippedTablesListEachKeyOnce)
{
    // The path is relative, so the test has to run from the directory that holds GameResources.
    for (const char* path : {"GameResources/Localization/gui.str"}) {
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        std::map<std::string, int> firstLine;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::vector<std::string> fields = Localization::parseRecord(line);
            if (number == 1 || fields.size() < 2) continue;
            const std::string key = fields[0] + "/" + fields[1];
            // emplace keeps the existing entry when the key is already there, so on a duplicate
            // the iterator still gives the line where the key first stood.
            const auto [it, fresh] = firstLine.emplace(key, number);
            EXPECT_TRUE(fresh) << path << ": \"" << key << "\" on lines " << it->second << " and " << number;
        }
        // Guards against an empty pass: a file that yields hardly any keys would have no
        // duplicates to report.
        EXPECT_GT(firstLine.size(), 100u) << path;
    }
}

} // namespace
