#include "support/TranslationCheck.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/Localization.h"
#include "foundation/Strings.h"

namespace testsupport {

const std::vector<std::string> kGameLanguages = {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"};

namespace {

std::string trimmed(std::string text)
{
    return qz::tools::strings::trim(text);
}

std::vector<std::string> sortedPlaceholders(const std::string& text)
{
    std::vector<std::string> found = placeholdersOf(text);
    std::sort(found.begin(), found.end());
    return found;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text.empty() ? "none" : text;
}

} // namespace

std::vector<std::string> placeholdersOf(const std::string& text)
{
    std::vector<std::string> found;
    for (size_t at = text.find("##"); at != std::string::npos; at = text.find("##", at)) {
        size_t end = at + 2;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

bool SharedTexts::load(const std::string& path, std::vector<std::string>& problems)
{
    std::ifstream in(path);
    if (!in.good()) return false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // "# " begins a comment; "##1" begins a text.
        if (trimmed(line).empty() || line == "#" || line.rfind("# ", 0) == 0) continue;
        const size_t bar = line.find(" | ");
        if (bar == std::string::npos || bar == 0) {
            problems.push_back(path + ":" + std::to_string(number) + ": not \"text | languages\"");
            continue;
        }
        const std::string english = line.substr(0, bar);
        std::istringstream languages(line.substr(bar + 3));
        std::string language;
        int count = 0;
        while (languages >> language) {
            const bool known = language == "all" || std::find(kGameLanguages.begin() + 1, kGameLanguages.end(),
                                                              language) != kGameLanguages.end();
            if (!known) problems.push_back(path + ":" + std::to_string(number) + ": unknown language " + language);
            allow(english, language);
            ++count;
        }
        if (count == 0) problems.push_back(path + ":" + std::to_string(number) + ": no language");
    }
    return true;
}

bool SharedTexts::allows(const std::string& english, const std::string& language) const
{
    const auto found = m_texts.find(english);
    return found != m_texts.end() && (found->second.count("all") > 0 || found->second.count(language) > 0);
}

std::vector<std::string> checkTranslations(const std::string& table, const std::string& name, const SharedTexts& shared)
{
    std::vector<std::string> problems;
    const std::vector<std::string> lines = qz::tools::strings::split(table, '\n');
    std::vector<std::string> header = Localization::parseRecord(lines.front());
    if (header.size() < 2 || std::vector<std::string>(header.begin() + 2, header.end()) != kGameLanguages) {
        problems.push_back(name + ":1 header: the text columns are not " + joined(kGameLanguages));
        return problems;
    }
    for (size_t l = 1; l < lines.size(); ++l) {
        if (lines[l].empty() || lines[l] == "\r") continue;
        const std::vector<std::string> record = Localization::parseRecord(lines[l]);
        const std::string where = name + ":" + std::to_string(l + 1) + " ";
        if (record.size() < 2) {
            problems.push_back(where + "no key");
            continue;
        }
        const std::string key = record[0] + "/" + record[1];
        if (record.size() != header.size()) {
            problems.push_back(where + key + ": " + std::to_string(record.size() - 2) + " texts for " +
                               std::to_string(kGameLanguages.size()) + " languages");
            continue;
        }
        const std::string& english = record[2];
        const std::vector<std::string> placeholders = sortedPlaceholders(english);
        const auto breaks = std::count(english.begin(), english.end(), '\n');
        for (size_t column = 2; column < record.size(); ++column) {
            const std::string& text = record[column];
            const std::string& language = header[column];
            const std::string problem = where + key + " " + language + ": ";
            if (trimmed(text).empty()) {
                problems.push_back(problem + "no text");
                continue;
            }
            if (column == 2) continue;
            if (sortedPlaceholders(text) != placeholders)
                problems.push_back(problem + "placeholders " + joined(sortedPlaceholders(text)) +
                                   " where English has " + joined(placeholders));
            if (std::count(text.begin(), text.end(), '\n') != breaks)
                problems.push_back(problem + "line breaks differ from English");
            if (text == english && !shared.allows(english, language))
                problems.push_back(problem + "the English text \"" + english + "\", untranslated");
        }
    }
    return problems;
}

} // namespace testsupport
