#pragma once
// The check every localisation table passes: each row has a text in all eight languages, each
// translation keeps the English text's placeholders ("##", "##1", ...) and line breaks, and no
// translation repeats the English text unless the list of shared texts allows it.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// The languages of every table, in column order after the two key columns.
extern const std::vector<std::string> kGameLanguages;

// Texts a language may write as English does ("text | languages" lines, "all" for every
// language, "# " starts a comment line).
class SharedTexts {
public:
    // False when the file cannot be read; a malformed line is reported in `problems`.
    bool load(const std::string& path, std::vector<std::string>& problems);
    void allow(const std::string& english, const std::string& language) { m_texts[english].insert(language); }
    bool allows(const std::string& english, const std::string& language) const;
    const std::map<std::string, std::set<std::string>>& texts() const { return m_texts; }

private:
    std::map<std::string, std::set<std::string>> m_texts;
};

// One line per problem found in a table's text: "<name>:<line> <key> <language>: <what>".
// Empty when the table passes.
std::vector<std::string> checkTranslations(const std::string& table, const std::string& name,
                                           const SharedTexts& shared);

// The placeholders of a text in order of appearance ("##" followed by its digits).
std::vector<std::string> placeholdersOf(const std::string& text);

} // namespace testsupport
