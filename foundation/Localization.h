#pragma once
// Localised texts: comma-separated ".str" tables with one column per language, looked up by
// "Section/Name" keys in the selected language. Main thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/Strings.h"

class Localization {
public:
    using Table = std::map<std::string, std::string>;

    static Localization& getInstance();

    // A table of its own (tests); the game uses getInstance().
    Localization() = default;

    void addStringsFromBundle(const std::string& path);
    void addStringsFromStorage(const std::string& path);
    // Adds the entries of one file's text (the ".str" format).
    void addStringsFromText(const std::string& text);

    // True when the selected language changed. An unknown code falls back to "en".
    bool setLanguage(const std::string& code);
    bool setLanguageFromDevice();
    const std::string& getCurrentLanguage() const { return m_currentLanguage; }
    // Told the code each time the selected language changes, and at once when one is selected
    // already (the launch lets the engine's fonts follow the language this way).
    using LanguageListener = std::function<void(const std::string& code)>;
    void setLanguageListener(LanguageListener listener);

    // The text of key + "_steam", else of key, in the selected language; the key itself when
    // neither exists.
    std::string get(const std::string& key) const;
    // Whether the selected language has a text for key (or its "_steam" variant).
    bool hasKey(const std::string& key) const;
    // Whether the selected language has a text for exactly this key (no variant).
    bool hasExactKey(const std::string& key) const;

    // The text of key with its "##1", "##2", ... placeholders filled.
    template <typename... Args>
    std::string format(const std::string& key, const Args&... args) const
    {
        return qz::tools::strings::Formatter(get(key), "##").format(args...);
    }

    // The text of key for a count of things, in the form the selected language uses for that
    // count: key + "_one" where the language says it in the singular ("1 rating"; French and
    // Portuguese also for 0) and the table has that entry, else key ("4 ratings"). Chinese and
    // Japanese use one form for every count.
    std::string getCounted(const std::string& key, long long count) const;
    template <typename... Args>
    std::string formatCounted(const std::string& key, long long count, const Args&... args) const
    {
        return qz::tools::strings::Formatter(getCounted(key, count), "##").format(args...);
    }
    // Whether the language says that count in the singular.
    static bool isSingular(const std::string& language, long long count);

    // One record of the ".str" format, split into its fields.
    static std::vector<std::string> parseRecord(const std::string& line);

private:
    void addStringsFromFile(const std::string& path, bool fromStorage);

    std::map<std::string, Table> m_languages;
    const Table* m_current = nullptr;
    std::string m_currentLanguage;
    LanguageListener m_languageListener;
};
