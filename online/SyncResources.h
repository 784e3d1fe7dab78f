#pragma once
// The configuration documents that the online service may replace at run time. Nothing
// delivers replacements yet, so every document is read from its file in the resource tree.

#include <string>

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
    // The file of the resource tree that holds the document ("GameResources/Config/..."); ""
    // outside 1..9.
    static std::string getDefaultPath(int index);
    // The text of the document; failed is set (and the text empty) when it cannot be read.
    static std::string loadResource(int index, bool& failed);
};
