#pragma once
// The daily quests: three slots, each holding a shared world the service picked for the player.
// A slot shows its quest's title, thumbnail, difficulty and reward, or, once the quest is won,
// the countdown until the next one becomes playable. Quest descriptions are cached in storage as
// "Quests/<id>.meta"; maps and thumbnails are fetched ahead. A slot's button opens the quest's
// details, whose play request downloads the map (behind a waiting screen, with a retry dialog
// when it fails) and starts the world. Until the first-run play tutorial is done, slot 0 holds
// the tutorial world of the resources and a dialogue points at it.
//
// When the service has no quest for a slot (none is marked as a quest, or the player has had
// them all), the slot says so instead of waiting; with none in any slot, the screen says so.
//
// Quest ids come from the service and name files: an id that cannot name a file leaves its slot
// on the hourglass and touches no file. Failed thumbnail and description downloads are asked
// again after 2 s, doubling up to 60 s, at most 5 times per slot while the screen is open.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "world/WorldModel.h"

namespace qz::api {
class Request;
}

class DailyQuestsScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static constexpr int SLOT_COUNT = 3;
    static constexpr const char* LAYOUT = "DailyQuestScreen";
    static constexpr const char* TUTORIAL_META = "GameResources/PresetWorlds/OnPlay.meta";
    static constexpr const char* TUTORIAL_SCRIPT = "GameResources/PresetWorlds/OnPlay_PC.script";
    static constexpr const char* TUTORIAL_FOLDER = "GameResources/PresetWorlds";
    // Downloads asked again after a failure: first wait, longest wait, tries per slot and visit.
    static constexpr float RETRY_FIRST_SECONDS = 2.0f;
    static constexpr float RETRY_LONGEST_SECONDS = 60.0f;
    static constexpr int RETRY_LIMIT = 5;
    // The wait before a quest whose map is already here starts.
    static constexpr float LOCAL_MAP_DELAY = 0.2f;

    // openedFrom: 0 over the gameplay scene, 1 over the main menu.
    static DailyQuestsScreen* create(int openedFrom);
    explicit DailyQuestsScreen(int openedFrom);
    ~DailyQuestsScreen() override;

    const std::string& layoutName() override;
    void setup() override;
    void onShown() override;
    void onClosed() override;
    void setActive(bool active) override;
    void update(float dt) override;
    void onExit() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // ---- slots ----
    void startSlots();
    void loadSlot(int slot);
    void requestNewQuest(int slot);
    void onNewQuest(int slot, const WorldModel& world);
    void fetchQuestMeta(int slot);
    void prefetchMap(const WorldModel& world);
    void fillSlot(int slot, const WorldModel& world, bool tutorial);
    void showThumbnail(int slot);
    void requestThumbnail(int slot);
    void updateSlotTimer(int slot);
    void showMessage(const std::string& key);
    void hideMessage();
    // The service has no quest for the slot (it answered with none): the slot's hourglass gives
    // way to "no quest now"; with no quest in any slot the whole screen says so.
    void showNoQuest(int slot);
    void cancelRequests();

    // ---- playing ----
    void openQuestDetails(const WorldModel& world);
    void loadAndPlay(const WorldModel& world);
    void onBack();
    // The Back key does what the Back and Close buttons do (in the tutorial too), and nothing
    // more once the screen leaves for the menu.
    void onBackKey() override;
    bool startTutorialSlot();
    void playTutorialWorld();

    // The storage path of a quest's description; empty for an id that cannot name a file.
    static std::string questMetaPath(const std::string& id);
    // The control path of a slot's node ("center/MainPanel/Container/Slot<n>") + rest.
    static std::string slotPath(int slot, const std::string& rest = std::string());

    bool isMessageShown() const { return messageShown; }
    bool isReady() const { return ready; }
    bool isQuestRequested(int slot) const;
    bool hasNoQuest(int slot) const { return noQuest.count(slot) != 0; }
    bool hasQuestWorld(int slot) const { return questWorlds.count(slot) != 0; }
    const WorldModel* getQuestWorld(int slot) const;
    std::size_t getPendingRequestCount() const { return pendingRequests.size(); }
    int getOpenedFrom() const { return openedFrom; }
    bool hasLeftToMainMenu() const { return leftToMainMenu; }
    // Downloads of the slot's thumbnail and description asked so far on this visit.
    int getThumbnailTries(int slot) const;
    int getMetaTries(int slot) const;

private:
    struct Retry {
        int tries = 0;
        float wait = 0.0f;
        bool due = false;
    };

    void setSlotLabelsVisible(int slot, bool visible);
    void showHourglass(int slot);
    void clearThumbnailWait(int slot);
    void writeLevelLabel();
    void track(const std::shared_ptr<qz::api::Request>& request);
    void untrack(const qz::api::Request* request);
    bool tutorialRunning() const;
    // Counts a download of the slot; false when the slot has had its tries on this visit.
    bool countTry(std::map<int, Retry>& retries, int slot);
    // A failed download of the slot is asked again after the back-off.
    void scheduleRetry(std::map<int, Retry>& retries, int slot);
    void runDueRetries(float dt);

    bool messageShown = false;
    bool ready = false;
    std::map<int, WorldModel> questWorlds;
    std::map<int, bool> questRequested;
    // The slots for which the service had no quest on this visit.
    std::set<int> noQuest;
    std::unordered_map<const qz::api::Request*, std::shared_ptr<qz::api::Request>> pendingRequests;
    int openedFrom = 1;
    bool leftToMainMenu = false;

    float secondTimer = 0.0f;
    std::map<int, Retry> thumbnailRetries;
    std::map<int, Retry> metaRetries;
    bool listeningToSlots = false;
};
