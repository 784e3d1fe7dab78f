/*
 * Holds the player's record: it is read from JSON or a file, changed by gameplay and store events,
 * and turned back into JSON for saving. Methods that change saved fields mostly set dirty and then
 * ask for a save by event; no file is written in this code. The expected path is loadFromFile or a
 * factory, then activate, which hands the stored mission tree to the tracker of ProfileHost;
 * snapshot later takes that state back into a copy. Reading a record also changes
 * ColorPaletteDepot and Localization. Purchases and version changes are reported through
 * ProfileHost, balance and score changes through GlobalNotifier.
 */
#include "progress/Profile.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "progress/DailyQuestSettings.h"
#include "progress/Leaderboard.h"
#include "progress/RewardsSettings.h"
#include "progress/MissionTracking.h"
#include "world/ColorPaletteDepot.h"
#include "world/NumberConversion.h"
#include "world/WorldModel.h"

using qz::tools::JSONNode;

namespace {

// ---- reading saved values -------------------------------------------------------------------
// A member that is missing reads as the fallback; one of the wrong kind too, after its
// accessor's error line.

// The member read by `read` when `isKind` holds; the fallback when it is missing, or (after the
// accessor's error line) of another kind.
template <typename T, typename Read>
T readMember(const JSONNode* node, const char* key, bool (JSONNode::*isKind)() const, T fallback, Read read)
{
    // The node is dereferenced without a test; deserialize covers this by turning away null and
    // non-object nodes before any member is read.
    const JSONNode* value = node->get(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!(value->*isKind)()) {
        (void)read(value);
        return fallback;
    }
    return read(value);
}

std::string readText(const JSONNode* node, const char* key, const std::string& fallback)
{
    return readMember(node, key, &JSONNode::isString, fallback, [](const JSONNode* v) { return v->as_string(); });
}

int32_t readInt(const JSONNode* node, const char* key, int32_t fallback)
{
    return readMember(node, key, &JSONNode::isNumber, fallback, [](const JSONNode* v) { return v->as_int(); });
}

// Unsigned values: the number truncated and converted as a signed one would be.
uint32_t readUnsigned(const JSONNode* node, const char* key)
{
    // T is deduced from the fallback alone, so 0u makes the result uint32_t. The value travels as
    // a double, which holds every uint32_t exactly, including those above 2147483647.
    return readMember(node, key, &JSONNode::isNumber, 0u,
                      [](const JSONNode* v) { return wrapToUnsigned(v->as_double()); });
}

float readVolume(const JSONNode* node, const char* key)
{
    const float volume =
        readMember(node, key, &JSONNode::isNumber, 0.25f, [](const JSONNode* v) { return v->as_float(); });
    // Keeps the volume in 0..0.5: a saved 0.8 comes back as 0.5, a negative value as 0, and a
    // missing one as the 0.25 above.
    return std::clamp(volume, 0.0f, 0.5f);
}

// The strings of an array node (a member that is no string adds the empty text).
template <typename Set>
void addTexts(const JSONNode* array, Set& out)
{
    if (array == nullptr || !array->isArray()) {
        return;
    }
    for (const JSONNode* element : array->as_array()) {
        // Insertion only adds: what the set already holds stays and repeated texts collapse into
        // one. A caller that wants the array to replace the set has to clear it first.
        out.insert(element->as_string());
    }
}

// Builds a new array node with one string per element, in the iteration order of the set. An empty
// set gives an empty array, so the member is still present in the save. The caller attaches the
// array to its parent, which then holds it.
template <typename Set>
JSONNode* textArray(const Set& texts)
{
    JSONNode* array = JSONNode::newArray();
    for (const auto& text : texts) {
        array->addNodeToArray(JSONNode::newString(text));
    }
    return array;
}

// The counterpart of the sortedMembers loops in deserialize, for maps whose values are progress or
// counts.
JSONNode* numberObject(const std::unordered_map<std::string, int32_t>& map)
{
    JSONNode* object = JSONNode::newObject();
    for (const auto& [name, number] : map) {
        object->addNodeToObject(name, JSONNode::newNumber(number));
    }
    return object;
}

// Elements 0..2 of a daily-quest array into the three slots; a shorter array leaves the slots
// it lacks as they are.
template <typename T, typename Read>
void readSlots(const JSONNode* node, const char* key, std::array<T, Profile::DAILY_QUEST_SLOT_COUNT>& slots, Read read)
{
    const JSONNode* array = node->get(key);
    if (array == nullptr || !array->isArray()) {
        return;
    }
    // The smaller of the two sizes bounds the loop, so a longer array is cut to the slots. An
    // array of two elements overwrites slots 0 and 1 and leaves slot 2 alone, with the log line
    // below.
    const std::size_t present = std::min<std::size_t>(array->as_array().size(), slots.size());
    if (present < slots.size()) {
        qz::tools::log("[Profile::deserialize] \"%s\" holds %zu of the 3 slots; the others keep their values", key,
                       present);
    }
    for (std::size_t i = 0; i < present; ++i) {
        slots[i] = read(array->as_array()[i]);
    }
}

// The missions to the next level of a new player: the first entry of the level table.
int32_t firstLevelEntry()
{
    // Both tests are needed: there may be no tracker, and with an empty table getMissionsToLevel
    // would throw, because it reads through at().
    const MissionTracking* tracking = ProfileHost::get().getMissionTracking();
    if (tracking == nullptr || tracking->getLevelCount() == 0) {
        return Profile::DEFAULT_MISSIONS_TO_NEXT_LEVEL;
    }
    return tracking->getMissionsToLevel(0);
}

// Reads a member of a store payload; false when it is missing or of another type.
template <typename T>
bool readPayload(const Profile::EventPayload& payload, const char* key, T& out)
{
    auto found = payload.find(key);
    if (found == payload.end()) {
        return false;
    }
    try {
        // The cast throws when the stored type differs from T, and out then keeps the value the
        // caller gave it. That is why some callers can ignore the result and go on with their
        // initial text.
        out = found->second.get<T>();
        return true;
    } catch (const qz::tools::BadAnyCast&) {
        return false;
    }
}

// The payload as a map of members, or null when it holds something else. The pointer leads to the
// map held by the argument, so it must not be kept beyond the handler that received the payload.
const Profile::EventPayload* payloadMap(const qz::tools::Any& payload)
{
    try {
        return &payload.get<Profile::EventPayload>();
    } catch (const qz::tools::BadAnyCast&) {
        return nullptr;
    }
}

} // namespace

// ---- the record -------------------------------------------------------------------------------

Profile::Profile() = default;

// Version "1.2.0" with build "45" gives "1.2.0(45)". activate compares the whole text with the
// saved one, so a new build number alone already counts as an update.
std::string Profile::getRunningVersion()
{
    return device::getApplicationVersion() + "(" + device::getApplicationBuildNumber() + ")";
}

// Returns a new tree that the caller owns. The missions come from the tree held by the record,
// which activate empties once the tracker has taken it over; an activated profile therefore has to
// be saved through snapshot for its missions to be included.
JSONNode* Profile::serialize()
{
    JSONNode* node = JSONNode::newObject();
    // Numbers pass through double, which represents every 32-bit integer exactly, so counters,
    // times and balances lose nothing here.
    auto number = [node](const char* key, double value) { node->addNodeToObject(key, JSONNode::newNumber(value)); };
    auto boolean = [node](const char* key, bool value) { node->addNodeToObject(key, JSONNode::newBool(value)); };
    auto text = [node](const char* key, const std::string& value) {
        node->addNodeToObject(key, JSONNode::newString(value));
    };

    text("language", language);
    number("level", level);
    number("missionsToNextLevel", missionsToNextLevel);
    number("score", score);
    number("_cupsDelta", cupsDelta);
    number("_shoesDelta", shoesDelta);
    number("volumeFX", volumeFX);
    number("volumeMusic", volumeMusic);
    number("lastlogintime", lastLoginTime);
    number("daysLoggedIn", daysLoggedIn);
    // A constant that depends on no field; deserialize does not look at it.
    number("notFirstRun", 1);
    boolean("didFirstPurchase", didFirstPurchase);
    number("spentIAP", spentIAP);
    number("firstRunTS", firstRunTime);
    number("invitationsSent", invitationsSent);

    JSONNode* ids = JSONNode::newArray();
    JSONNode* resetTimes = JSONNode::newArray();
    JSONNode* skipCounts = JSONNode::newArray();
    // The three arrays run in parallel: element i of each belongs to the same slot, and readSlots
    // relies on that order when it fills them again.
    for (int32_t slot = 0; slot < DAILY_QUEST_SLOT_COUNT; ++slot) {
        ids->addNodeToArray(JSONNode::newString(dailyQuestIds[slot]));
        resetTimes->addNodeToArray(JSONNode::newNumber(dailyQuestResetTimes[slot]));
        skipCounts->addNodeToArray(JSONNode::newNumber(dailyQuestSkipCounts[slot]));
    }
    node->addNodeToObject("dailyQuestsIds", ids);
    node->addNodeToObject("dailyQuestsResetTimes", resetTimes);
    node->addNodeToObject("dailyQuestsSkipCounts", skipCounts);

    number("worldsCount", worldsCount);
    number("ratedCount", ratedCount);
    number("sharedCount", sharedCount);
    text("facebookId", facebookId);
    text("gameCenterId", gameCenterId);
    text("googlePlayGameId", googlePlayGameId);
    boolean("isGooglePlayAccount", googlePlayAccount);
    number("levelsFinishedEasy", levelsFinishedEasy);
    number("levelsFinishedMedium", levelsFinishedMedium);
    number("levelsFinishedHard", levelsFinishedHard);
    number("levelsFinishedSpecial", levelsFinishedSpecial);
    boolean("acceptedPolicies", acceptedPolicies);

    node->addNodeToObject("completedCampaigns", textArray(completedCampaigns));
    node->addNodeToObject("unlockedCampaigns", numberObject(unlockedCampaigns));
    JSONNode* elements = JSONNode::newArray();
    // Elements are written by their text, since reading builds the StringHash again from it.
    for (const StringHash& element : unlockedElements) {
        elements->addNodeToArray(JSONNode::newString(element.text()));
    }
    node->addNodeToObject("unlockedElements", elements);
    node->addNodeToObject("finishedLevels", textArray(finishedLevels));
    node->addNodeToObject("finishedUserLevels", textArray(finishedUserLevels));
    node->addNodeToObject("collectsPerLevel", numberObject(collectsPerLevel));
    node->addNodeToObject("boughtPacks", textArray(boughtPacks));

    // The favourite colours live in the palette depot, not in the record.
    JSONNode* favourites = JSONNode::newArray();
    const ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    // With no palettes in the depot the member is still written, as an empty array.
    if (!depot.palettes.empty()) {
        for (const ColorPaletteDepot::Color3& colour : depot.palettes[0]) {
            JSONNode* rgb = JSONNode::newArray();
            for (uint8_t channel : colour) {
                rgb->addNodeToArray(JSONNode::newNumber(channel));
            }
            favourites->addNodeToArray(rgb);
        }
    }
    node->addNodeToObject("favPalette", favourites);

    text("install_version", installVersion);
    text("game_version", gameVersion);
    number("_revision", revision);
    // -1 means that no cloud revision is known. It is left out of the save and comes back as -1
    // through the fallback in deserialize; 0 is a real revision and is written.
    if (cloudRevision >= 0) {
        number("_cloudRevision", cloudRevision);
    }
    node->addNodeToObject("flags", flags.serialize());
    // The new tree takes ownership of what is added to it, so it gets a copy and the record keeps
    // its own.
    if (missions) {
        node->addNodeToObject("missions", missions.copy());
    }
    number("mana", mana);
    number("karma", karma);
    return node;
}

// Fills the record from an object node; for null or any other kind it returns false with nothing
// changed. The order of the steps matters: the Google Play id is read before the account flag, the
// finished levels before the difficulty counters, the packs before the flags drawn from them, and
// the saved flags before the balances.
bool Profile::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return false;
    }
    const std::string running = getRunningVersion();
    // A save without versions is treated as made by the running one, so activate reports no update
    // for it.
    installVersion = readText(node, "install_version", running);
    gameVersion = readText(node, "game_version", running);
    revision = readInt(node, "_revision", 0);
    // Any value below -1 becomes -1, which leaves a single way to say that there is no cloud
    // revision.
    cloudRevision = std::max<int32_t>(-1, readInt(node, "_cloudRevision", -1));
    score = readInt(node, "score", 0);
    // A save that lacks the cups delta is marked here, and activate then works the delta out from
    // the finished levels. The flag is only ever cleared in this method; activate sets it.
    if (!node->contains_node_at_key("_cupsDelta")) {
        cupsDeltaKnown = false;
    }
    cupsDelta = readInt(node, "_cupsDelta", 0);
    shoesDelta = readInt(node, "_shoesDelta", 0);
    language = readText(node, "language", "");
    // An empty language leaves Localization as it is instead of switching it to an empty name.
    if (!language.empty()) {
        Localization::getInstance().setLanguage(language);
    }
    userRole = readText(node, "userRole", "");
    level = readInt(node, "level", 0);
    missionsToNextLevel = readInt(node, "missionsToNextLevel", firstLevelEntry());
    volumeFX = readVolume(node, "volumeFX");
    volumeMusic = readVolume(node, "volumeMusic");
    lastLoginTime = readUnsigned(node, "lastlogintime");
    daysLoggedIn = readUnsigned(node, "daysLoggedIn");
    didFirstPurchase = qz::tools::json::isNonZero(node->get("didFirstPurchase"));
    spentIAP = readMember(node, "spentIAP", &JSONNode::isNumber, 0.0, [](const JSONNode* v) { return v->as_double(); });
    firstRunTime = readUnsigned(node, "firstRunTS");
    invitationsSent = readUnsigned(node, "invitationsSent");

    readSlots(node, "dailyQuestsIds", dailyQuestIds, [](const JSONNode* element) {
        // For an element of another kind as_string is called just for its error line. The id then
        // becomes empty, which isDailyQuestSlotFree reads as a free slot.
        return element->isString() ? element->as_string() : ((void)element->as_string(), std::string());
    });
    auto slotNumber = [](const JSONNode* element) {
        return element->isNumber() ? element->as_int() : ((void)element->as_int(), 0);
    };
    readSlots(node, "dailyQuestsResetTimes", dailyQuestResetTimes, slotNumber);
    readSlots(node, "dailyQuestsSkipCounts", dailyQuestSkipCounts, slotNumber);

    worldsCount = readUnsigned(node, "worldsCount");
    ratedCount = readUnsigned(node, "ratedCount");
    sharedCount = readUnsigned(node, "sharedCount");
    // An empty id never replaces a known one.
    for (auto [key, field] : {std::pair{"facebookId", &facebookId}, std::pair{"gameCenterId", &gameCenterId},
                              std::pair{"googlePlayGameId", &googlePlayGameId}}) {
        const std::string id = readText(node, key, "");
        if (!id.empty()) {
            *field = id;
        }
    }
    // A known Google Play id is enough to mark the account, even when the saved member is missing
    // or false. This has to follow the loop above, which may have just filled the id.
    googlePlayAccount = qz::tools::json::isNonZero(node->get("isGooglePlayAccount")) || !googlePlayGameId.empty();
    acceptedPolicies = qz::tools::json::isNonZero(node->get("acceptedPolicies"));

    // Completed campaigns, finished user levels and collects are replaced by the saved ones.
    // Unlocked campaigns, unlocked elements, finished levels and bought packs are added to what
    // the record already holds.
    completedCampaigns.clear();
    addTexts(node->get("completedCampaigns"), completedCampaigns);
    // A campaign that the record already has takes the saved progress, even when that is lower;
    // merge is where the higher one wins.
    for (const auto& [campaign, progress] : qz::tools::json::sortedMembers(node->get("unlockedCampaigns"))) {
        unlockedCampaigns[campaign] = progress->as_int();
    }
    if (const JSONNode* elements = node->get("unlockedElements"); elements != nullptr && elements->isArray()) {
        for (const JSONNode* element : elements->as_array()) {
            unlockedElements.insert(StringHash(element->as_string()));
        }
    }
    addTexts(node->get("finishedLevels"), finishedLevels);
    finishedUserLevels.clear();
    addTexts(node->get("finishedUserLevels"), finishedUserLevels);
    collectsPerLevel.clear();
    for (const auto& [name, count] : qz::tools::json::sortedMembers(node->get("collectsPerLevel"))) {
        collectsPerLevel[name] = count->as_int();
    }

    // Relies on both level sets having been read above. With 12 finished levels and 3 finished
    // user levels, a save without the counters gives 15 easy ones and 0 of the rest.
    if (!node->contains_node_at_key("levelsFinishedEasy")) {
        // Saves from before the counters: every finished level counts as easy.
        levelsFinishedEasy = static_cast<uint32_t>(finishedLevels.size() + finishedUserLevels.size());
        levelsFinishedMedium = levelsFinishedHard = levelsFinishedSpecial = 0;
    } else {
        levelsFinishedEasy = readUnsigned(node, "levelsFinishedEasy");
        levelsFinishedMedium = readUnsigned(node, "levelsFinishedMedium");
        levelsFinishedHard = readUnsigned(node, "levelsFinishedHard");
        levelsFinishedSpecial = readUnsigned(node, "levelsFinishedSpecial");
    }

    addTexts(node->get("boughtPacks"), boughtPacks);
    // These two flags are not saved; they are drawn from the packs, so they can be set only after
    // boughtPacks is filled.
    allElementsUnlocked = boughtPacks.count("all_elements_pack") != 0;
    allCampaignsUnlocked = boughtPacks.count("all_campaigns_pack") != 0;

    if (const JSONNode* palette = node->get("favPalette"); palette != nullptr && palette->isArray()) {
        ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
        if (!depot.palettes.empty()) {
            // Reached only when the save has a palette array and the depot has palettes; otherwise
            // the depot keeps its colours.
            depot.palettes[0].clear();
            for (const JSONNode* entry : palette->as_array()) {
                // The size is tested before getAt, so a short entry is never indexed past its end.
                // An entry with more than three numbers passes, and its first three are used.
                const bool rgb = entry->isArray() && entry->as_array().size() >= 3 && entry->getAt(0)->isNumber() &&
                                 entry->getAt(1)->isNumber() && entry->getAt(2)->isNumber();
                if (!rgb) {
                    qz::tools::log("[Profile::deserialize] a \"favPalette\" colour is not three numbers; skipped");
                    continue;
                }
                depot.palettes[0].push_back({qz::tools::json::colorByte(entry->getAt(0)->as_double()),
                                             qz::tools::json::colorByte(entry->getAt(1)->as_double()),
                                             qz::tools::json::colorByte(entry->getAt(2)->as_double())});
            }
            // Comes after the refill so that the depot chooses with the restored favourites in
            // place.
            depot.selectStartPalette();
        }
    }

    // Has to stay ahead of the balances below, whose fallback reads these flags. A save without
    // the member leaves the current flags as they are.
    if (const JSONNode* savedFlags = node->get("flags")) {
        flags.deserialize(savedFlags);
    }
    const JSONNode* savedMissions = node->get("missions");
    // A deep copy is needed because the tree belongs to the caller: loadFromFile frees it when it
    // returns. When the save has no missions the old tree is dropped, and activate then starts the
    // missions afresh.
    missions.reset(savedMissions != nullptr ? savedMissions->deepCopy() : nullptr);

    // Saves of the older form kept the balances in the flags.
    if (const JSONNode* value = node->get("mana")) {
        mana = value->isNumber() ? wrapToUnsigned(value->as_double()) : static_cast<uint32_t>(value->as_int());
    } else {
        // The flag is a signed number and the cast works modulo 2^32, so a balance of 3000000000
        // that was stored as -1294967296 comes back whole. The same holds for karma below.
        mana = static_cast<uint32_t>(flags.getInteger("USER_MANA_BALANCE", 0));
    }
    if (const JSONNode* value = node->get("karma")) {
        karma = value->isNumber() ? wrapToUnsigned(value->as_double()) : static_cast<uint32_t>(value->as_int());
    } else {
        karma = static_cast<uint32_t>(flags.getInteger("USER_KARMA_BALANCE", 0));
    }
    return true;
}

// Sets the listed fields to those of a new player. Finished levels, difficulty counters, bought
// packs, unlocked campaigns, settings and the mission tree are not touched, so the full new-player
// state also depends on starting from a new object, as createDefault does.
void Profile::reset()
{
    level = 0;
    missionsToNextLevel = firstLevelEntry();
    score = 0;
    lastLoginTime = 0;
    daysLoggedIn = 0;
    spentIAP = 0.0;
    completedCampaigns.clear();
    firstRunTime = static_cast<uint32_t>(static_cast<int64_t>(std::time(nullptr)));
    mana = 0;
    karma = 0;
    // The flags have to follow the balances, because deserialize falls back to them when a save
    // has no "mana" or "karma" member; an old value there could come back.
    flags.setInteger("USER_MANA_BALANCE", 0);
    flags.setInteger("USER_KARMA_BALANCE", 0);
    dailyQuestResetTimes.fill(0);
    dailyQuestIds.fill(std::string());
    dailyQuestSkipCounts.fill(0);
    worldsCount = ratedCount = sharedCount = 0;
    facebookId.clear();
    gameCenterId.clear();
    googlePlayGameId.clear();
    googlePlayAccount = false;
    acceptedPolicies = false;
    // The two elements that a new player starts with. Passing false keeps the reset from posting
    // save requests, and an element that is already unlocked only gives a log line.
    unlockElement(StringHash("Water"), false);
    unlockElement(StringHash("Mud"), false);
    // Both versions become the running one, so the next activate finds no version change to
    // report.
    installVersion = gameVersion = getRunningVersion();
    revision = 0;
    cloudRevision = -1;
    cupsDelta = 0;
    shoesDelta = 0;
    validityMarker = VALIDITY_MARKER;
}

std::shared_ptr<Profile> Profile::createDefault()
{
    auto profile = std::make_shared<Profile>();
    profile->reset();
    // Set explicitly, since reset touches dirty only by way of unlockElement, and that does
    // nothing for an element already held.
    profile->dirty = true;
    return profile;
}

// The result is never null: a node that deserialize turns away still gives a profile, but without
// the validity marker and the dirty mark set here. Callers have to look at validity, not at the
// pointer.
std::shared_ptr<Profile> Profile::createFromJSON(const JSONNode* node)
{
    auto profile = std::make_shared<Profile>();
    if (profile->deserialize(node)) {
        profile->validityMarker = VALIDITY_MARKER;
        profile->dirty = true;
    }
    return profile;
}

// ---- saving -------------------------------------------------------------------------------

void Profile::requestSave()
{
    // Only posts the wish to save. It does not set dirty, so a method that changes a saved field
    // has to do that itself.
    qz::tools::GlobalNotifier::getInstance().postEvent("profile_save_requested");
}

// ---- currencies ---------------------------------------------------------------------------

void Profile::postCurrencyChange(const char* currency, uint32_t balanceBefore, uint32_t amount)
{
    // The payload holds the balance before the change and an unsigned amount: spending 30 of 100
    // posts 100 and 30, exactly as adding 30 to 100 does. The currency is wrapped in a std::string
    // because members are read back by their exact type. activate and merge post the same event
    // with no payload, so listeners have to cope with both forms.
    EventPayload payload;
    payload["currency"] = std::string(currency);
    payload["balance"] = balanceBefore;
    payload["amount"] = amount;
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed", payload);
}

// Works on the mana or karma member through the reference. It has no refusing case, so the result
// is true every time; the return value matches spendCurrency.
bool Profile::addCurrency(uint32_t& balance, const char* currency, uint32_t amount)
{
    const uint32_t before = balance;
    balance += amount;
    dirty = true;
    requestSave();
    postCurrencyChange(currency, before, amount);
    return true;
}

bool Profile::spendCurrency(uint32_t& balance, const char* currency, uint32_t amount)
{
    // Tested before anything is touched, because the balance is unsigned and subtracting too much
    // would wrap to a huge number. Spending 50 of 50 succeeds and leaves 0; a refusal changes
    // nothing and posts nothing.
    if (balance < amount) {
        return false;
    }
    const uint32_t before = balance;
    dirty = true;
    balance -= amount;
    requestSave();
    postCurrencyChange(currency, before, amount);
    return true;
}

bool Profile::addMana(uint32_t amount)
{
    return addCurrency(mana, "mana", amount);
}
bool Profile::addKarma(uint32_t amount)
{
    return addCurrency(karma, "karma", amount);
}
bool Profile::spendMana(uint32_t amount)
{
    return spendCurrency(mana, "mana", amount);
}
bool Profile::spendKarma(uint32_t amount)
{
    return spendCurrency(karma, "karma", amount);
}

// ---- scores -------------------------------------------------------------------------------

void Profile::postScoreChanged()
{
    qz::tools::GlobalNotifier::getInstance().postEvent("score_changed");
}

void Profile::addScore(int32_t points)
{
    // The sum is formed in 64 bits so that it cannot overflow. With 90 points and a cap of 100,
    // adding 30 gives 100. The floor is INT32_MIN and not 0, so negative points can take the level
    // score below zero. The level score is not part of the save, hence no dirty mark.
    const int64_t sum = static_cast<int64_t>(levelScore) + points;
    levelScore = sum > scoreCap ? scoreCap : static_cast<int32_t>(std::max<int64_t>(sum, INT32_MIN));
    postScoreChanged();
}

void Profile::subtractScore(int32_t points)
{
    const int64_t difference = static_cast<int64_t>(levelScore) - points;
    // Unlike addScore this stops at 0: taking 50 from 20 leaves 0.
    levelScore = static_cast<int32_t>(std::clamp<int64_t>(difference, 0, INT32_MAX));
    postScoreChanged();
}

void Profile::resetScore()
{
    levelScore = 0;
    postScoreChanged();
}

void Profile::reduceScoreCap(int32_t amount)
{
    // Lowers only the cap. A level score already above it stays until the next addScore, which
    // brings it down even when it adds 0 points. A negative amount raises the cap.
    scoreCap = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(scoreCap) - amount, INT32_MIN, INT32_MAX));
}

void Profile::restoreScore()
{
    // Returns to the score of the last checkpoint; the cap is not applied again here.
    levelScore = checkpointScore;
    postScoreChanged();
}

void Profile::commitScore()
{
    // The level score is moved and not copied: clearing it right after means that a second call
    // adds nothing. Here dirty is set, since the total is saved, but no save is requested.
    score += levelScore;
    levelScore = 0;
    postScoreChanged();
    dirty = true;
}

// The common step of the four methods below, where consuming is adding -n: 10 cups with 4 consumed
// leave 6. There is no lower limit here, and activate posts to the leaderboard only for values
// above 0.
void Profile::changeDelta(int32_t& delta, int32_t n)
{
    delta += n;
    dirty = true;
    requestSave();
}

void Profile::addCupsDelta(int32_t n)
{
    changeDelta(cupsDelta, n);
}
void Profile::addShoesDelta(int32_t n)
{
    changeDelta(shoesDelta, n);
}
void Profile::consumeCupsDelta(int32_t n)
{
    changeDelta(cupsDelta, -n);
}
void Profile::consumeShoesDelta(int32_t n)
{
    changeDelta(shoesDelta, -n);
}

// ---- unlocks and packs --------------------------------------------------------------------

void Profile::unlockElement(const StringHash& element, bool requestSaving)
{
    // A repeated unlock leaves dirty alone and asks for no save, so callers may offer the same
    // element again, as activate does after an update.
    if (unlockedElements.count(element) != 0) {
        qz::tools::log("[Profile::unlockElement] Element %s is already unlocked.", element.c_str());
        return;
    }
    unlockedElements.insert(element);
    dirty = true;
    if (requestSaving) {
        requestSave();
    }
}

bool Profile::isElementUnlocked(const StringHash& element) const
{
    // Elements unlocked one by one or for a time are settled first, so they hold whatever the
    // store says about the item.
    if (unlockedElements.count(element) != 0 || temporaryUnlocks.count(element) != 0) {
        return true;
    }
    // Until the market is refreshed the store data is not consulted and the pack counts for every
    // element. Afterwards the answer for a pack-only element can turn to false.
    if (allElementsUnlocked && ProfileHost::get().isMarketRefreshed()) {
        // The all-elements pack does not hold the elements sold only in other packs.
        const ProfileHost::StoreItemInfo item = ProfileHost::get().findStoreItem(element.text());
        // An element that the store does not know counts as part of the pack; only a known item
        // with the pack price currency is left out.
        return !item.known || item.priceCurrency != PRICE_CURRENCY_PACK;
    }
    return allElementsUnlocked;
}

void Profile::unlockCampaign(const std::string& campaign, bool requestSaving)
{
    if (unlockedCampaigns.count(campaign) != 0) {
        qz::tools::log("[Profile::unlockCampaign] Campaign %s is already unlocked.", campaign.c_str());
        return;
    }
    // -1 stands for unlocked without progress. getCampaignProgress gives the same number for a
    // campaign that is not unlocked, so only isCampaignUnlocked can tell the two apart.
    unlockedCampaigns[campaign] = -1;
    dirty = true;
    if (requestSaving) {
        requestSave();
    }
}

bool Profile::isCampaignUnlocked(const std::string& campaign)
{
    if (unlockedCampaigns.count(campaign) != 0) {
        return true;
    }
    if (allCampaignsUnlocked) {
        // Asking can change the record, which is why this method is not const: with the campaigns
        // pack the entry is added on the first question. It is not marked dirty, and losing it
        // costs nothing, since the pack brings the same answer next time.
        unlockedCampaigns[campaign] = -1;
        return true;
    }
    return false;
}

int32_t Profile::getCampaignProgress(const std::string& campaign) const
{
    auto found = unlockedCampaigns.find(campaign);
    return found != unlockedCampaigns.end() ? found->second : -1;
}

void Profile::setCampaignProgress(const std::string& campaign, int32_t progress)
{
    if (unlockedCampaigns.count(campaign) == 0) {
        qz::tools::log("[Profile::setCampaignProgress] Failed to set progress for campaign %s", campaign.c_str());
    }
    unlockedCampaigns[campaign] = progress;
    dirty = true;
    requestSave();
}

void Profile::addBoughtPack(const std::string& itemId, bool requestSaving)
{
    // A pack that is already held is passed over without a new save request.
    if (boughtPacks.count(itemId) != 0) {
        return;
    }
    if (itemId == "all_elements_pack") {
        allElementsUnlocked = true;
    }
    boughtPacks.insert(itemId);
    dirty = true;
    if (requestSaving) {
        requestSave();
    }
}

bool Profile::isInStore(const std::string& itemId) const
{
    return ProfileHost::get().findStoreItem(itemId).known;
}

// ---- finished levels ----------------------------------------------------------------------

void Profile::setLevelFinished(const WorldModel& world)
{
    const std::string& id = world.getId();
    // This early return keeps the difficulty counter and the quest timer to one change per level,
    // however often the level is finished.
    if (finishedLevels.count(id) != 0) {
        qz::tools::log("[Profile::setLevelFinished] Level %s is already finished.", id.c_str());
        return;
    }
    finishedLevels.insert(id);
    for (int32_t slot = 0; slot < DAILY_QUEST_SLOT_COUNT; ++slot) {
        if (dailyQuestIds[slot] == id) {
            // Finishing the level of a daily quest closes its slot until the renew time has
            // passed: server time 1000 with a renew time of 86400 gives 87400. The id stays in the
            // slot; isDailyQuestSlotFree compares the stored time with the same server clock.
            const int64_t renew =
                ProfileHost::get().getServerTime() + ProfileHost::get().getDailyQuestSettings().getRenewTime();
            // The sum is formed in 64 bits and then limited, because the slot stores an int32_t.
            dailyQuestResetTimes[slot] = static_cast<int32_t>(std::clamp<int64_t>(renew, INT32_MIN, INT32_MAX));
            dailyQuestSkipCounts[slot] = 0;
            // Only the first slot that holds the level is changed.
            break;
        }
    }
    countLevelDifficulty(world);
    dirty = true;
    requestSave();
}

void Profile::setUserLevelFinished(const WorldModel& world)
{
    // User levels have their own set and never touch the daily-quest slots, but they count towards
    // the same difficulty counters.
    const std::string& id = world.getId();
    if (finishedUserLevels.count(id) != 0) {
        qz::tools::log("[Profile::setUserLevelFinished] User Level %s is already finished.", id.c_str());
        return;
    }
    finishedUserLevels.insert(id);
    countLevelDifficulty(world);
    dirty = true;
    requestSave();
}

void Profile::countLevelDifficulty(const WorldModel& world)
{
    // The names are matched exactly. A level with any other difficulty raises no counter, so the
    // counters together can be lower than the number of finished levels.
    const std::string difficulty = world.getDifficulty();
    if (difficulty == "easy") {
        ++levelsFinishedEasy;
    } else if (difficulty == "medium") {
        ++levelsFinishedMedium;
    } else if (difficulty == "hard") {
        ++levelsFinishedHard;
    } else if (difficulty == "special") {
        ++levelsFinishedSpecial;
    }
    dirty = true;
}

bool Profile::isLevelFinished(const WorldModel& world) const
{
    return isLevelFinished(world.getId());
}

bool Profile::isUserLevelFinished(const WorldModel& world) const
{
    return finishedUserLevels.count(world.getId()) != 0;
}

uint32_t Profile::getLevelsFinished(const std::string& difficulty) const
{
    if (difficulty == "easy") {
        return levelsFinishedEasy;
    }
    if (difficulty == "medium") {
        return levelsFinishedMedium;
    }
    if (difficulty == "hard") {
        return levelsFinishedHard;
    }
    if (difficulty == "special") {
        return levelsFinishedSpecial;
    }
    return 0;
}

void Profile::addCompletedCampaign(const std::string& name)
{
    completedCampaigns.insert(name);
    dirty = true;
    requestSave();
}

void Profile::setCollects(const std::string& level, int32_t count, bool requestSaving)
{
    collectsPerLevel[level] = count;
    dirty = true;
    if (requestSaving) {
        requestSave();
    }
}

int32_t Profile::getCollects(const std::string& level) const
{
    auto found = collectsPerLevel.find(level);
    // -1 says that nothing was recorded for the level, which differs from a recorded count of 0.
    return found != collectsPerLevel.end() ? found->second : -1;
}

// ---- daily quests -------------------------------------------------------------------------

void Profile::setDailyQuestId(const WorldModel& world, DailyQuestSlot slot)
{
    // Changes only the id; the reset time and skip count of the slot stay. The record is marked
    // dirty but no save is requested.
    dailyQuestIds[index(slot)] = world.getId();
    dirty = true;
}

bool Profile::isDailyQuestSlotFree(DailyQuestSlot slot) const
{
    // A slot is also free at the exact reset time. With a reset time of 0, as after reset, it
    // counts as free even while it holds an id; it is finishing the quest that closes it for a
    // while.
    return dailyQuestIds[index(slot)].empty() ||
           ProfileHost::get().getServerTime() >= dailyQuestResetTimes[index(slot)];
}

// ---- days, launches, settings -------------------------------------------------------------

bool Profile::countLoginDay(int64_t now)
{
    // Whole days since the last counted one. A clock set back more than a day gives a negative
    // count, which wraps to a large one: the day counts and the time starts again from now.
    const double days = (static_cast<double>(now) - static_cast<double>(lastLoginTime)) / 60.0 / 60.0 / 24.0;
    // The fraction is cut off: 23 hours give 0.96 and count as 0 days. 49 hours give 2, yet
    // daysLoggedIn still rises by one, so it counts logins on separate days and not the days
    // between them. A last login time of 0 passes at once.
    if (wrapToUnsigned(days) < 1) {
        return false;
    }
    ++daysLoggedIn;
    // The next day is measured from this moment and not from midnight.
    lastLoginTime = static_cast<uint32_t>(now);
    dirty = true;
    requestSave();
    // The first counted day of a player gives false, and later ones give true.
    return daysLoggedIn > 1;
}

int32_t Profile::getLaunchCount() const
{
    // A missing flag reads as 1, so the first launch is number 1 and the first increment stores 2.
    return flags.getInteger("USER_SESSION_COUNT", 1);
}

void Profile::incrementLaunchCount()
{
    flags.setInteger("USER_SESSION_COUNT", getLaunchCount() + 1);
    dirty = true;
    requestSave();
}

bool Profile::isMouseScrollEnabled() const
{
    return flags.getBool("USER_MOUSE_SCROLL", true);
}

void Profile::setMouseScrollEnabled(bool enabled)
{
    // Compares with the effective value, so switching on a setting that is on by default writes no
    // flag and asks for no save.
    if (enabled == isMouseScrollEnabled()) {
        return;
    }
    flags.setBool("USER_MOUSE_SCROLL", enabled);
    dirty = true;
    requestSave();
}

bool Profile::isAutoRecordReplayEnabled() const
{
    return flags.getBool("USER_AUTO_RECORD_REPLAY", false);
}

bool Profile::isFtueFinished() const
{
    return flags.getBool("FLAG_FTUE_FINISHED", false);
}

// ---- store purchases ----------------------------------------------------------------------

ProfileHost::PurchaseReport Profile::purchaseReport(ProfileHost::PurchaseReport::Kind kind, const std::string& itemId,
                                                    const std::string& currency, float price) const
{
    ProfileHost::PurchaseReport report;
    report.kind = kind;
    report.itemId = itemId;
    report.currency = currency;
    report.price = price;
    // Levels are stored from 0 and reported from 1. The balances and days are those at the moment
    // of the call, so a caller has to change the record first if the report should show it.
    report.playerLevel = level + 1;
    report.daysLoggedIn = daysLoggedIn;
    report.mana = mana;
    report.karma = karma;
    report.secondsPlayed = flags.getInteger("USER_PLAYING_TIME", 0);
    return report;
}

void Profile::onMarketPurchaseCompleted(const qz::tools::Any& payload)
{
    using Kind = ProfileHost::PurchaseReport::Kind;
    const EventPayload* members = payloadMap(payload);
    float localPrice = 0.0f;
    // The price must be stored as a float; a double or an integer under the same key reads as
    // missing, and the purchase is then ignored as a whole.
    if (members == nullptr || !readPayload(*members, "localPrice", localPrice)) {
        qz::tools::log("[Profile::onMarketPurchaseCompleted] the purchase has no price; ignored");
        return;
    }
    std::string itemId;
    readPayload(*members, "itemId", itemId);
    spentIAP += localPrice;
    const ProfileHost::StoreItemInfo item = ProfileHost::get().findStoreItem(itemId);
    // The flag is set before the report, so the first purchase is reported once. It takes an item
    // that the store knows; an unknown one leaves the first purchase still to come.
    if (!didFirstPurchase && item.known) {
        didFirstPurchase = true;
        ProfileHost::get().reportPurchase(purchaseReport(Kind::FirstPurchase, itemId, "market", localPrice));
        dirty = true;
        requestSave();
    }
    // Independent of the branch above: a first purchase that is also a currency pack sends two
    // reports.
    if (!item.currencyPack.empty()) {
        ProfileHost::get().reportPurchase(purchaseReport(Kind::CurrencyPack, itemId, item.currencyPack, localPrice));
    }
}

void Profile::onItemPurchaseCompleted(const qz::tools::Any& payload)
{
    using Kind = ProfileHost::PurchaseReport::Kind;
    // This handler reports the purchase and asks for a save without changing any field of the
    // record. The kind of item arrives in the member named "payload".
    const EventPayload* members = payloadMap(payload);
    std::string kind;
    std::string itemId;
    if (members == nullptr || !readPayload(*members, "payload", kind)) {
        qz::tools::log("[Profile::onItemPurchaseCompleted] the purchase has no kind; ignored");
        return;
    }
    readPayload(*members, "itemId", itemId);
    std::string currency;
    readPayload(*members, "purchaseType", currency);
    if (kind == "element") {
        // Elements are the only kind that needs a price; the others are reported with 0.
        float price = 0.0f;
        if (!readPayload(*members, "price", price)) {
            qz::tools::log("[Profile::onItemPurchaseCompleted] the element purchase %s has no price; ignored",
                           itemId.c_str());
            return;
        }
        ProfileHost::get().reportPurchase(purchaseReport(Kind::Element, itemId, currency, price));
    } else if (kind == "promo_pack") {
        reportPromoPackPurchase(itemId);
    } else if (kind == "campaign") {
        ProfileHost::get().reportPurchase(purchaseReport(Kind::Campaign, itemId, currency, 0.0f));
    } else {
        // Takes in every remaining kind: "mana_pack" is reported as mana and anything else as
        // karma, whatever "purchaseType" said.
        ProfileHost::get().reportPurchase(
            purchaseReport(Kind::ItemPack, itemId, kind == "mana_pack" ? "mana" : "karma", 0.0f));
    }
    requestSave();
}

void Profile::reportPromoPackPurchase(const std::string& itemId)
{
    ProfileHost::get().reportPurchase(purchaseReport(ProfileHost::PurchaseReport::Kind::PromoPack, itemId, "", 0.0f));
}

// ---- the manager stand-in -----------------------------------------------------------------

// ---- level progress -------------------------------------------------------------------------

int32_t Profile::getMissionsToNextLevel() const
{
    const MissionTracking* tracking = ProfileHost::get().getMissionTracking();
    // Without a tracker the number of levels is unknown, so the stored count is returned
    // unchecked.
    if (tracking == nullptr) {
        return missionsToNextLevel;
    }
    return getMissionsToNextLevel(tracking->getLevelCount());
}

int32_t Profile::getMissionsToNextLevel(std::size_t levelCount) const
{
    // -1 means that there is no next level. With a table of 10 entries, levels 0 to 9 give the
    // stored count and level 10 gives -1. The negative test comes first, so that the cast only
    // sees values it can keep.
    if (level < 0 || static_cast<std::size_t>(level) >= levelCount) {
        return -1;
    }
    return missionsToNextLevel;
}

// ---- files, snapshots and activation --------------------------------------------------------

Profile::LoadResult Profile::loadFromFile(const std::string& path)
{
    // Unreadable means that the file could not be read at all. Damaged means that its content
    // failed at one of the three steps: decompressing, parsing, or reading the record. The two let
    // a caller treat them differently.
    bool failed = false;
    std::string text = fs::readFile(path, failed);
    if (failed) {
        return LoadResult::Unreadable;
    }
    // A path with ".sav" anywhere in it is taken as compressed; any other is read as plain JSON
    // text.
    if (path.find(".sav") != std::string::npos) {
        std::string inflated = qz::tools::strings::decompress(text);
        // An empty result is the sign of failure, so a file that holds a compressed empty text
        // counts as damaged too.
        if (inflated.empty()) {
            qz::tools::log("[Profile::loadFromFile] %s does not decompress", path.c_str());
            return LoadResult::Damaged;
        }
        text = std::move(inflated);
    }
    bool error = false;
    // The tree lives only for this call, so whatever deserialize keeps of it has to be a copy.
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || !root) {
        qz::tools::log("[Profile::loadFromFile] %s is not JSON", path.c_str());
        return LoadResult::Damaged;
    }
    if (!deserialize(root.get())) {
        qz::tools::log("[Profile::loadFromFile] %s does not hold a profile", path.c_str());
        return LoadResult::Damaged;
    }
    // Reached only after every step succeeded. Unlike createFromJSON it sets no dirty mark, since
    // the file already holds this state.
    validityMarker = VALIDITY_MARKER;
    return LoadResult::Loaded;
}

// Gives a profile even when loading fails, so the outcome has to be read from result or from the
// validity marker. result may be null for callers that do not need it.
std::shared_ptr<Profile> Profile::createFromFile(const std::string& path, LoadResult* result)
{
    auto profile = std::make_shared<Profile>();
    const LoadResult outcome = profile->loadFromFile(path);
    if (result != nullptr) {
        *result = outcome;
    }
    return profile;
}

std::shared_ptr<Profile> Profile::snapshot() const
{
    // The copy gets its own mission tree, because OwnedJSON copies deeply, and so can be written
    // while the game goes on changing this record.
    auto copy = std::make_shared<Profile>(*this);
    if (MissionTracking* tracking = ProfileHost::get().getMissionTracking()) {
        // Replaces the copied tree with the live state; after activate the record's own tree is
        // empty. The tracker returns a new tree, and the copy takes ownership of it. Without a
        // tracker the copy keeps what the record held.
        copy->missions.reset(tracking->serialize());
    }
    return copy;
}

// Puts a loaded record into use, so it belongs after deserialize or reset. It restores the
// missions, completes the cups delta, posts the leaderboard scores, deals with a changed game
// version and finally tells listeners to read the balances again.
void Profile::activate()
{
    if (MissionTracking* tracking = ProfileHost::get().getMissionTracking()) {
        // A second adoption starts again from the files: nothing of the last profile's
        // missions survives.
        if (tracking->hasMissions()) {
            tracking->reloadMissions();
        } else {
            tracking->loadMissions();
        }
        if (missions) {
            // The missions have to be loaded by now, because the tracker restores states onto
            // missions it already holds. The tree is then freed: from here on the tracker has the
            // only current state.
            tracking->deserialize(missions.get());
            missions.reset();
        } else {
            tracking->reloadMissions();
        }
    }

    // Only for saves that had no cups delta. The cups for each difficulty are multiplied by the
    // levels finished: if easy pays 1 and hard 5, then 10 easy and 2 hard levels give 20. The sum
    // runs in 64 bits and is cut to the int32_t range.
    if (!cupsDeltaKnown) {
        RewardsSettings& rewards = ProfileHost::get().getRewardsSettings();
        int64_t cups = 0;
        for (const char* difficulty : {"easy", "medium", "hard", "special"}) {
            cups += static_cast<int64_t>(rewards.getCups("play_only", difficulty)) * getLevelsFinished(difficulty);
        }
        cups = std::min<int64_t>(cups, std::numeric_limits<int32_t>::max());
        if (cups > 0) {
            changeDelta(cupsDelta, static_cast<int32_t>(cups));
            dirty = true;
            requestSave();
        }
        // Set even when the sum is 0, so a second activate does not add the cups again.
        cupsDeltaKnown = true;
    }
    // Follows the calculation above so that cups found just now are posted as well.
    if (cupsDelta > 0) {
        Leaderboard::postScore(Leaderboard::CUPS);
    }
    if (shoesDelta > 0) {
        Leaderboard::postScore(Leaderboard::SHOES);
    }

    const std::string running = getRunningVersion();
    // Any difference counts, an older version included.
    if (gameVersion != running) {
        ProfileHost::ProgressReport report;
        report.kind = ProfileHost::ProgressReport::Kind::GameUpdated;
        report.installVersion = installVersion;
        report.fromVersion = gameVersion;
        report.toVersion = running;
        // The report holds signed numbers, so a balance above 2147483647 is reported as that limit
        // and does not turn negative.
        report.mana = static_cast<int32_t>(std::min<uint32_t>(mana, std::numeric_limits<int32_t>::max()));
        report.karma = static_cast<int32_t>(std::min<uint32_t>(karma, std::numeric_limits<int32_t>::max()));
        report.playerLevel = level + 1;
        ProfileHost::get().reportProgress(report);
        // Changed only after the report has taken the old value; from then on the update is not
        // reported again.
        gameVersion = running;
        dirty = true;
        // Gives owners of a pack the elements that the store lists now, including those that were
        // not there when they bought it. Pack-only elements stay out, as in isElementUnlocked, and
        // those already held only give a log line.
        for (const ProfileHost::StoreEntry& item : ProfileHost::get().getElementItems()) {
            if (allElementsUnlocked) {
                if (item.priceCurrency != PRICE_CURRENCY_PACK) {
                    unlockElement(StringHash(item.id), false);
                }
            } else if (hasBoughtPack("all_mana_elements_pack") &&
                       (item.priceCurrency == 1 || item.priceCurrency == 3)) {
                unlockElement(StringHash(item.id), false);
            }
        }
    }
    // Sent without a payload, since no single amount changed: listeners should take the balances
    // from the record.
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed");
}

// Folds another copy of the record into this one: the larger counter, the union of the sets, and
// the other's texts where this one has none. Mana, karma, the cups and shoes deltas, both
// revisions and the mission tree stay as they are here.
void Profile::merge(const Profile& other)
{
    // The marker is 0 while the fields are a mixture of both copies and is put back once the merge
    // is complete.
    validityMarker = 0;
    level = std::max(level, other.level);
    if (userRole.empty()) {
        userRole = other.userRole;
    }
    // The scores of the level in play are taken over as they stand and not compared, so the three
    // values stay consistent with each other.
    scoreCap = other.scoreCap;
    levelScore = other.levelScore;
    checkpointScore = other.checkpointScore;
    score = std::max(score, other.score);
    lastLoginTime = std::max(lastLoginTime, other.lastLoginTime);
    daysLoggedIn = std::max(daysLoggedIn, other.daysLoggedIn);
    invitationsSent = std::max(invitationsSent, other.invitationsSent);
    worldsCount = std::max(worldsCount, other.worldsCount);
    ratedCount = std::max(ratedCount, other.ratedCount);
    sharedCount = std::max(sharedCount, other.sharedCount);
    // The maximum and not the sum, because both copies may have counted the same levels: 5 and 7
    // give 7, not 12.
    levelsFinishedEasy = std::max(levelsFinishedEasy, other.levelsFinishedEasy);
    levelsFinishedMedium = std::max(levelsFinishedMedium, other.levelsFinishedMedium);
    levelsFinishedHard = std::max(levelsFinishedHard, other.levelsFinishedHard);
    levelsFinishedSpecial = std::max(levelsFinishedSpecial, other.levelsFinishedSpecial);
    acceptedPolicies = acceptedPolicies || other.acceptedPolicies;
    didFirstPurchase = didFirstPurchase || other.didFirstPurchase;
    spentIAP = std::max(spentIAP, other.spentIAP);
    for (auto& [campaign, progress] : unlockedCampaigns) {
        auto found = other.unlockedCampaigns.find(campaign);
        if (found != other.unlockedCampaigns.end()) {
            // When both copies hold the campaign the further progress wins; -1, unlocked without
            // progress, loses to 0 and above.
            progress = std::max(progress, found->second);
        }
    }
    unlockedElements.insert(other.unlockedElements.begin(), other.unlockedElements.end());
    finishedLevels.insert(other.finishedLevels.begin(), other.finishedLevels.end());
    finishedUserLevels.insert(other.finishedUserLevels.begin(), other.finishedUserLevels.end());
    boughtPacks.insert(other.boughtPacks.begin(), other.boughtPacks.end());
    completedCampaigns.insert(other.completedCampaigns.begin(), other.completedCampaigns.end());
    for (auto& [name, count] : collectsPerLevel) {
        auto found = other.collectsPerLevel.find(name);
        if (found != other.collectsPerLevel.end()) {
            count = std::max(count, found->second);
        }
    }
    // Slot 2 is the daily-quest screen's own and is not taken from the other copy.
    for (std::size_t slot = 0; slot < 2; ++slot) {
        // The id, reset time and skip count move together, so that the time of one quest is never
        // paired with the id of another. A slot that is in use here is left alone.
        if (dailyQuestIds[slot].empty()) {
            dailyQuestIds[slot] = other.dailyQuestIds[slot];
            dailyQuestResetTimes[slot] = other.dailyQuestResetTimes[slot];
            dailyQuestSkipCounts[slot] = other.dailyQuestSkipCounts[slot];
        }
    }
    // When both copies have an account id, the one in this record stays.
    if (facebookId.empty()) {
        facebookId = other.facebookId;
    }
    if (gameCenterId.empty()) {
        gameCenterId = other.gameCenterId;
    }
    if (googlePlayGameId.empty()) {
        googlePlayGameId = other.googlePlayGameId;
    }
    googlePlayAccount = googlePlayAccount || other.googlePlayAccount;
    flags.merge(other.flags);
    validityMarker = VALIDITY_MARKER;
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed");
    // The merged state is only marked as changed; asking for the save is left to the caller.
    dirty = true;
}
