#pragma once
// The credits, opened from the settings: section titles and lines of the credits document,
// centred in a scroll view that scrolls itself slowly to the end, with a skip button. An entry
// may name a text of the localisation table ("key"): it then reads in the player's language,
// and its "text" stands in where the table has no such text.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/menu/SettingsPopup.h"

class SettingsCreditsScreen : public SettingsPopup {
public:
    struct Entry {
        enum Kind : int32_t { TITLE = 0, LINE = 1 };
        std::string text;
        // The entry's text in the localisation table ("Credits/..."); empty: the text as written.
        std::string key;
        int32_t kind = LINE;
        // Index in the document's "credits" array.
        int32_t position = 0;
    };

    static const std::string LAYOUT;
    static const std::string FONT;

    static SettingsCreditsScreen* create();

    // Reads the credits document.
    SettingsCreditsScreen();

    const std::string& layoutName() override;
    void setup() override;

    struct Credits {
        std::vector<Entry> entries;
        int32_t titleCount = 0;
        int32_t lineCount = 0;
    };
    // The credits reader: the entries of a credits document's text. False (nothing read, with
    // a log line) when the text does not parse; a document that is no object reads empty.
    static bool readCredits(const std::string& text, Credits& credits);

    // (Re)reads the credits document (the synced credits resource) into the entries.
    void parseCreditsFromJson();

    const std::vector<Entry>& getEntries() const { return credits.entries; }
    // What the entry shows in the player's language.
    static std::string shownText(const Entry& entry);
    int32_t getTitleCount() const { return credits.titleCount; }
    int32_t getLineCount() const { return credits.lineCount; }

private:
    void skip();

    Credits credits;
};
