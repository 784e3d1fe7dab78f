#pragma once
// The configuration documents that the online service may replace at run time. Each is a
// configuration variable (online/ConfigVariables.h) whose value is the path of the file to read:
// a file of the resource tree by default, an absolute path once a copy has been delivered. A
// delivered copy is taken only when its salted SHA-1 matches the hash delivered for its group
// ("<group>.hash", the group being the name before its first "."); otherwise, or when it cannot
// be read, the default file is read, with a log line. Nothing in this game delivers copies yet,
// so every document comes from its default file.

#include <string>

#include "foundation/GlobalNotifier.h"

class SyncResources {
public:
    // Indices of the documents.
    static constexpr int STORE_ASSETS = 1;
    static constexpr int STORE_ASSETS_PC = 2;
    static constexpr int CAMPAIGN_PRICES = 3;
    static constexpr int DAILY_QUEST = 4;
    static constexpr int REWARDS = 5;
    static constexpr int FTUE = 6;
    static constexpr int CREDITS = 7;
    static constexpr int DAILY_BONUS = 8;
    static constexpr int ELEMENTS = 9;

    // "quests.daily_quest" for 4 and so on; "" for an index outside 1..9.
    static std::string getName(int index);
    // The index of a document name; 0 for any other name.
    static int getIndex(const std::string& name);
    // The file of the resource tree that holds the document ("GameResources/Config/..."); ""
    // outside 1..9.
    static std::string getDefaultPath(int index);
    // "<group>.hash" of a document ("quests.hash" for 4); "" outside 1..9.
    static std::string getHashName(int index);

    // Defines the document's variable (its default path, reloaded when it changes) and its
    // group's hash variable (empty: no hash delivered).
    static void registerResource(int index, const std::string& defaultPath);
    // The document's current path: the variable's text; the default path when the variable is
    // not defined yet, or (with a log line) when it is not text.
    static std::string currentPath(int index);
    // The text of the document; failed is set (and the text empty) when it cannot be read.
    static std::string loadResource(int index, bool& failed);
    // SHA-1 over the salt, the text and the salt again, as 40 lower-case hexadecimal digits.
    static std::string hash(const std::string& text, const std::string& salt);

    // A document's variable changed: its readers read it again (the store its catalogue for
    // either store document and for the campaign prices).
    static void onResourceChanged(const std::string& name, const qz::tools::Any& value);
    static void reloadResource(int index);

    // Hears the synchronisation events: "finished_sync_event" becomes "resources_synced";
    // "online_asset_ready" with "campaign" makes the store read its catalogue again. One is
    // made at launch and kept for the whole run.
    class Delegate : public qz::tools::GlobalListener {
    public:
        Delegate();
        ~Delegate() override;
        void onEvent(const std::string& name, const qz::tools::Any& data) override;
    };
    // The program's delegate (made on the first call).
    static Delegate& startDelegate();
};
