#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "foundation/Any.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"
#include "progress/OwnedJSON.h"
#include "progress/ProfileFlags.h"
#include "progress/ProfileHost.h"

class WorldModel;

// The player's persistent state: the two currencies, the score, the player level, what is
// unlocked (elements, campaigns, packs), campaign progress and finished levels, the daily-quest
// slots, counters, volumes, language, the named flags and the saved state of the missions.
//
// Every change that must reach the disk marks the profile dirty; most also ask for a save
// ("profile_save_requested"), which the profile manager answers. Main thread only.
class Profile : public Serializable {
public:
    // The three slots of the daily-quest screen.
    enum class DailyQuestSlot : int32_t { Slot0 = 0, Slot1 = 1, Slot2 = 2 };
    static constexpr int32_t DAILY_QUEST_SLOT_COUNT = 3;

    // The payload of "currency_balance_changed" and of the store's purchase events.
    using EventPayload = std::map<std::string, qz::tools::Any>;

    // The price currency of the items sold only in packs.
    static constexpr int32_t PRICE_CURRENCY_PACK = 5;
    // The mark of a record made by reset, by a successful read or by a merge.
    static constexpr uint32_t VALIDITY_MARKER = 0xFAFAFA0Eu;
    // The score cap of every new record.
    static constexpr int32_t INITIAL_SCORE_CAP = 0x4876E7FF;
    // Missions to the next level while the level table is empty.
    static constexpr int32_t DEFAULT_MISSIONS_TO_NEXT_LEVEL = 4;

    // The defaults, and the default flags.
    Profile();

    // ---- the record ------------------------------------------------------------------------
    // A new object with every saved field (the caller owns it).
    qz::tools::JSONNode* serialize() override;
    // Reads a saved profile over this one; false, with nothing changed, when the node is not an
    // object. Keys missing or of the wrong type read as their defaults. Neither the dirty mark
    // nor the validity marker is touched.
    bool deserialize(const qz::tools::JSONNode* node) override;
    // The first-run defaults: no currency, no score, "Water" and "Mud" unlocked, the running
    // version, the validity marker.
    void reset();
    // A new first-run profile, dirty.
    static std::shared_ptr<Profile> createDefault();
    // A new profile read from a node: marked valid and dirty when the read succeeded, else
    // left unmarked.
    static std::shared_ptr<Profile> createFromJSON(const qz::tools::JSONNode* node);

    // The running version: the application's version followed by its build number in
    // parentheses.
    static std::string getRunningVersion();

    // What became of reading a save file.
    enum class LoadResult {
        Loaded,
        // The file is missing or could not be read (no access, a folder, an I/O error).
        Unreadable,
        // The file was read but does not decompress, parse or read as a profile.
        Damaged,
    };
    // Reads a save over this record: a path containing ".sav" holds zlib-compressed JSON, any
    // other plain JSON. Loaded marks the record valid.
    LoadResult loadFromFile(const std::string& path);
    // A new record read from a save; valid only when the result is Loaded.
    static std::shared_ptr<Profile> createFromFile(const std::string& path, LoadResult* result = nullptr);
    // A copy for saving whose missions are a fresh state of the game's tracker (the record's own
    // copy without a tracker); it shares no node with this record.
    std::shared_ptr<Profile> snapshot() const;
    // The profile just became current: the tracker loads the missions and reads their saved
    // state, pending cups are counted and posted, an update of the game is reported and brings
    // the bundles' new elements, and "currency_balance_changed" is posted.
    void activate();
    // Folds another copy of the profile into this one: progress of either side survives; this
    // record keeps its currencies, settings and revision. Dirty afterwards.
    void merge(const Profile& other);

    // ---- saving ----------------------------------------------------------------------------
    // Posts "profile_save_requested" (nothing else: the operations mark the profile dirty).
    void requestSave();
    // For changes made outside the operations below: call it before requestSave, or the
    // manager finds nothing to save.
    void markDirty() { dirty = true; }
    bool isDirty() const { return dirty; }
    // The save clears the mark (and puts it back when the write failed).
    void setDirty(bool value) { dirty = value; }
    uint32_t getValidityMarker() const { return validityMarker; }
    bool isValid() const { return validityMarker == VALIDITY_MARKER; }

    // ---- currencies ------------------------------------------------------------------------
    uint32_t getMana() const { return mana; }
    uint32_t getKarma() const { return karma; }
    // Add, save and post "currency_balance_changed" {currency, balance before, amount}; true.
    bool addMana(uint32_t amount);
    bool addKarma(uint32_t amount);
    // False, with nothing changed or posted, when the balance is below the amount; otherwise
    // as the additions.
    bool spendMana(uint32_t amount);
    bool spendKarma(uint32_t amount);

    // ---- scores ----------------------------------------------------------------------------
    // The score of the level being played.
    int32_t getScore() const { return levelScore; }
    // The saved score.
    int32_t getTotalScore() const { return score; }
    // Each posts "score_changed"; none marks the profile dirty.
    void addScore(int32_t points);
    void subtractScore(int32_t points);
    void resetScore();
    void saveScoreCheckpoint() { checkpointScore = levelScore; }
    void restoreScore();
    // Moves the level score into the saved score; dirty, without a save request.
    void commitScore();
    bool isBelowScoreCap() const { return levelScore < scoreCap; }
    // Lowers the cap for this run (not saved).
    void reduceScoreCap(int32_t amount);
    int32_t getScoreCap() const { return scoreCap; }
    int32_t getCheckpointScore() const { return checkpointScore; }
    // Points earned since they were last posted to the leaderboards.
    void addCupsDelta(int32_t n);
    void addShoesDelta(int32_t n);
    void consumeCupsDelta(int32_t n);
    void consumeShoesDelta(int32_t n);
    int32_t getCupsDelta() const { return cupsDelta; }
    int32_t getShoesDelta() const { return shoesDelta; }
    // False when the profile was read from a save without "_cupsDelta".
    bool isCupsDeltaKnown() const { return cupsDeltaKnown; }

    // ---- unlocks and packs -----------------------------------------------------------------
    // Adds the element (dirty, and a save request when asked); logs when it is already there.
    void unlockElement(const StringHash& element, bool requestSaving);
    bool isElementUnlocked(const StringHash& element) const;
    void unlockCampaign(const std::string& campaign, bool requestSaving);
    // With every campaign unlocked, a campaign not yet listed is added (progress -1).
    bool isCampaignUnlocked(const std::string& campaign);
    // -1 when the campaign is absent (or unlocked and not started).
    int32_t getCampaignProgress(const std::string& campaign) const;
    void setCampaignProgress(const std::string& campaign, int32_t progress);
    void addBoughtPack(const std::string& itemId, bool requestSaving);
    bool hasBoughtPack(const std::string& itemId) const { return boughtPacks.count(itemId) != 0; }
    // True when the store knows an item of that id.
    bool isInStore(const std::string& itemId) const;
    bool areAllElementsUnlocked() const { return allElementsUnlocked; }
    bool areAllCampaignsUnlocked() const { return allCampaignsUnlocked; }

    // ---- finished levels -------------------------------------------------------------------
    // A campaign level: recorded once, renews its daily-quest slot and counts its difficulty.
    void setLevelFinished(const WorldModel& world);
    // A level made by a player: recorded once and counts its difficulty.
    void setUserLevelFinished(const WorldModel& world);
    // Counts one level of the world's difficulty ("easy", "medium", "hard", "special"); dirty.
    void countLevelDifficulty(const WorldModel& world);
    bool isLevelFinished(const std::string& worldId) const { return finishedLevels.count(worldId) != 0; }
    bool isLevelFinished(const WorldModel& world) const;
    bool isUserLevelFinished(const WorldModel& world) const;
    // 0 for a difficulty other than the four counted ones.
    uint32_t getLevelsFinished(const std::string& difficulty) const;
    void setCollects(const std::string& level, int32_t count, bool requestSaving);
    // -1 when absent.
    int32_t getCollects(const std::string& level) const;

    // ---- daily quests ----------------------------------------------------------------------
    const std::string& getDailyQuestId(DailyQuestSlot slot) const { return dailyQuestIds[index(slot)]; }
    int32_t getDailyQuestResetTime(DailyQuestSlot slot) const { return dailyQuestResetTimes[index(slot)]; }
    int32_t getDailyQuestSkipCount(DailyQuestSlot slot) const { return dailyQuestSkipCounts[index(slot)]; }
    // The slot's quest is the world's id; dirty, without a save request.
    void setDailyQuestId(const WorldModel& world, DailyQuestSlot slot);
    // True when the slot holds no quest or its reset time has come.
    bool isDailyQuestSlotFree(DailyQuestSlot slot) const;

    // ---- days, launches, settings ----------------------------------------------------------
    // Counts a login day when at least one whole day passed since the last one counted; true
    // when that makes more than one day logged in (a daily bonus is due).
    bool countLoginDay(int64_t now);
    uint32_t getLastLoginTime() const { return lastLoginTime; }
    uint32_t getDaysLoggedIn() const { return daysLoggedIn; }
    uint32_t getFirstRunTime() const { return firstRunTime; }
    // Number of program runs (1 when never counted).
    int32_t getLaunchCount() const;
    void incrementLaunchCount();
    bool isMouseScrollEnabled() const;
    void setMouseScrollEnabled(bool enabled);
    bool isAutoRecordReplayEnabled() const;
    bool isFtueFinished() const;
    bool isEditor() const { return userRole == "editor"; }

    // ---- store purchases -------------------------------------------------------------------
    // "store_market_purchase_completed": adds the local price to the money spent and records
    // the first purchase. A payload without its price is ignored.
    void onMarketPurchaseCompleted(const qz::tools::Any& payload);
    // "store_item_purchase_completed" (paid with mana or karma, already taken): reports the
    // purchase and asks for a save. A payload without its price is ignored.
    void onItemPurchaseCompleted(const qz::tools::Any& payload);
    void reportPromoPackPurchase(const std::string& itemId);

    // ---- other fields ----------------------------------------------------------------------
    int32_t getLevel() const { return level; }
    void setLevel(int32_t value) { level = value; }
    // The missions still to collect at this level; -1 when the level table has no entry for the
    // level (no further level). Without a game (no tracker) the stored count.
    int32_t getMissionsToNextLevel() const;
    // The same against a level table of `levelCount` entries (the tracker that counts).
    int32_t getMissionsToNextLevel(std::size_t levelCount) const;
    void setMissionsToNextLevel(int32_t value) { missionsToNextLevel = value; }
    float getSfxVolume() const { return volumeFX; }
    float getMusicVolume() const { return volumeMusic; }
    void setSfxVolume(float volume) { volumeFX = volume; }
    void setMusicVolume(float volume) { volumeMusic = volume; }
    const std::string& getLanguage() const { return language; }
    void setLanguage(const std::string& value) { language = value; }
    const std::string& getUserRole() const { return userRole; }

    uint32_t getWorldsCount() const { return worldsCount; }
    uint32_t getRatedCount() const { return ratedCount; }
    uint32_t getSharedCount() const { return sharedCount; }
    uint32_t getInvitationsSent() const { return invitationsSent; }
    void incrementWorldsCount() { ++worldsCount; }
    void incrementRatedCount() { ++ratedCount; }
    void incrementSharedCount() { ++sharedCount; }
    void incrementInvitationsSent() { ++invitationsSent; }

    const std::string& getFacebookId() const { return facebookId; }
    const std::string& getGameCenterId() const { return gameCenterId; }
    const std::string& getGooglePlayGameId() const { return googlePlayGameId; }
    bool isGooglePlayAccount() const { return googlePlayAccount; }
    void setGooglePlayAccount(bool value) { googlePlayAccount = value; }
    void setFacebookId(const std::string& value) { facebookId = value; }
    void setGameCenterId(const std::string& value) { gameCenterId = value; }
    void setGooglePlayGameId(const std::string& value) { googlePlayGameId = value; }
    const std::string& getSocialUserId() const { return socialUserId; }
    void setSocialUserId(const std::string& value) { socialUserId = value; }

    bool hasDoneFirstPurchase() const { return didFirstPurchase; }
    double getSpentIAP() const { return spentIAP; }
    const std::string& getInstallVersion() const { return installVersion; }
    const std::string& getGameVersion() const { return gameVersion; }
    int32_t getRevision() const { return revision; }
    void setRevision(int32_t value) { revision = value; }
    // The revision of the account's copy this record last matched (uploaded, fetched or merged
    // in), which an upload names as the copy it replaces; -1 when none is known.
    int32_t getCloudRevision() const { return cloudRevision; }
    void setCloudRevision(int32_t value) { cloudRevision = value; }

    const std::unordered_map<std::string, int32_t>& getUnlockedCampaigns() const { return unlockedCampaigns; }
    const std::unordered_set<StringHash>& getUnlockedElements() const { return unlockedElements; }
    const std::unordered_set<std::string>& getFinishedLevels() const { return finishedLevels; }
    const std::unordered_set<std::string>& getFinishedUserLevels() const { return finishedUserLevels; }
    const std::unordered_set<std::string>& getBoughtPacks() const { return boughtPacks; }
    const std::unordered_set<std::string>& getCompletedCampaigns() const { return completedCampaigns; }
    // The campaign's last level has been won: recorded, and a save requested.
    void addCompletedCampaign(const std::string& name);
    const std::unordered_map<std::string, int32_t>& getCollectsPerLevel() const { return collectsPerLevel; }

    ProfileFlags& getFlags() { return flags; }
    const ProfileFlags& getFlags() const { return flags; }

    // The mission tracker's saved state as read; null when the profile holds none.
    const qz::tools::JSONNode* getMissions() const { return missions.get(); }
    // Takes ownership of a new state (null: none).
    void setMissions(qz::tools::JSONNode* state) { missions.reset(state); }

    // Whether the player accepted the privacy policy before sharing a world.
    bool acceptedPolicies = false;
    // Elements unlocked for this run only; never saved, emptied when the game goes to the
    // background.
    std::set<StringHash> temporaryUnlocks;
    // Whether the game runs full screen (not saved).
    bool fullScreen = false;
    // Defeats in runner campaigns (not saved).
    int32_t runnerDeaths = 0;

private:
    static std::size_t index(DailyQuestSlot slot) { return static_cast<std::size_t>(slot); }
    bool addCurrency(uint32_t& balance, const char* currency, uint32_t amount);
    bool spendCurrency(uint32_t& balance, const char* currency, uint32_t amount);
    void postCurrencyChange(const char* currency, uint32_t balanceBefore, uint32_t amount);
    void changeDelta(int32_t& delta, int32_t n);
    ProfileHost::PurchaseReport purchaseReport(ProfileHost::PurchaseReport::Kind kind, const std::string& itemId,
                                               const std::string& currency, float price) const;
    void postScoreChanged();

    std::string userRole;
    int32_t level = 0;
    int32_t missionsToNextLevel = DEFAULT_MISSIONS_TO_NEXT_LEVEL;
    int32_t scoreCap = INITIAL_SCORE_CAP;
    int32_t levelScore = 0;
    int32_t score = 0;
    int32_t shoesDelta = 0;
    int32_t cupsDelta = 0;
    int32_t checkpointScore = 0;
    float volumeFX = 0.25f;
    float volumeMusic = 0.25f;
    std::unordered_map<std::string, int32_t> unlockedCampaigns;
    std::unordered_set<StringHash> unlockedElements;
    std::unordered_set<std::string> finishedLevels;
    std::unordered_set<std::string> finishedUserLevels;
    std::unordered_set<std::string> boughtPacks;
    std::unordered_set<std::string> completedCampaigns;
    std::unordered_map<std::string, int32_t> collectsPerLevel;
    ProfileFlags flags;
    std::string language;
    uint32_t lastLoginTime = 0;
    uint32_t daysLoggedIn = 0;
    uint32_t firstRunTime = 0;
    uint32_t invitationsSent = 0;
    std::array<int32_t, DAILY_QUEST_SLOT_COUNT> dailyQuestResetTimes{};
    std::array<std::string, DAILY_QUEST_SLOT_COUNT> dailyQuestIds;
    std::array<int32_t, DAILY_QUEST_SLOT_COUNT> dailyQuestSkipCounts{};
    uint32_t worldsCount = 0;
    uint32_t ratedCount = 0;
    uint32_t sharedCount = 0;
    std::string facebookId;
    std::string gameCenterId;
    std::string googlePlayGameId;
    bool googlePlayAccount = false;
    std::string socialUserId;
    uint32_t levelsFinishedEasy = 0;
    uint32_t levelsFinishedMedium = 0;
    uint32_t levelsFinishedHard = 0;
    uint32_t levelsFinishedSpecial = 0;
    bool didFirstPurchase = false;
    double spentIAP = 0.0;
    uint32_t validityMarker = 0;
    bool allElementsUnlocked = false;
    bool allCampaignsUnlocked = false;
    std::string installVersion;
    std::string gameVersion;
    int32_t revision = 0;
    int32_t cloudRevision = -1;
    OwnedJSON missions;
    bool dirty = false;
    uint32_t mana = 0;
    uint32_t karma = 0;
    bool cupsDeltaKnown = true;
};

#include "progress/ProfileManager.h"
