#pragma once
// Things the player must be told although no screen is up when they happen (storage that
// cannot be written at start, a save that could not be read): each notice is kept until the
// main menu shows it, once. A notice is a title and a text, both keys of the language table.

#include <string>
#include <vector>

class PlayerNotices {
public:
    struct Notice {
        std::string titleKey;
        std::string textKey;
        bool operator==(const Notice& other) const { return titleKey == other.titleKey && textKey == other.textKey; }
    };

    // Keeps a notice for the next screen that shows notices; one already waiting or already
    // shown in this run is not kept again. Any thread.
    static void post(const std::string& titleKey, const std::string& textKey);
    // The notices waiting, oldest first; they count as shown from now on.
    static std::vector<Notice> take();
    // Whether a notice with that text was posted in this run (shown or not).
    static bool wasPosted(const std::string& textKey);
    // Forgets everything. Only for tests.
    static void resetForTesting();

    // Storage that cannot be written at start (read-only, full): nothing will be saved.
    static constexpr const char* STORAGE_NOT_WRITABLE_TITLE = "Generic/StorageNotWritableTitle";
    static constexpr const char* STORAGE_NOT_WRITABLE_TEXT = "Generic/StorageNotWritable";
    // Something the player chose (a setting, the language) could not be saved.
    static constexpr const char* CHOICE_NOT_SAVED_TITLE = "Generic/ChoiceNotSavedTitle";
    static constexpr const char* CHOICE_NOT_SAVED_TEXT = "Generic/ChoiceNotSaved";
};
