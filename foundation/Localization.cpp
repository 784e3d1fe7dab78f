/*
 * Keeps one table per language code, filled from comma-separated text whose first line names the
 * languages from its third column on. Loading comes before selecting: setLanguage only finds codes
 * that some loaded header and record have already created. Lookups go through m_current, a pointer
 * into m_languages, so an entry must not be erased from that map while it is selected. Texts added
 * later to the selected language are visible at once.
 */
#include "foundation/Localization.h"

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"

#include <utility>

Localization& Localization::getInstance()
{
    static Localization instance;
    return instance;
}

void Localization::addStringsFromBundle(const std::string& path)
{
    addStringsFromFile(path, false);
}

void Localization::addStringsFromStorage(const std::string& path)
{
    addStringsFromFile(path, true);
}

void Localization::addStringsFromFile(const std::string& path, bool fromStorage)
{
    const char* where = fromStorage ? "storage" : "bundle";
    qz::tools::log("[localization11] Adding strings from %s in %s", path.c_str(), where);
    bool failed = false;
    const std::string text = fromStorage ? fs::readFileFromStorage(path, failed) : fs::readFileFromBundle(path, failed);
    if (failed) {
        qz::tools::log("[localization11] Strings from %s in %s could not be loaded!", path.c_str(), where);
        return;
    }
    addStringsFromText(text);
}

// Splits one line in a single pass, with `quoted` deciding whether commas and line ends are text
// or separators. The result has at least one field, even for an empty line. For example, a,"b,c
// ""d""" gives two fields: a, and b,c "d" with its inner quotes kept.
std::vector<std::string> Localization::parseRecord(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
            if (!quoted) {
                quoted = true;
            } else if (i < line.size() && line[i] == '"') {
                ++i;
                field.push_back('"');
            } else {
                quoted = false;
            }
            continue;
        }
        // Backslash and n become a line feed, inside quotes or out; a backslash before another
        // character stays as it is.
        if (c == '\\' && i < line.size() && line[i] == 'n') {
            ++i;
            field.push_back('\n');
            continue;
        }
        if (!quoted) {
            // Ends the record at a carriage return, so the last field of a line ending in CR LF
            // does not carry it.
            if (c == '\r' || c == '\n') {
                break;
            }
            if (c == ',') {
                fields.push_back(std::move(field));
                // A moved-from string has unspecified content, so it is cleared before the next
                // field is collected.
                field.clear();
                continue;
            }
        }
        field.push_back(c);
    }
    fields.push_back(std::move(field));
    return fields;
}

void Localization::addStringsFromText(const std::string& text)
{
    // Lines are cut before quotes are looked at, so a quoted field cannot span two lines; a line
    // break in a text is written as backslash and n.
    std::vector<std::string> lines = qz::tools::strings::split(text, '\n');
    if (lines.empty()) {
        return;
    }
    const std::vector<std::string> header = parseRecord(lines.front());
    for (size_t l = 1; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        // Blank lines (the end of a file with a final line feed, or a gap) hold no entry.
        if (line.empty() || line == "\r") {
            continue;
        }
        const std::vector<std::string> record = parseRecord(line);
        if (record.size() < 2) {
            qz::tools::log("[localization11] Record \"%s\" has no key and name; skipped.", record.front().c_str());
            continue;
        }
        // A wrong column count is only logged; the columns that do line up are still stored.
        if (record.size() != header.size()) {
            qz::tools::log("[localization11] Key \"%s/%s\" does not have the correct amount of languages localized. "
                           "Expected %d, got %d.",
                           record[0].c_str(), record[1].c_str(), static_cast<int>(header.size()),
                           static_cast<int>(record.size()));
        }
        const std::string key = record[0] + "/" + record[1];
        // With 5 header columns and a record of 4, columns 2 and 3 are stored and the last
        // language gets no entry for this key. Fields beyond the header are dropped, having no
        // language to go to.
        const size_t columns = std::min(record.size(), header.size());
        for (size_t i = 2; i < columns; ++i) {
            // A key that is already there is overwritten, so the table added last wins. An empty
            // field is stored too, and get() then returns the empty text, not the key.
            m_languages[header[i]][key] = record[i];
        }
    }
    // Tables may have been created; the selected one stays where it is (std::map nodes are stable).
}

// When neither the code nor "en" has a table, the earlier selection stays in place.
bool Localization::setLanguage(const std::string& code)
{
    qz::tools::log("[localization11] Setting language to %s", code.c_str());
    std::string chosen = code;
    auto found = m_languages.find(chosen);
    if (found == m_languages.end()) {
        qz::tools::log("[localization11] Language %s not recognized!", code.c_str());
        chosen = "en";
        found = m_languages.find(chosen);
        if (found == m_languages.end()) {
            qz::tools::log("[localization11] Language %s not recognized!", code.c_str());
            return false;
        }
    }
    // Compared after the fallback: an unknown code while "en" is selected changes nothing and does
    // not call the listener.
    if (m_current != nullptr && chosen == m_currentLanguage) {
        return false;
    }
    m_currentLanguage = chosen;
    m_current = &found->second;
    // Called once both members are updated, so a listener that looks up texts gets the new
    // language.
    if (m_languageListener) m_languageListener(m_currentLanguage);
    return true;
}

void Localization::setLanguageListener(LanguageListener listener)
{
    m_languageListener = std::move(listener);
    if (m_languageListener && m_current != nullptr) m_languageListener(m_currentLanguage);
}

bool Localization::setLanguageFromDevice()
{
    return setLanguage(device::getLanguage());
}

// Codes are matched exactly, and a code not named here follows the last rule, where 1 alone is
// singular: 0 and -1 are not.
bool Localization::isSingular(const std::string& language, long long count)
{
    if (language == "zh_HANS" || language == "ja") return false;
    if (language == "fr" || language == "pt") return count == 0 || count == 1;
    return count == 1;
}

// For "fr" and count 0, key "A/B" is tried as "A/B_one_steam", "A/B_one", "A/B_steam", then "A/B",
// because hasKey and get both know the "_steam" variant.
std::string Localization::getCounted(const std::string& key, long long count) const
{
    if (isSingular(m_currentLanguage, count) && hasKey(key + "_one")) return get(key + "_one");
    return get(key);
}

std::string Localization::get(const std::string& key) const
{
    if (m_current != nullptr) {
        auto found = m_current->find(key + "_steam");
        if (found != m_current->end()) {
            return found->second;
        }
        found = m_current->find(key);
        if (found != m_current->end()) {
            return found->second;
        }
    }
    // Also reached when no language is selected yet.
    qz::tools::log("[localization11] Key not found: %s in language %s", key.c_str(), m_currentLanguage.c_str());
    return key;
}

bool Localization::hasExactKey(const std::string& key) const
{
    return m_current != nullptr && m_current->count(key) > 0;
}

bool Localization::hasKey(const std::string& key) const
{
    return m_current != nullptr && (m_current->count(key) > 0 || m_current->count(key + "_steam") > 0);
}
