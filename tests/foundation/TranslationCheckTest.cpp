// Every shipped localisation table in all eight languages: a text in each column, the English
// placeholders and line breaks kept, nothing left in English but the shared texts of
// tests/foundation/data/untranslated.txt. A small damaged table shows what the check catches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Localization.h"
#include "foundation/Strings.h"
#include "support/TempStorage.h"
#include "support/TranslationCheck.h"

namespace {

using testsupport::SharedTexts;
namespace stdfs = std::filesystem;

// The path is relative, as are the GameResources paths below, so the tests need the repository
// root as their working directory.
const char* const kSharedTexts = "tests/foundation/data/untranslated.txt";

// Directory iteration gives no fixed order, so callers treat the tables independently. A missing
// GameResources folder throws and fails the calling test.
std::vector<std::string> shippedTables()
{
    std::vector<std::string> tables;
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources"))
        if (entry.is_regular_file() && entry.path().extension() == ".str") tables.push_back(entry.path().string());
    return tables;
}

// The function returns a value, so it can't use the fatal ASSERT macros. A failed load is reported
// and the caller goes on with whatever was read.
SharedTexts loadSharedTexts()
{
    SharedTexts shared;
    std::vector<std::string> problems;
    EXPECT_TRUE(shared.load(kSharedTexts, problems)) << kSharedTexts;
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    return shared;
}

std::string listed(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems) text += problem + "\n";
    return text;
}

TEST(TranslationCheck, EveryShippedTableIsTranslatedIntoEveryLanguage)
{
    const SharedTexts shared = loadSharedTexts();
    const std::vector<std::string> tables = shippedTables();
    // Without this floor an empty folder would leave the loop below nothing to check, and the test
    // would pass.
    ASSERT_GE(tables.size(), 2u) << "the interface table and at least one campaign's";
    for (const std::string& path : tables) {
        const std::vector<std::string> problems =
            testsupport::checkTranslations(testsupport::TempStorage::readAll(path), path, shared);
        EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << listed(problems);
    }
}

// Players never see another product's name: not in a text of any table (the row keys are
// names the code reads and keep the game's ids), nor in the name of a picture or layout of the
// interface.
TEST(TranslationCheck, NoTextOrInterfacePictureCarriesAnotherProductsName)
{
    // The word boundaries keep the two shortest names from matching inside longer words: without
    // them, ignoring case, "gb" would be found in "rugby".
    const std::regex names(R"(pac-?man|ghost ?busters?|\bGB\b|shrek|slimer|duloc|blinky|pinky|\binky\b|clyde)",
                           std::regex::icase);
    for (const std::string& path : shippedTables()) {
        std::istringstream lines(testsupport::TempStorage::readAll(path));
        std::string line;
        // Counting starts at one so that a failure gives the line number an editor shows.
        for (int number = 1; std::getline(lines, line); ++number) {
            // The search starts at the second comma, past the key and name columns. In
            // "Shop,Count,##1 of ##2" the commas are at 4 and 10, so ",##1 of ##2" is searched. A
            // line with fewer than two commas has no text and is skipped.
            const size_t key = line.find(',');
            const size_t texts = key == std::string::npos ? key : line.find(',', key + 1);
            if (texts == std::string::npos) continue;
            EXPECT_FALSE(std::regex_search(line.substr(texts), names)) << path << ":" << number << " " << line;
        }
    }
    // The iterator yields folders as well as files, so a folder's own name is checked when it is
    // visited, and only the last path component has to be looked at.
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources/GUI"))
        EXPECT_FALSE(std::regex_search(entry.path().filename().string(), names)) << entry.path();
}

// A shared text that no table writes in that language as English does is stale: it would let a
// future row go untranslated unnoticed.
TEST(TranslationCheck, EverySharedTextIsUsedAsListed)
{
    const SharedTexts shared = loadSharedTexts();
    // Maps an English text to the header names of the columns that repeat it. A set merges the
    // tables, so two rows with the same English text can each supply some of the languages.
    std::map<std::string, std::set<std::string>> used;
    for (const std::string& path : shippedTables()) {
        const std::vector<std::string> lines = qz::tools::strings::split(testsupport::TempStorage::readAll(path), '\n');
        const std::vector<std::string> header = Localization::parseRecord(lines.front());
        for (size_t l = 1; l < lines.size(); ++l) {
            const std::vector<std::string> record = Localization::parseRecord(lines[l]);
            // Columns 0 to 2 are the key, the name and the English text, so the comparison starts
            // at 3. The smaller of the two sizes keeps both lookups in range, and a blank or short
            // line gives no passes.
            for (size_t column = 3; column < std::min(record.size(), header.size()); ++column)
                if (record[column] == record[2]) used[record[2]].insert(header[column]);
        }
    }
    for (const auto& [english, languages] : shared.texts())
        for (const std::string& language : languages) {
            // "all" is not a column name. It asks for every game language but English, so eight
            // languages need seven repeats. Looking up a text that no table repeats creates an
            // empty set, which fails here with size 0.
            if (language == "all") {
                EXPECT_EQ(used[english].size(), testsupport::kGameLanguages.size() - 1) << "\"" << english << "\"";
                continue;
            }
            EXPECT_EQ(used[english].count(language), 1u) << "\"" << english << "\" in " << language;
        }
}

// A table of two rows in every language and the ways a translator's edit damages it.
TEST(TranslationCheck, ADamagedTableFailsWithTheRowAndLanguageNamed)
{
    const std::string header = "key,name,en,fr,it,de,es,pt,zh_HANS,ja\n";
    // The last text has its two placeholders in reverse order, which the check must accept.
    const std::string count = "Shop,Count,##1 of ##2,##1 sur ##2,##1 di ##2,##1 von ##2,##1 de ##2,##1 de ##2,"
                              "##1 / ##2,##2 中 ##1\n";
    // The doubled backslash puts a backslash and an n into the table as two characters, the
    // written form of a line break. Only the final newline ends the row.
    const std::string lines =
        "Tips,Two,One\\nTwo,Un\\nDeux,Uno\\nDue,Eins\\nZwei,Uno\\nDos,Um\\nDois,一\\n二,一\\n二\n";
    SharedTexts shared;
    // Allowed for French alone, so in the "OK" case below the French column passes and Italian is
    // the first one reported.
    shared.allow("OK", "fr");

    EXPECT_TRUE(testsupport::checkTranslations(header + count + lines, "good.str", shared).empty())
        << "placeholders may move within a sentence";

    struct Case {
        const char* what;
        std::string table;
        const char* expected; // the start of the problem line after "<name>:<line> "
    };
    const Case cases[] = {
        {"a dropped placeholder",
         header + "Shop,Count,##1 of ##2,##1 sur ##2,##1 di ##2,##1 von,##1 de ##2,##1 de ##2,##1 / ##2,##2 中 ##1\n",
         "Shop/Count de: placeholders ##1 where English has ##1 ##2"},
        {"a renumbered placeholder",
         header +
             "Shop,Count,##1 of ##2,##1 sur ##2,##1 di ##1,##1 von ##2,##1 de ##2,##1 de ##2,##1 / ##2,##2 中 ##1\n",
         "Shop/Count it: placeholders ##1 ##1 where English has ##1 ##2"},
        {"a lost line break",
         header + "Tips,Two,One\\nTwo,Un Deux,Uno\\nDue,Eins\\nZwei,Uno\\nDos,Um\\nDois,一\\n二,一\\n二\n",
         "Tips/Two fr: line breaks differ from English"},
        {"an empty column", header + "Menu,Play,Play,Jouer,Gioca,Spielen,Jugar,Jogar, ,あそぶ\n",
         "Menu/Play zh_HANS: no text"},
        {"a missing column", header + "Menu,Play,Play,Jouer,Gioca,Spielen,Jugar,Jogar,开始\n",
         "Menu/Play: 7 texts for 8 languages"},
        {"English left in place", header + "Menu,Play,Play,Jouer,Gioca,Spielen,Jugar,Play,开始,あそぶ\n",
         "Menu/Play pt: the English text \"Play\", untranslated"},
        {"a shared text outside its languages", header + "Menu,OK,OK,OK,OK,OK,Aceptar,OK,确定,OK\n",
         "Menu/OK it: the English text \"OK\", untranslated"},
        {"a header without a language", "key,name,en,fr,it,de,es,pt,zh_HANS\n" + count,
         "header: the text columns are not en fr it de es pt zh_HANS ja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = testsupport::checkTranslations(c.table, "damaged.str", shared);
        // Stops here when the damage went unnoticed, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(problems.empty());
        // The expected text is searched for within the line because the table's name and line
        // number come before it. Only the first problem counts: the "OK" row has further
        // untranslated columns after Italian.
        EXPECT_NE(problems.front().find(c.expected), std::string::npos) << listed(problems);
    }
}

} // namespace
