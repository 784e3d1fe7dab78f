#pragma once
// The online gallery: a popup that browses the worlds players shared, page by page, in a
// recycling grid of six columns, with a search field, sort and category toggles, a tag filter
// and an author filter. Clicking a world opens its detail popup; the detail's Play fetches
// the world's map when needed and opens it. The search lives in the gallery browser (Gallery),
// so a gallery opened again shows the last search.
//
// The same class holds how a world of a world list or the gallery is opened: for editing in
// the create mode, or, when the world is published as play-only, in the play mode of its
// campaign type. The world lists, the profiles, the social screens and the daily quests open
// worlds through here.
//
// The world's map is read and checked before anything changes: a world that cannot be read
// (missing, damaged, oversized, not a world) is refused with one log line, and the game that
// was running goes on as it was.
//
// Worlds of the online gallery arrive as files in the storage folder "Online" (the metadata
// "<id>.meta" and the map it names) and are read as untrusted data.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/editor/WorldTabsPopup.h"
#include "online/Gallery.h"
#include "world/WorldModel.h"

namespace cocos2d {
class Scene;
namespace ui {
class TextField;
}
} // namespace cocos2d
class KRVScrollView;

class WorldsGallery : public WorldTabsPopup, public GalleryViewAdapter {
public:
    // What opening a world needs of the game above the screens; the composition root fills it
    // at launch. While an entry is empty the open that needs it fails with a log line.
    struct Services {
        std::function<void()> destroyGameMode;
        std::function<void(uint32_t width, uint32_t height)> startCreateMode;
        std::function<void(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)>
            startPlatformerMode;
        std::function<void(const WorldModel& world, const std::string& puzzleName, bool dailyQuest)> startPuzzleMode;
        // A new gameplay scene to show; null (or empty) while there is none.
        std::function<cocos2d::Scene*()> createGameplayScene;
        // A game event for the mission tracker alone.
        std::function<void(const std::string& name)> tellMissions;
    };
    static Services& services();

    static constexpr const char* ONLINE_FOLDER = "Online";

    // Edit or play, by the world's play-only mark.
    static bool openWorld(const WorldModel& world);
    // The world in a new create mode; false (logged) when its map cannot be read.
    static bool loadWorldInEditMode(const WorldModel& world);
    // The world in the play mode of its campaign type; false (logged) when its map cannot be
    // read or the mode did not start with a board.
    static bool openPlayOnlyWorld(const WorldModel& world, bool dailyQuest);
    // The campaign type's settings on the current mode: the runner flag, the music of music
    // worlds, the element categories.
    static void applyCampaignType(int32_t type);

    // The metadata of a gallery world kept in "Online/<id>.meta"; false (logged) for an id
    // that cannot name a file, a missing or damaged record, or one of the wrong shape.
    static bool readGalleryWorld(const std::string& id, WorldModel& world);

    // ---- the popup ----------------------------------------------------------------------------

    static const std::string LAYOUT_NAME;
    static constexpr int32_t PAGE = 24;
    static constexpr int32_t COLUMNS = 6;
    static constexpr int32_t POOL_ROWS = 24;
    // Worlds further than this before the first or after the last cell are dropped.
    static constexpr int32_t KEEP_AROUND = 48;
    // The window is trimmed before a page is stored once it holds more than this.
    static constexpr size_t TRIM_ABOVE = 40;
    // Sort and category numbers of the filter toggles.
    enum Filter { NEW = 2, TOP = 3, GAME = 4, PIXELART = 5, POP = 6, MUSIC = 7, FRIENDS = 8 };

    // mode 0: opened as the content of a scene that Back leaves for the main menu; any other
    // value: an ordinary popup that Back closes.
    static WorldsGallery* create(int32_t mode = 1);
    explicit WorldsGallery(int32_t mode) : WorldTabsPopup(mode) {}
    ~WorldsGallery() override;

    const std::string& layoutName() override { return LAYOUT_NAME; }
    void initScreenName() override { screenName = "Gallery"; }
    void setup() override;
    void onShown() override;
    void onExit() override;
    void setActive(bool active) override;
    void onMouseEvent(cocos2d::EventMouse* event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // ---- GalleryViewAdapter ----
    void addWorldJson(const qz::tools::JSONNode* record) override;
    void addWorld(const WorldModel& world) override;
    void onThumbnailReady(const WorldModel& world) override;
    void onPageReceived() override;
    void onGalleryState(int32_t state) override;

    // ---- grid and paging ----
    void onScrollEdge(int32_t event);
    bool hasWorldAt(int32_t index) const;
    void fillWorldCell(cocos2d::Node* cell, int32_t index);
    void clearWorldCell(cocos2d::Node* cell, int32_t index);
    void trimLoadedWorlds();
    void resetList();
    void reload();

    // ---- messages ----
    void showWaitingIcon();
    void hideWaitingIcon();
    void showMessage(const std::string& name);
    void hideMessage();
    void showNoFriendsMessage();

    // ---- opening worlds ----
    void onWorldClicked(const WorldModel& world);
    void loadWorld(const WorldModel& world);
    void downloadWorldMap(const WorldModel& world);
    void onWorldMapDownloaded(const WorldModel& world, const qz::api::RequestPtr& request);
    void openWorldFromLink(const WorldModel& world);
    void onMyWorlds();

    // ---- search and filters ----
    // eventType 0 selected, 1 unselected.
    void onFilterToggled(int32_t eventType, int32_t filter);
    // 0 attach, 1 detach.
    void onSearchFieldEvent(int32_t eventType);
    void clearSearchField();
    void onClearSearch();
    void onTags();
    void refreshTagIcons();
    void restoreSearchControls();
    void selectTagToggle(int32_t tag);
    void resetTagToggles();
    void resetSortToggles();
    void selectSortToggle(int32_t sort);
    // The author filter: the worlds of one account.
    void showAuthor(const std::string& name, const std::string& accountId);

    // ---- state (read by tests and the benchmark) ----
    const std::map<int32_t, WorldModel>& getLoadedWorlds() const { return loadedWorlds; }
    KRVScrollView* getGrid() const { return grid; }
    bool isMessageShown() const { return messageShown; }
    const std::string& getShownMessage() const { return shownMessage; }
    bool isWaitingShown() const { return waitingShown; }
    bool isEntered() const { return entered; }
    bool hasMoreAfter() const { return moreAfter; }
    bool hasMoreBefore() const { return moreBefore; }
    int32_t getRequestStart() const { return requestStart; }
    int32_t getMode() const { return closeOnBack; }
    // The grid's first and last shown results (-1 when none).
    int32_t firstLoadedIndex() const;
    int32_t lastLoadedIndex() const;
    // Cell pictures are read from storage; a test or benchmark may turn that off.
    bool loadThumbnails = true;

    // The text a cell's title shows for a title, given whether a text fits.
    static std::string shortenTitle(const std::string& title, const std::function<bool(const std::string&)>& fits);

private:
    void setupGrid();
    void setupFilters();
    void setupSearchField();
    bool galleryAbove(const std::string& layout) const;
    cocos2d::ui::TextField* searchField() const;
    void requestFirstPage();

    KRVScrollView* grid = nullptr;
    bool messageShown = false;
    std::string shownMessage;
    bool waitingShown = false;
    bool entered = false;
    bool textInputActive = false;

    std::map<int32_t, WorldModel> loadedWorlds;
    // The index each world handed to a cell was shown at, by world id.
    std::map<std::string, int32_t> worldIndex;
    std::vector<WorldModel> incoming;
    bool moreAfter = true;
    bool moreBefore = true;
    bool lastRequestForward = true;
    int32_t requestStart = 0;
};

// The gallery's screens in the screen factory: "WorldsGallery" (argument: nothing or a mode
// number, or a world that a link named), "WorldDetailScreen", "WorldDetailQuestScreen",
// "RateScreen" and "TagScreen".
void registerOnlineScreens();
