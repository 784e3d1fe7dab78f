#pragma once
// The daily quests the service offers. A daily quest is a shared world with the special tag
// "quest100". A fresh service has some at once: at each start it shares the game's own quest
// worlds (GameResources/QuestWorlds, listed in its quest_worlds.json) that it has not shared
// before, as the editors' account, each in the gallery and as a daily quest. An editor marks any
// other shared world (or takes the mark off) with the command-line actions below, or from the
// game through "/world/editorialupdate".

#include "server/Database.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace service {

// The account that shares the game's quest worlds: an editor nobody logs in to (it has no
// password, device or social identity).
constexpr const char* kEditorsAccount = "pixelworld";
constexpr const char* kEditorsNickname = "Pixel World";

// The folder of the game's quest worlds when none is given: GameResources/QuestWorlds of the
// working directory (where the game reads its resources), else that of the source tree the
// program was built in (two folders above the program); "" when neither exists.
std::string defaultQuestWorldsFolder();

// Shares each quest world of the folder's list that this database has not had yet; returns how
// many it shared. A world that cannot be read, or whose id a player's world holds, is skipped
// with a log line; nothing stored is changed for it. Several service processes starting on one
// database share each world once.
int shareGameQuestWorlds(Database& database, const std::string& folder, int64_t now);

// The administration actions on daily quests: "add-daily-quest" and "remove-daily-quest" with a
// shared world's id, "list-daily-quests" (one line a quest on `out`: id, difficulty, title).
bool isDailyQuestCommand(const std::string& command);
// 0 on success; 1 (with a log line) for a world that is not shared.
int runDailyQuestCommand(Database& database, const std::string& command, const std::string& world, FILE* out);

} // namespace service
