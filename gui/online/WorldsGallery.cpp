/*
 * Opens shared worlds for play or editing, and runs the popup that lists them page by page. The
 * Gallery singleton holds the search and delivers worlds to the popup while it is the adapter:
 * they gather in `incoming`, move to `loadedWorlds` by list index when the page is complete, and
 * the grid asks for cells by that index. Scrolling to an edge requests the neighbouring page, and
 * worlds far from the visible cells are dropped. A chosen world travels by events:
 * LOAD_AND_PLAY_WORLD fetches its map, WORLD_MAP_DOWNLOADED opens it. The mode-starting functions
 * come from services(), which must be filled before a world can open.
 */
#include "gui/online/WorldsGallery.h"

#include <algorithm>
#include <memory>

#include "entities/EntityManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "foundation/audio/Sound.h"
#include "gui/Audio.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/online/GalleryEvents.h"
#include "gui/online/GalleryPopups.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/widgets/KRVScrollView.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/requests/FileRequests.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/Reward.h"
#include "render/KRVASpectRatio.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"
#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "base/Event.h"
#include "base/Scheduler.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "ui/UICheckBox.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"

namespace {

const char* const kRunnerSong = "GameResources/Music/m_campaign_runners.ogg";

// The running scene becomes a new gameplay scene, through a fade from the top right.
void showGameplayScene()
{
    // The scene comes from an installed function that may be empty or return null. In both cases
    // the running scene stays and the log says so.
    const auto& make = WorldsGallery::services().createGameplayScene;
    cocos2d::Scene* gameplay = make ? make() : nullptr;
    if (gameplay == nullptr) {
        qz::tools::log("[WorldsGallery] no gameplay scene to show");
        return;
    }
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, gameplay));
}

// The world's map read and checked before anything of the running game changes.
std::unique_ptr<qz::tools::JSONNode> readCheckedDocument(const WorldModel& world, const char* opener)
{
    // Returns null when the document cannot be read, after logging the reason with the caller's
    // name. On success the caller owns the document.
    std::string reason;
    std::unique_ptr<qz::tools::JSONNode> document = GameMode::readWorldDocument(world, reason);
    if (!document) {
        qz::tools::log("[WorldsGallery::%s] Failed to load world named \"%s\": %s", opener, world.getMapPath().c_str(),
                       reason.c_str());
    }
    return document;
}

} // namespace

// One shared set of functions, created on first use and handed out by reference so that the game
// can fill it in. Each entry can be empty until then, so the users here test an entry before
// calling it.
WorldsGallery::Services& WorldsGallery::services()
{
    static Services installed;
    return installed;
}

// Play-only worlds go to a platformer or puzzle mode; the others open in create mode. The missions
// are told from here, so a direct call of openPlayOnlyWorld() does not report to them.
bool WorldsGallery::openWorld(const WorldModel& world)
{
    if (!world.isPlayOnly()) {
        return loadWorldInEditMode(world);
    }
    if (services().tellMissions) {
        services().tellMissions(screen_events::game::PLAY_ONLY_WORLD_OPENED);
    }
    return openPlayOnlyWorld(world, false);
}

// Replaces the running game with create mode and the given world. Everything that can be checked
// early, the installed functions and the document, is checked before the story is stopped or the
// old mode destroyed, so those failures leave the current game as it was.
bool WorldsGallery::loadWorldInEditMode(const WorldModel& world)
{
    const Services& game = services();
    if (!game.startCreateMode || !game.destroyGameMode) {
        qz::tools::log("[WorldsGallery::loadWorldInEditMode] the game cannot start modes yet");
        return false;
    }
    const std::unique_ptr<qz::tools::JSONNode> document = readCheckedDocument(world, "loadWorldInEditMode");
    if (!document) {
        return false;
    }

    StoryManager& story = StoryManager::getInstance();
    // The tips are removed while the campaign and its level can still be reached; stopCampaign()
    // comes after.
    if (StoryCampaign* campaign = story.getCurrentCampaign()) {
        if (StoryLevel* level = campaign->getCurrentLevel()) {
            level->removeTips();
        }
    }
    story.stopCampaign();

    // Must be read before the old mode is destroyed and the new one started. It later decides how
    // a failure is cleaned up and whether a gameplay scene has to be created.
    const bool fromMenu = GameMode::getCurrent() == nullptr;
    if (!fromMenu) {
        game.destroyGameMode();
    }
    game.startCreateMode(1, 1);
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || !mode->loadDocument(world, *document)) {
        // Coming from the menu, the half-started mode is destroyed, so there is again no current
        // mode, as before the call. Coming from a running game, the old mode is already gone and
        // the new one stays.
        if (fromMenu && mode != nullptr) {
            game.destroyGameMode();
        }
        qz::tools::log("[WorldsGallery::loadWorldInEditMode] Failed to load world named \"%s\"",
                       world.getMapPath().c_str());
        return false;
    }

    const int32_t type = world.getCampaignType();
    applyCampaignType(type);
    // Extras by campaign type: laser and pacman worlds get a helper script and everything
    // unlocked, runner worlds get their song, and the other types need nothing more.
    switch (type) {
    case GameMode::CAMPAIGN_LASER:
        story.startScript("GeneralScripts/Laser.script");
        mode->unlockAll();
        break;
    case GameMode::CAMPAIGN_PACMAN:
        story.startScript("GeneralScripts/PacManLoadHelper.script");
        mode->unlockAll();
        break;
    case GameMode::CAMPAIGN_RUNNER:
        audio::playSong(kRunnerSong);
        break;
    default:
        break;
    }

    // From the menu there is no gameplay scene yet, so one is shown. Otherwise the game is already
    // behind the popups and closing them is enough.
    if (fromMenu) {
        showGameplayScene();
    } else {
        BasePopup::closeAll();
    }
    // Posted last, when the world is loaded and its type applied, so that a script reacting to it
    // finds the finished state.
    story.postGameEvent(StringHash(screen_events::game::GALLERY_WORLD_LOADED));
    return true;
}

// Starts a world that can be played but not edited. The document is read here only as a check and
// then discarded, because the mode gets the world itself; a broken map is thus refused while the
// old mode still exists.
bool WorldsGallery::openPlayOnlyWorld(const WorldModel& world, bool dailyQuest)
{
    const Services& game = services();
    if (!game.startPlatformerMode || !game.startPuzzleMode || !game.destroyGameMode) {
        qz::tools::log("[WorldsGallery::openPlayOnlyWorld] the game cannot start modes yet");
        return false;
    }
    if (!readCheckedDocument(world, "openPlayOnlyWorld")) {
        return false;
    }

    // Noted before the old mode is destroyed: afterwards the current mode is the new one and could
    // not tell whether a gameplay scene was already there.
    const bool hadMode = GameMode::getCurrent() != nullptr;
    if (hadMode) {
        game.destroyGameMode();
    }
    const int32_t type = world.getCampaignType();
    // Laser and jobs worlds are puzzles, each with its own puzzle name. Other types, runner and
    // music among them, fall through to the platformer script.
    if (type == GameMode::CAMPAIGN_LASER) {
        game.startPuzzleMode(world, "LaserPuzzle", dailyQuest);
    } else if (type == GameMode::CAMPAIGN_JOBS) {
        game.startPuzzleMode(world, "HumanJobs", dailyQuest);
    } else {
        game.startPlatformerMode(world, "GeneralScripts/Platformer.script", dailyQuest);
    }
    // The start functions give no result that is used here, so success is judged by what they
    // leave behind: a current mode that has a board.
    const GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || mode->getBoard() == nullptr) {
        qz::tools::log("[WorldsGallery::openPlayOnlyWorld] the world \"%s\" did not start", world.getTitle().c_str());
        return false;
    }
    applyCampaignType(type);
    if (hadMode) {
        BasePopup::closeAll();
    } else {
        showGameplayScene();
    }
    return true;
}

// Gives the current mode and board the rules of a campaign type; without a mode it does nothing.
// Both openers call it once the new mode is running, since destroying a mode afterwards would lose
// the settings.
void WorldsGallery::applyCampaignType(int32_t type)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) {
        return;
    }
    if (GameBoard* board = mode->getBoard()) {
        // An assignment and not just a switch-on: opening a world of another type also turns
        // runner mode off.
        board->getEntityManager()->runnerMode = type == GameMode::CAMPAIGN_RUNNER;
    }
    if (type == GameMode::CAMPAIGN_MUSIC) {
        // The world's own sounds are its music.
        audio::stopMusic();
    }
    mode->setCampaignType(type);
}

// Reads a stored world record, the .meta file that onWorldMapDownloaded() writes. The output
// parameter is changed only on success, so a caller's world survives a failed read.
bool WorldsGallery::readGalleryWorld(const std::string& id, WorldModel& world)
{
    // The id becomes part of a file name, "<folder>/<id>.meta", so it has to pass this check
    // before the path is built.
    if (!qz::tools::strings::isSafeId(id)) {
        qz::tools::log("[WorldsGallery::readGalleryWorld] refused world id \"%s\"", id.c_str());
        return false;
    }
    const std::string path = std::string(ONLINE_FOLDER) + "/" + id + ".meta";
    bool failed = false;
    const std::string text = fs::readFileFromStorage(path, failed);
    bool error = false;
    // The text is parsed only if the file was read. A failed read, a parse error and a record that
    // cannot be deserialized all end in the same refusal below.
    std::unique_ptr<qz::tools::JSONNode> node(failed ? nullptr : qz::tools::JSONNode::parse(text, &error));
    WorldModel read;
    if (failed || error || !node || !read.deserialize(node.get())) {
        qz::tools::log("[WorldsGallery::readGalleryWorld] %s is no world record", path.c_str());
        return false;
    }
    // Set after reading the record, so that the world's paths lead to the online folder whatever
    // the record held.
    read.setFolder(ONLINE_FOLDER);
    world = read;
    return true;
}

// =============================================================================================
// The gallery popup
// =============================================================================================

namespace {

const char* const kGalleryCell = "OnlineGalleryScreen/ButtonWorld";
const char* const kGalleryTagSheet = "GameResources/GUI/WorldTags/WorldTags.json";
const char* const kGallerySmallHourglass = "zAnimations/AniSmallHourglass";
const char* const kGalleryBigHourglass = "zAnimations/AniBigHourglass";
const char* const kGalleryWaitIcon = "waitIcon";
const char* const kGalleryColourLayer = "empty_color_layer";
const char* const kGallerySearchField = "top/Node/Container/Search/Container/TextField";
const char* const kGalleryEllipsis = "...";
const char* const kGalleryBadges[] = {"NotYet", "Easy", "Medium", "Hard", "Special", "Gift"};

// Sort toggles and category toggles with their filter numbers; the button kinds show a
// "Selected" child instead of a check mark.
struct GalleryToggle {
    const char* path;
    // The number given to onFilterToggled(), which is not the tag number that selectTagToggle()
    // takes: the laser box has filter 9 here but is checked for tag 7 there.
    int32_t filter;
    bool checkBox;
};
const GalleryToggle kGalleryToggles[] = {
    {"top/ToggleTagNew", 2, true},     {"top/ToggleTagTop", 3, true},       {"top/ToggleTagPop", 6, true},
    {"top/ToggleTagGame", 4, true},    {"top/ToggleTagPixelart", 5, false}, {"top/ToggleTagMusic", 7, true},
    {"top/ToggleTagFriends", 8, true}, {"top/ToggleTagLaser", 9, true},     {"top/ToggleTagGB", 10, true},
    {"top/ToggleTagRunner", 11, true}, {"top/ToggleTagClons", 12, false},   {"top/ToggleTagPacman", 13, false},
    {"top/ToggleTagShrek", 14, false},
};
const char* const kGalleryHiddenToggles[] = {"top/ToggleTagNinja", "top/ToggleTagHamster", "top/ToggleTagTrellow"};
// The category toggles again, split by how resetTagToggles() clears them: boxes are unchecked,
// buttons hide their "Selected" child. A new category toggle needs an entry here as well as in
// kGalleryToggles, or it would stay lit when another is chosen.
const char* const kGalleryCategoryBoxes[] = {"top/ToggleTagGame",  "top/ToggleTagMusic", "top/ToggleTagFriends",
                                             "top/ToggleTagLaser", "top/ToggleTagGB",    "top/ToggleTagRunner"};
const char* const kGalleryCategoryButtons[] = {"top/ToggleTagPixelart", "top/ToggleTagClons", "top/ToggleTagPacman",
                                               "top/ToggleTagShrek"};

// The badge name of a difficulty; empty for none.
std::string galleryBadgeOf(const std::string& difficulty)
{
    static const std::pair<const char*, const char*> kBadges[] = {{"default", "NotYet"},  {"easy", "Easy"},
                                                                  {"medium", "Medium"},   {"hard", "Hard"},
                                                                  {"special", "Special"}, {"special2", "Gift"}};
    for (const auto& [name, badge] : kBadges)
        if (difficulty == name) return badge;
    return std::string();
}

// The last answer of hasWorldAt: when it turns from true to false the focus list is renewed.
bool galleryLastHadWorld = true;

} // namespace

const std::string WorldsGallery::LAYOUT_NAME = "OnlineGalleryScreen";

WorldsGallery* WorldsGallery::create(int32_t mode)
{
    return createPopup<WorldsGallery>(mode);
}

// The Gallery singleton and the notifier both outlive the popup, so they must drop their pointers
// to it here, even though onExit() also releases the adapter.
WorldsGallery::~WorldsGallery()
{
    Gallery::getInstance().releaseAdapter(this);
    notifier().removeListenerFromAllEvents(this);
}

// ---- setup ---------------------------------------------------------------------------------

void WorldsGallery::setup()
{
    dimOpacity = 0.75f;
    messageShown = false;
    // The top bar is picked by the screen's aspect ratio. It is added before the calls below so
    // that the controls it brings under "top" can be found by path.
    addCocosNode(getControl("top"), "TopBars/TopBarGallery" + std::to_string(KRVASpectRatio().calculateRatio()),
                 "TopBarGallery");
    setupGrid();

    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { onBack(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "top/Node/Container/Search/ButtonClear", [this] { onClearSearch(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "top/Node/Container/ButtonWorld", [this] { onMyWorlds(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "top/ButtonTags", [this] { onTags(); }, audio::getButtonSound());
    setupFilters();
    setupSearchField();
    bindLevelButton();
    dragCancel = true;
    dragThreshold = 64.0f;

    // The events that onEvent() handles. A new event has to be added in both places: without an
    // entry here its branch there would not run.
    for (const char* event :
         {gallery_events::TAGS_FILTER_UPDATED, gallery_events::WORLD_MAP_DOWNLOADED,
          gallery_events::LOAD_AND_PLAY_WORLD, gallery_events::SHOW_USER_WORLDS, gallery_events::SHOW_PLAYER_WORLDS,
          screen_events::CURRENCY_CHANGED, screen_events::NETWORK_DISABLED, screen_events::NETWORK_ENABLED}) {
        notifier().addListener(this, event);
    }
    // Comes after the toggles and the search field are set up. The search lives in the Gallery
    // singleton and outlasts the popup, so the controls are brought back in line with it.
    restoreSearchControls();
    refreshCurrencyLabels();
}

// Builds the scrolling grid in place of a layout node that marks its position and size. If that
// node or its parent is missing, grid stays null, which the other methods check before using it.
void WorldsGallery::setupGrid()
{
    Node* placeholder = getControl("top/ScrollUsersWorlds");
    if (placeholder == nullptr || placeholder->getParent() == nullptr) return;
    grid = KRVScrollView::create([this](KRVScrollView*, KRVScrollView::EventType event) { onScrollEdge(event); });
    if (grid == nullptr) return;
    grid->setName("Grid");
    placeholder->getParent()->addChild(grid);
    grid->setDirection(KRVScrollView::VERTICAL);
    grid->columns = COLUMNS;
    grid->poolLines = POOL_ROWS;
    grid->spacingX = 5.0f;
    grid->spacingY = 5.0f;
    const Size visible = Director::getInstance()->getVisibleSize();
    const float designScale = KRVASpectRatio::scaleFor(visible.width, visible.height);
    // Corrects the width for the design scale. A visible width of 1920 with a scale of 1.5 gives
    // (1920 / 960) / 1.5 = 1.33, so a 600 wide area becomes 800. A scale of 0 falls back to a
    // factor of 1 and avoids the division.
    const float widthScale = designScale > 0.0f ? (visible.width / 960.0f) / designScale : 1.0f;
    const Size area = placeholder->getContentSize();
    grid->setContentSize(Size(area.width * widthScale, area.height));
    grid->setAnchorPoint(Vec2(0.0f, 0.0f));
    // The grid's link to the list: fill a cell, tell whether an index has a world, and clear a
    // cell. The last callback is deliberately empty.
    grid->setCallbacks([this](Node* cell, int32_t index) { fillWorldCell(cell, index); },
                       [this](int32_t index) { return hasWorldAt(index); },
                       [this](Node* cell, int32_t index) { clearWorldCell(cell, index); }, [](Node*, int32_t) {});
    grid->setCellFactory(
        [] { return CSLoader::createNode(std::string("GameResources/GUI/") + kGalleryCell + ".csb"); });
    // Six columns centred on the placeholder's middle: 3.75 cells left of it (the half grid
    // and the spacing around it).
    const float middle =
        placeholder->getPositionX() + area.width * (1.0f - placeholder->getAnchorPoint().x) - area.width * 0.5f;
    // Starts three cells with their spacing left of the middle: with cells 100 wide and 5 apart
    // that is 315. The grid is anchored at its lower left corner, so the vertical position is the
    // placeholder's lower edge.
    grid->setPosition(middle - 3.0f * (grid->getCellSize().width + grid->spacingX),
                      placeholder->getPositionY() - area.height * placeholder->getAnchorPoint().y);
    // Removed last, because the size and position above are still read from it.
    placeholder->removeFromParent();
}

// Gives each toggle a callback with its filter number, copied into the lambda because the loop
// variable does not live on. Boxes report whether they became selected; toggles that the gallery
// does not offer are hidden.
void WorldsGallery::setupFilters()
{
    for (const GalleryToggle& toggle : kGalleryToggles) {
        const int32_t filter = toggle.filter;
        if (toggle.checkBox) {
            if (auto* box = getControl<ui::CheckBox>(toggle.path)) {
                box->setTouchEnabled(true);
                box->addEventListener([this, filter](Ref*, ui::CheckBox::EventType type) {
                    // Translates the widget event to 0 for selected and 1 for unselected.
                    // onFilterToggled() starts a new search only for 0.
                    onFilterToggled(type == ui::CheckBox::EventType::SELECTED ? 0 : 1, filter);
                });
            }
        } else {
            // A button has no unselected state, so each press counts as a selection. It gets no
            // sound here because onFilterToggled() plays the click itself.
            addTouchCallbackByName(
                toggle.path, [this, filter] { onFilterToggled(0, filter); }, nullptr);
        }
    }
    for (const char* path : kGalleryHiddenToggles)
        if (Node* node = getControl(path)) node->setVisible(false);
}

// Prepares the search field: a touch opens the keyboard, the text is limited to 100 characters,
// and gaining or losing the keyboard becomes event 0 or 1 of onSearchFieldEvent(). The search
// therefore starts when the keyboard closes, not on each letter.
void WorldsGallery::setupSearchField()
{
    ui::TextField* field = searchField();
    if (field == nullptr) return;
    field->setPlaceHolder(Localization::getInstance().get("TopBarGallery/Node.Container.Search.Container.TextField"));
    addTouchCallback(
        static_cast<ui::Widget*>(field), [field] { field->attachWithIME(); }, audio::getButtonSound());
    field->setMaxLengthEnabled(true);
    field->setMaxLength(100);
    field->addEventListener([this](Ref*, ui::TextField::EventType type) {
        if (type == ui::TextField::EventType::ATTACH_WITH_IME) onSearchFieldEvent(0);
        if (type == ui::TextField::EventType::DETACH_WITH_IME) onSearchFieldEvent(1);
    });
}

// The cast is needed because getControl() is not const; the lookup itself changes nothing in the
// gallery. The result is null if the layout has no such field.
ui::TextField* WorldsGallery::searchField() const
{
    return const_cast<WorldsGallery*>(this)->getControl<ui::TextField>(kGallerySearchField);
}

// ---- enter, exit, activity -----------------------------------------------------------------

void WorldsGallery::onShown()
{
    // Must be set first: showWaitingIcon() and showMessage() do nothing until the popup has
    // entered. The adapter is set before the first request so that the page has a receiver.
    entered = true;
    Gallery::getInstance().setAdapter(this);
    showWaitingIcon();
    OnlineManager* online = OnlineManager::getInstance();
    // Without a login there is nothing to request, so the connection message is shown at once.
    if (online == nullptr || !online->isLoggedIn()) {
        onGalleryState(Gallery::CONNECTION_LOST);
        return;
    }
    moreAfter = moreBefore = lastRequestForward = true;
    Gallery::getInstance().requestPage(0, PAGE);
}

// Releases the adapter before the base class leaves, so no delivery reaches a gallery that is no
// longer on stage.
void WorldsGallery::onExit()
{
    Gallery::getInstance().releaseAdapter(this);
    WorldTabsPopup::onExit();
}

// An inactive gallery gives up the adapter role, and so its deliveries. When it becomes active
// again it takes the role back and redraws all cells, which picks up changes such as a world
// finished in the meantime.
void WorldsGallery::setActive(bool active)
{
    if (active) {
        Gallery::getInstance().setAdapter(this);
        if (grid != nullptr) grid->refreshAll();
    } else {
        Gallery::getInstance().releaseAdapter(this);
    }
}

void WorldsGallery::onMouseEvent(EventMouse* event)
{
    if (event == nullptr || grid == nullptr) return;
    if (event->getMouseEventType() == EventMouse::MouseEventType::MOUSE_SCROLL) {
        // One wheel unit scrolls the grid by 20 points.
        grid->scrollBy(0.0f, event->getScrollY() * 20.0f);
    }
}

// Walks the popup stack and looks for the layout among the popups listed after this one. onEvent()
// uses it to ignore load and open events while a profile screen is above the gallery.
bool WorldsGallery::galleryAbove(const std::string& layout) const
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return false;
    bool above = false;
    for (BasePopup* popup : scene->getPopupStack().getPopups()) {
        if (popup == this) {
            above = true;
            continue;
        }
        if (above && popup->getLoadedLayout() == layout) return true;
    }
    return false;
}

void WorldsGallery::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == gallery_events::TAGS_FILTER_UPDATED) {
        // The payload says whether the tags really changed. False, or a payload of another type,
        // keeps the current list and avoids a needless request.
        const bool* changed = data.getIf<bool>();
        if (changed == nullptr || !*changed) return;
        refreshTagIcons();
        moreAfter = moreBefore = lastRequestForward = true;
        Gallery::getInstance().requestPage(0, PAGE);
        resetList();
    } else if (name == gallery_events::WORLD_MAP_DOWNLOADED) {
        const WorldModel* world = data.getIf<WorldModel>();
        if (world == nullptr || galleryAbove("ProfileScreen")) return;
        // openWorld() can close all popups, this one included, so the world is copied out of the
        // event payload before the call.
        const WorldModel copy = *world;
        if (!openWorld(copy)) {
            // The waiting popup goes; the gallery stays (the log has the reason).
            if (BaseScene* scene = BaseScene::getCurrent()) {
                if (dynamic_cast<WaitingScreen*>(scene->getPopupStack().getTop()) != nullptr) close();
            }
        }
    } else if (name == gallery_events::LOAD_AND_PLAY_WORLD) {
        const WorldModel* world = data.getIf<WorldModel>();
        if (world == nullptr || galleryAbove("ProfileScreen")) return;
        loadWorld(*world);
    } else if (name == gallery_events::SHOW_USER_WORLDS) {
        const WorldModel* world = data.getIf<WorldModel>();
        if (world != nullptr) showAuthor(world->getAuthorName(), world->getAccountId());
    } else if (name == gallery_events::SHOW_PLAYER_WORLDS) {
        const auto* player = data.getIf<std::map<std::string, std::string>>();
        if (player == nullptr) return;
        // Either key may be missing from the map; an empty string is then passed on.
        const auto shownName = player->find("name");
        const auto accountId = player->find("id");
        showAuthor(shownName != player->end() ? shownName->second : std::string(),
                   accountId != player->end() ? accountId->second : std::string());
    } else if (name == screen_events::CURRENCY_CHANGED) {
        refreshCurrencyLabels();
    } else if (name == screen_events::NETWORK_DISABLED) {
        onGalleryState(Gallery::CONNECTION_LOST);
    } else if (name == screen_events::NETWORK_ENABLED) {
        hideMessage();
        // Resumes at the last loaded index: with worlds 0 to 59 loaded, the request starts at 59,
        // and that entry is written again rather than doubled. With nothing loaded it starts at 0.
        const int32_t start = loadedWorlds.empty() ? 0 : loadedWorlds.rbegin()->first;
        moreAfter = moreBefore = lastRequestForward = true;
        requestStart = start;
        Gallery::getInstance().requestPage(start, PAGE);
        showWaitingIcon();
    }
}

// ---- the browser's deliveries ----------------------------------------------------------------

void WorldsGallery::addWorldJson(const qz::tools::JSONNode* record)
{
    // Deliveries only gather in `incoming`. Their order matters, since onPageReceived() numbers
    // them in the order they came.
    WorldModel world;
    world.deserialize(record);
    incoming.push_back(world);
}

void WorldsGallery::addWorld(const WorldModel& world)
{
    incoming.push_back(world);
}

void WorldsGallery::onThumbnailReady(const WorldModel& world)
{
    // Redraws the one cell whose picture has arrived. worldIndex is filled by fillWorldCell(), so
    // a world that has not been shown yet is not found and needs no redraw; its cell will read the
    // picture when it is filled.
    if (loadedWorlds.empty() || worldIndex.empty() || grid == nullptr) return;
    const auto found = worldIndex.find(world.getId());
    if (found != worldIndex.end()) grid->reloadItem(found->second);
}

// Moves a complete page into the list. An empty page means that the list ends in the direction of
// the last request, which stops onScrollEdge() from asking there again.
void WorldsGallery::onPageReceived()
{
    if (incoming.empty()) {
        if (lastRequestForward)
            moreAfter = false;
        else
            moreBefore = false;
    }
    // Trimming comes before the insertion, so the worlds that have just arrived cannot be dropped
    // at once.
    if (loadedWorlds.size() > TRIM_ABOVE) trimLoadedWorlds();
    // The page is placed from the index it was requested at: a start of 30 with three worlds fills
    // 30, 31 and 32. An index that is already present is overwritten.
    int32_t index = requestStart;
    for (WorldModel& world : incoming) loadedWorlds[index++] = std::move(world);
    incoming.clear();
    hideWaitingIcon();
    // The focus list is left alone while the player types in the search field.
    if (!textInputActive) updateButtonList();
}

void WorldsGallery::onGalleryState(int32_t state)
{
    // A partly delivered page is dropped here; otherwise its worlds would be counted into the next
    // page and shift the indices.
    incoming.clear();
    switch (state) {
    case Gallery::NO_RESULT:
        // An empty friends list gets its own message, which has a button to add friends.
        if (Gallery::getInstance().search.sort == FRIENDS)
            showNoFriendsMessage();
        else
            showMessage("EmptyMessage");
        break;
    case Gallery::CONNECTION_LOST:
        showMessage("LostConectionMessage");
        break;
    case Gallery::SERVER_ERROR:
        showMessage("WrongMessage");
        break;
    default:
        break;
    }
}

// ---- grid and paging -----------------------------------------------------------------------

bool WorldsGallery::hasWorldAt(int32_t index) const
{
    const bool has = loadedWorlds.count(index) != 0;
    // Only the step from present to missing renews the list, so asking about a row of missing
    // indices costs one renewal and not one each. The cast is needed because the grid asks through
    // a const method.
    if (galleryLastHadWorld && !has) const_cast<WorldsGallery*>(this)->updateButtonList();
    galleryLastHadWorld = has;
    return has;
}

// The lowest list index now bound to a cell, which is not the lowest one in loadedWorlds. Returns
// -1 without a grid or bound cells. With lastLoadedIndex() it gives trimLoadedWorlds() the range
// it must keep.
int32_t WorldsGallery::firstLoadedIndex() const
{
    if (grid == nullptr) return -1;
    int32_t first = -1;
    for (const KRVScrollView::CellRecord& record : grid->getCells())
        if (record.bound && (first < 0 || record.item < first)) first = record.item;
    return first;
}

// Starting from -1 works as "none yet", since any valid index is greater.
int32_t WorldsGallery::lastLoadedIndex() const
{
    if (grid == nullptr) return -1;
    int32_t last = -1;
    for (const KRVScrollView::CellRecord& record : grid->getCells())
        if (record.bound && record.item > last) last = record.item;
    return last;
}

// Requests the page before or after the loaded range when the grid reaches its edge. Any event
// other than Start counts as the far end.
void WorldsGallery::onScrollEdge(int32_t event)
{
    if (loadedWorlds.empty()) return;
    // The grid reports its edge every frame it is held there: one page at a time.
    if (waitingShown) return;
    const int32_t first = loadedWorlds.begin()->first;
    const int32_t last = loadedWorlds.rbegin()->first;
    int32_t start = 0;
    int32_t count = PAGE;
    if (event == KRVScrollView::Start) {
        if (!moreBefore) return;
        // The page before may be shorter than PAGE, so that it ends right before the first loaded
        // world: with a first index of 10 and a PAGE larger than that, start is 0 and count is 10.
        // At index 0 there is nothing before.
        start = std::max(first - PAGE, 0);
        if (first == 0) return;
        count = first - start;
        lastRequestForward = false;
    } else {
        if (!moreAfter) return;
        start = last + 1;
        lastRequestForward = true;
    }
    Gallery::getInstance().requestPage(start, count);
    // onPageReceived() numbers the worlds from this value, so it must match the start of the
    // request. The hourglass shown next also sets waitingShown, which blocks further requests
    // until the page is in.
    requestStart = start;
    showWaitingIcon();
}

// Keeps memory bounded during long scrolling by dropping worlds more than KEEP_AROUND indices away
// from the bound cells. If that were 100 and the first bound cell showed 150, indices below 50
// would go. The flag for that side is set again, because the dropped worlds can be fetched once
// more.
void WorldsGallery::trimLoadedWorlds()
{
    const int32_t first = firstLoadedIndex();
    const int32_t last = lastLoadedIndex();
    // Without bound cells there is no range to measure from, so nothing is dropped.
    if (first < 0 || last < 0) return;
    while (!loadedWorlds.empty() && first - loadedWorlds.begin()->first > KEEP_AROUND) {
        loadedWorlds.erase(loadedWorlds.begin());
        moreBefore = true;
    }
    while (!loadedWorlds.empty() && std::prev(loadedWorlds.end())->first - last > KEEP_AROUND) {
        loadedWorlds.erase(std::prev(loadedWorlds.end()));
        moreAfter = true;
    }
}

// Empties everything that belongs to the old search and shows the hourglass, but requests nothing
// itself; the callers do that.
void WorldsGallery::resetList()
{
    refreshTagIcons();
    worldIndex.clear();
    loadedWorlds.clear();
    incoming.clear();
    requestStart = 0;
    moreAfter = moreBefore = lastRequestForward = true;
    // The grid is reset after the maps are empty, so its questions to hasWorldAt() already get the
    // new answer.
    if (grid != nullptr) grid->reset();
    // The message goes before the hourglass comes: both use the "center/Empty" node, and
    // hideMessage() removes all of its children.
    hideMessage();
    showWaitingIcon();
}

// Starts the current search again from the top. The list is reset before the request, so
// requestStart is 0 when the first page is numbered.
void WorldsGallery::reload()
{
    resetList();
    moreAfter = moreBefore = lastRequestForward = true;
    Gallery::getInstance().requestPage(0, PAGE);
}

std::string WorldsGallery::shortenTitle(const std::string& title, const std::function<bool(const std::string&)>& fits)
{
    return LoadWorld::shortenTitle(title, fits);
}

// Draws one world into a grid cell. Cells are reused for other indices while scrolling, so
// pictures, badges and marks of the previous world have to be removed or overwritten here.
void WorldsGallery::fillWorldCell(Node* cell, int32_t index)
{
    const auto found = loadedWorlds.find(index);
    if (cell == nullptr || found == loadedWorlds.end()) return;
    // A copy, so that setting the folder does not change the stored entry. The index noted below
    // is what lets onThumbnailReady() find this cell.
    WorldModel world = found->second;
    world.setFolder(ONLINE_FOLDER);
    worldIndex[world.getId()] = index;

    auto* button = dynamic_cast<ui::Widget*>(cell->getChildByName("ButtonWorld"));
    if (button != nullptr) {
        // Touches pass through the button to the grid, so a drag that starts on a cell can still
        // scroll.
        button->setSwallowTouches(false);
        // The callback holds its own copy of the world and does not depend on the list entry,
        // which trimming may erase.
        addTouchCallback(
            button, [this, world] { onWorldClicked(world); }, audio::getButtonSound());
        if (Node* holder = button->getChildByName("WorldThumbnail")) {
            holder->removeAllChildren();
            std::string file;
            const std::string path = world.getThumbnailPath();
            // The picture is taken from storage first, then from the path itself. If neither has
            // it, or thumbnails are turned off, the file name stays empty and the hourglass is
            // shown instead.
            if (loadThumbnails && !path.empty() && fs::existsInStorage(path))
                file = fs::getStoragePath(path);
            else if (loadThumbnails && !path.empty() && fs::isFile(path))
                file = path;
            Sprite* picture = file.empty() ? nullptr : Sprite::create(file);
            if (picture != nullptr) {
                picture->setAnchorPoint(Vec2(0.5f, 0.5f));
                if (Texture2D* texture = picture->getTexture()) texture->setAliasTexParameters();
                // Pictures of any size fill the same frame.
                const Size frame = holder->getContentSize();
                const Size size = picture->getContentSize();
                // Scaled by the smaller ratio so the whole picture fits: 240 by 240 in a frame of
                // 120 by 90 gives min(0.5, 0.375) = 0.375, drawn as 90 by 90.
                if (frame.width > 0.0f && size.width > 0.0f && size.height > 0.0f)
                    picture->setScale(std::min(frame.width / size.width, frame.height / size.height));
                picture->setPosition(frame.width / 2.0f, frame.height / 2.0f);
                holder->addChild(picture);
            } else if (Node* waiting = createLoopingAnimation(kGallerySmallHourglass)) {
                // Stays until the cell is filled again, which onThumbnailReady() triggers when the
                // picture arrives.
                const Size frame = holder->getContentSize();
                waiting->setPosition(frame.width / 2.0f, frame.height / 2.0f);
                holder->addChild(waiting);
            }
        }
        if (auto* label = dynamic_cast<ui::Text*>(button->getChildByName("LabelName"))) {
            // Leaves the label's left margin free on both sides: a 200 wide button with the label
            // starting at 10 has room for 180. The label itself serves as the ruler, taking each
            // trial text to measure its width; the outer setString() then sets the final one.
            const float room = button->getContentSize().width - 2.0f * label->getBoundingBox().getMinX();
            label->setString(shortenTitle(world.getTitle(), [label, room](const std::string& text) {
                label->setString(text);
                return label->getContentSize().width < room;
            }));
        }
        if (Node* rate = button->getChildByName("Rate")) {
            if (auto* bar = dynamic_cast<ui::LoadingBar*>(rate->getChildByName("Rate")))
                bar->setPercent(std::clamp(world.rating, 0.0f, 5.0f) * 100.0f / 5.0f);
        }
    }
    if (Node* favourite = cell->getChildByName("ButtonFav")) favourite->setVisible(false);
    if (Node* badges = cell->getChildByName("Difficult")) {
        // All badges are hidden first because the cell may still show that of another world. Only
        // play-only worlds then get one.
        for (const char* badge : kGalleryBadges)
            if (Node* node = badges->getChildByName(badge)) node->setVisible(false);
        if (world.isPlayOnly()) {
            if (Node* node = badges->getChildByName(galleryBadgeOf(world.getDifficulty()))) node->setVisible(true);
        }
    }
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (Node* finished = cell->getChildByName("IconFinished"))
        finished->setVisible(profile != nullptr && profile->isUserLevelFinished(world));
}

// Empties a cell that no longer shows a world: picture, title, badges and finished mark. Removing
// the picture also lets go of its sprite while the cell waits to be reused.
void WorldsGallery::clearWorldCell(Node* cell, int32_t)
{
    if (cell == nullptr) return;
    if (Node* button = cell->getChildByName("ButtonWorld")) {
        if (Node* holder = button->getChildByName("WorldThumbnail")) holder->removeAllChildren();
        if (auto* label = dynamic_cast<ui::Text*>(button->getChildByName("LabelName"))) label->setString("");
    }
    if (Node* badges = cell->getChildByName("Difficult")) {
        for (const char* badge : kGalleryBadges)
            if (Node* node = badges->getChildByName(badge)) node->setVisible(false);
    }
    if (Node* finished = cell->getChildByName("IconFinished")) finished->setVisible(false);
}

// ---- messages and the hourglass --------------------------------------------------------------

void WorldsGallery::showWaitingIcon()
{
    if (!entered || waitingShown) return;
    // Set even if the host node is missing, because the flag does more than describe the picture:
    // onScrollEdge() uses it to allow one request at a time.
    waitingShown = true;
    Node* host = getControl("center/Empty");
    if (host == nullptr) return;
    if (Node* waiting = createLoopingAnimation(kGalleryBigHourglass)) {
        waiting->setName(kGalleryWaitIcon);
        host->addChild(waiting);
    }
    host->setVisible(true);
}

void WorldsGallery::hideWaitingIcon()
{
    if (Node* host = getControl("center/Empty")) {
        if (Node* waiting = host->getChildByName(kGalleryWaitIcon)) waiting->removeFromParent();
        // The host node is shared with the messages, so it stays visible while one of them is
        // shown.
        host->setVisible(messageShown);
    }
    if (grid != nullptr) {
        if (Node* waiting = grid->getChildByName(kGalleryWaitIcon)) waiting->removeFromParent();
    }
    waitingShown = false;
}

void WorldsGallery::showMessage(const std::string& name)
{
    // The first message wins: another one is ignored until hideMessage() runs. The grid is
    // required because its size is used below.
    if (messageShown || !entered || grid == nullptr) return;
    // Called while messageShown is still false, so it hides the host as well; the host is made
    // visible again once it has been emptied.
    hideWaitingIcon();
    messageShown = true;
    shownMessage = name;
    Node* host = getControl("center/Empty");
    if (host == nullptr) return;
    host->removeAllChildren();
    host->setVisible(true);
    if (Node* corner = getControl("bottom_left")) {
        // A fully transparent layer of the grid's size. It is given a name so that hideMessage()
        // can find and remove it.
        if (LayerColor* layer =
                LayerColor::create(Color4B(0, 0, 0, 0), grid->getContentSize().width, grid->getContentSize().height)) {
            layer->setScaleX(KRVASpectRatio::getScale());
            layer->setName(kGalleryColourLayer);
            corner->addChild(layer);
        }
    }
    const std::string layout = LAYOUT_NAME + "/" + name;
    Node* message = addCocosNode(host, layout, layout);
    if (message != nullptr && name == "LostConectionMessage") {
        OnlineManager* online = OnlineManager::getInstance();
        // During maintenance the same message gets another text. The label is looked for directly
        // in the message first and then inside its "Layer" child.
        if (online != nullptr && online->getState() == OnlineManager::Maintenance) {
            Node* label = message->getChildByName("LabelEmpty");
            if (label == nullptr) {
                if (Node* layer = message->getChildByName("Layer")) label = layer->getChildByName("LabelEmpty");
            }
            setText(label,
                    Localization::getInstance().get("OnlineGalleryScreen/LostConectionMessage/Layer.LabelEmptyB"));
        }
    }
    // The grid takes no touches while a message covers it; hideMessage() turns them on again.
    grid->setTouchEnabled(false);
}

void WorldsGallery::hideMessage()
{
    if (!messageShown) return;
    messageShown = false;
    shownMessage.clear();
    if (Node* host = getControl("center/Empty")) {
        host->removeAllChildren();
        // Removing all children has also removed a waiting hourglass, so its flag must be cleared
        // too. Left set, it would block both the next hourglass and the paging.
        waitingShown = false;
    }
    if (Node* corner = getControl("bottom_left")) {
        if (Node* layer = corner->getChildByName(kGalleryColourLayer)) layer->removeFromParent();
    }
    if (grid != nullptr) grid->setTouchEnabled(true);
}

void WorldsGallery::showNoFriendsMessage()
{
    // Tested here as well as in showMessage(): if another message were already shown, the button
    // below would not belong to this one.
    if (messageShown || !entered) return;
    showMessage("NoFriends");
    // The button is part of the message layout, so it can be bound only after showMessage() has
    // loaded it.
    addTouchCallbackByName(
        "center/Empty/Layer/ButtonAddFriends",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "AddFriendsPopup");
        },
        audio::getButtonSound());
}

// ---- opening worlds ------------------------------------------------------------------------

void WorldsGallery::onWorldClicked(const WorldModel& world)
{
    qz::tools::system::copyToClipboard(world.getId());
    // The world has to be in the static before create(), because the popup's setup() reads it from
    // there. The world's id has also been put on the clipboard.
    WorldDetailScreen::selectedWorld = world;
    if (BaseScene* scene = BaseScene::getCurrent()) {
        if (WorldDetailScreen* detail = WorldDetailScreen::create()) scene->getPopupStack().push(detail);
    }
}

// Shows a waiting popup and gets the world's map ready. Both ways end in WORLD_MAP_DOWNLOADED,
// which onEvent() answers by opening the world.
void WorldsGallery::loadWorld(const WorldModel& world)
{
    if (BaseScene* scene = BaseScene::getCurrent()) {
        if (WaitingScreen* waiting = WaitingScreen::create()) {
            waiting->setInfo(Localization::getInstance().get("WaitingMessages/loadingWorld"));
            scene->getPopupStack().push(waiting);
        }
    }
    // The player's own worlds are fetched again even when a map is stored, since the stored one
    // may be behind the service. Other worlds are fetched only if their map is missing.
    if (world.isOwnedByCurrentUser() || !fs::existsInStorage(world.getMapPath())) {
        downloadWorldMap(world);
        return;
    }
    // The map is here already: the world opens a moment later, on the main thread.
    static int delayedOpens = 0;
    const WorldModel copy = world;
    // Runs once after 0.2 seconds. The address of the counter is the scheduler target and its
    // rising value makes the key unique, so a second open does not collide with one still pending.
    // The lambda uses the global notifier and its own copy of the world, so it does not need this
    // popup to be alive.
    Director::getInstance()->getScheduler()->schedule(
        [copy](float) {
            qz::tools::GlobalNotifier::getInstance().postEvent(gallery_events::WORLD_MAP_DOWNLOADED,
                                                               qz::tools::Any(copy));
        },
        &delayedOpens, 0.0f, 0, 0.2f, false, "open" + std::to_string(++delayedOpens));
}

// The map's stored name is split at its last slash: "user/maps/a.bin" gives "user/maps" and
// "a.bin". A name without a slash, with nothing before or after it, or a world without a local
// path goes to the failure handling with a null request.
void WorldsGallery::downloadWorldMap(const WorldModel& world)
{
    const std::string& blob = world.getMapFile();
    const size_t slash = blob.rfind('/');
    const std::string target = world.getMapPath();
    if (slash == std::string::npos || slash == 0 || slash + 1 >= blob.size() || target.empty()) {
        qz::tools::log("[WorldsGallery::downloadWorldMap] the world \"%s\" names no stored map", world.getId().c_str());
        onWorldMapDownloaded(world, nullptr);
        return;
    }
    auto request = std::make_shared<qz::api::requests::files::GetFileFromUser>(blob.substr(0, slash),
                                                                               blob.substr(slash + 1), target);
    // Gives the download 30 seconds before it counts as failed.
    request->http.timeoutMs = 30000;
    request->setCallback(scope().guard([this, world](const qz::api::RequestPtr& done, const qz::api::Response&) {
        onWorldMapDownloaded(world, done);
    }));
    // The request is tracked by the popup's scope before it is queued, so there is no moment when
    // it runs without the scope knowing it.
    scope().track(request);
    qz::api::Api::getInstance()->enqueue(request);
}

// Finishes a download. A null request makes the cast give null, so a world without a usable map
// name takes the same path as a failed transfer.
void WorldsGallery::onWorldMapDownloaded(const WorldModel& world, const qz::api::RequestPtr& request)
{
    auto* download = dynamic_cast<qz::api::ApiRequest*>(request.get());
    if (download != nullptr && download->state.load() == qz::api::ApiRequest::OK) {
        // Kept beside the map, so a link or a later visit finds the world without the service.
        WorldModel stored = world;
        std::unique_ptr<qz::tools::JSONNode> meta(stored.serialize());
        // The id becomes a file name, so it is checked first. If the check or the serialization
        // fails, just the record is skipped; the world still opens.
        if (meta && qz::tools::strings::isSafeId(world.getId())) {
            fs::writeFileToStorage(qz::tools::JSONNode::toString(meta.get()),
                                   std::string(ONLINE_FOLDER) + "/" + world.getId() + ".meta");
        }
        notifier().postEvent(gallery_events::WORLD_MAP_DOWNLOADED, qz::tools::Any(world));
        return;
    }
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    // Closes the waiting popup that loadWorld() pushed, if it is on top. Retry then calls
    // loadWorld() again, which pushes a new one.
    if (dynamic_cast<WaitingScreen*>(scene->getPopupStack().getTop()) != nullptr) close();
    if (UploadFailedScreen* failed = UploadFailedScreen::create()) {
        failed->setOnRetry(scope().guard([this, world] { loadWorld(world); }));
        scene->getPopupStack().push(failed);
    }
}

// Takes the same event path as Play in the detail popup, so waiting, download and opening work
// alike. The download is counted here because that popup's onPlay(), which otherwise counts it, is
// not involved.
void WorldsGallery::openWorldFromLink(const WorldModel& world)
{
    notifier().postEvent(gallery_events::LOAD_AND_PLAY_WORLD, qz::tools::Any(world));
    if (OnlineManager* online = OnlineManager::getInstance()) online->incrementDownloads(world);
}

void WorldsGallery::onMyWorlds()
{
    setEnabled(false);
    close();
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (LoadWorld* list = LoadWorld::create(closeOnBack)) scene->getPopupStack().push(list);
}

// ---- search and filters --------------------------------------------------------------------

void WorldsGallery::restoreSearchControls()
{
    // Brings the controls in line with a search kept from an earlier visit: tags, text and sort. A
    // search by author is not kept; it goes back to the top list. A sort of 0 belongs to a text
    // search and lights no toggle.
    Gallery& gallery = Gallery::getInstance();
    refreshTagIcons();
    if (!gallery.search.term.empty()) {
        if (ui::TextField* field = searchField()) field->setString(gallery.search.term);
    }
    if (!gallery.search.author.empty()) {
        gallery.search.author.clear();
        gallery.search.sort = TOP;
        selectSortToggle(TOP);
    }
    if (gallery.search.sort != 0) selectSortToggle(gallery.search.sort);
}

// Starts a new search from a sort or category toggle. Sort and category are independent: choosing
// one leaves the other as it is. Text and author are cleared in both cases.
void WorldsGallery::onFilterToggled(int32_t eventType, int32_t filter)
{
    OnlineManager* online = OnlineManager::getInstance();
    if (online == nullptr || !online->isLoggedIn()) {
        // The toggle has already changed its look by itself, so when offline all of them are reset
        // and the connection message is shown.
        resetSortToggles();
        resetTagToggles();
        clearSearchField();
        onGalleryState(Gallery::CONNECTION_LOST);
        return;
    }
    if (qz::tools::Sound* click = audio::getButtonSound()) click->play();
    Gallery& gallery = Gallery::getInstance();
    gallery.search.author.clear();
    if (eventType != 0) return;
    clearSearchField();
    if (filter == NEW || filter == TOP || filter == POP) {
        // All sort toggles are cleared and the chosen one is selected again, so the boxes act as a
        // group with one choice.
        resetSortToggles();
        gallery.search.sort = filter;
        selectSortToggle(filter);
    } else {
        resetTagToggles();
        // The old tags go before the new one is added, so a category toggle leaves one tag in the
        // search. The filter number is turned into a category name and that into a tag number.
        gallery.search.tags.clear();
        const int32_t tag = WorldTag::fromName(GalleryCategory::getName(filter));
        gallery.addTag(tag);
        selectTagToggle(tag);
    }
    reload();
}

void WorldsGallery::onSearchFieldEvent(int32_t eventType)
{
    ui::TextField* field = searchField();
    if (field == nullptr) return;
    if (eventType == 0) {
        setEditingTextField(field);
        if (qz::tools::Sound* click = audio::getButtonSound()) click->play();
        // While this is set, onPageReceived() does not renew the focus list, so a page that
        // arrives cannot disturb the typing.
        textInputActive = true;
        field->setTextColor(Color4B(160, 220, 255, 255));
        return;
    }
    if (eventType != 1) return;
    textInputActive = false;
    field->setTextColor(Color4B::WHITE);
    const std::string text = field->getString();
    // An empty text leaves the current list and toggles as they are.
    if (!text.empty()) {
        resetSortToggles();
        resetTagToggles();
        Gallery& gallery = Gallery::getInstance();
        // The old search is saved before it is changed, so onClearSearch() can bring it back. Sort
        // 0 marks a search by text.
        gallery.pushSearch();
        gallery.search.sort = 0;
        gallery.search.term = text;
        resetList();
        moreAfter = moreBefore = lastRequestForward = true;
        gallery.requestPage(0, PAGE);
    }
    setEditingTextField(nullptr);
}

// Clears both the visible text and the term in the shared search; clearing just one would let them
// disagree at the next request.
void WorldsGallery::clearSearchField()
{
    if (ui::TextField* field = searchField()) field->setString("");
    Gallery::getInstance().search.term.clear();
}

// Goes back to the search before the last text or author search: with the newest list shown, a
// search for "castle" and then a clear give the newest list again. Without a history it falls back
// to the top list with no author or difficulty. If neither text nor author is set, nothing is
// requested.
void WorldsGallery::onClearSearch()
{
    Gallery& gallery = Gallery::getInstance();
    if (gallery.search.term.empty() && gallery.search.author.empty()) return;
    clearSearchField();
    if (gallery.history.empty()) {
        gallery.search.sort = TOP;
        gallery.search.difficulty = 0;
        gallery.search.author.clear();
        gallery.search.quest = false;
    } else {
        gallery.search = gallery.history.back();
        gallery.history.pop_back();
    }
    refreshTagIcons();
    selectSortToggle(gallery.search.sort);
    moreAfter = moreBefore = lastRequestForward = true;
    gallery.requestPage(0, PAGE);
    resetList();
}

void WorldsGallery::onTags()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (TagScreen* tags = TagScreen::create()) scene->getPopupStack().push(tags);
}

void WorldsGallery::refreshTagIcons()
{
    // Collects just the slots that exist, so icons fill them from the first without gaps. Unlike
    // in the detail popup, a tag whose icon cannot be made does not use up a slot.
    std::vector<Node*> slots;
    for (int i = 0; i < 3; ++i) {
        Node* slot = getControl("top/ButtonTags/ContainerTag/IconTag" + std::to_string(i));
        if (slot == nullptr) continue;
        slot->removeAllChildren();
        slots.push_back(slot);
    }
    size_t next = 0;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const int32_t tag : Gallery::getInstance().search.tags) {
        if (next >= slots.size()) break;
        const std::string icon = WorldTag::getIconPath(tag);
        if (icon.empty()) continue;
        if (frames->getSpriteFrameByName(icon) == nullptr) frames->addSpriteFramesWithFile(kGalleryTagSheet);
        if (frames->getSpriteFrameByName(icon) == nullptr) continue;
        if (Sprite* sprite = Sprite::createWithSpriteFrameName(icon)) slots[next++]->addChild(sprite);
    }
}

// Lights the toggle of a tag, given by tag number and not by filter number. Other toggles stay as
// they are, so callers reset them first; a tag without a toggle clears them all.
void WorldsGallery::selectTagToggle(int32_t tag)
{
    auto show = [this](const char* path) {
        if (Node* selected = getControl(std::string(path) + "/Selected")) selected->setVisible(true);
    };
    auto check = [this](const char* path) {
        if (auto* box = getControl<ui::CheckBox>(path)) box->setSelected(true);
    };
    switch (tag) {
    case 0:
        show("top/ToggleTagPixelart");
        break;
    case 3:
        check("top/ToggleTagGame");
        break;
    case 4:
        check("top/ToggleTagMusic");
        break;
    case 7:
        check("top/ToggleTagLaser");
        break;
    case 9:
        check("top/ToggleTagGB");
        break;
    case 10:
        check("top/ToggleTagRunner");
        break;
    case 12:
        show("top/ToggleTagClons");
        break;
    case 13:
        show("top/ToggleTagPacman");
        break;
    case 14:
        show("top/ToggleTagShrek");
        break;
    default:
        resetTagToggles();
        break;
    }
}

void WorldsGallery::resetTagToggles()
{
    // setSelected() changes the look without calling the box's listener, so a reset does not start
    // a new search.
    for (const char* path : kGalleryCategoryBoxes)
        if (auto* box = getControl<ui::CheckBox>(path)) box->setSelected(false);
    for (const char* path : kGalleryCategoryButtons)
        if (Node* selected = getControl(std::string(path) + "/Selected")) selected->setVisible(false);
}

void WorldsGallery::resetSortToggles()
{
    for (const char* path : {"top/ToggleTagNew", "top/ToggleTagTop", "top/ToggleTagPop"})
        if (auto* box = getControl<ui::CheckBox>(path)) box->setSelected(false);
}

// Checks one sort box without unchecking the others; that is the job of resetSortToggles(). Any
// other value, such as 0 for a text search, changes nothing.
void WorldsGallery::selectSortToggle(int32_t sort)
{
    const char* path = sort == POP   ? "top/ToggleTagPop"
                       : sort == TOP ? "top/ToggleTagTop"
                       : sort == NEW ? "top/ToggleTagNew"
                                     : nullptr;
    if (path == nullptr) return;
    if (auto* box = getControl<ui::CheckBox>(path)) box->setSelected(true);
}

// Lists the worlds of one author, newest first. Saving the current search first makes the clear
// button lead back to it.
void WorldsGallery::showAuthor(const std::string& name, const std::string& accountId)
{
    clearSearchField();
    // This text is just for display: the search term stays empty, and the request goes by the
    // account id set below, not by the name.
    if (ui::TextField* field = searchField()) field->setString("Author: " + name);
    for (int i = 0; i < 3; ++i)
        if (Node* slot = getControl("top/ButtonTags/ContainerTag/IconTag" + std::to_string(i)))
            slot->removeAllChildren();
    Gallery& gallery = Gallery::getInstance();
    gallery.pushSearch();
    resetSortToggles();
    resetTagToggles();
    gallery.search.sort = NEW;
    gallery.search.author = accountId;
    moreAfter = moreBefore = lastRequestForward = true;
    gallery.requestPage(0, PAGE);
    resetList();
}

// ---- the screen factory ----------------------------------------------------------------------

void registerOnlineScreens()
{
    auto add = [](const std::string& name, screens::Maker maker) {
        // Names that are already registered are kept, so calling this function again is harmless
        // and a screen registered earlier is not replaced.
        if (!screens::isRegistered(name)) screens::registerScreen(name, std::move(maker));
    };
    add("WorldsGallery", [](const qz::tools::Any& argument) -> BasePopup* {
        // The argument may be a mode number or a world. Without a number the mode is 1; with a
        // world the gallery is created as usual and then starts to load that world.
        int32_t mode = 1;
        if (const int32_t* number = argument.getIf<int32_t>()) mode = *number;
        if (const int* number = argument.getIf<int>()) mode = *number;
        WorldsGallery* gallery = WorldsGallery::create(mode);
        if (gallery == nullptr) return nullptr;
        if (const WorldModel* world = argument.getIf<WorldModel>()) gallery->openWorldFromLink(*world);
        return gallery;
    });
    // The detail popups show the world their opener passes (the one chosen before otherwise).
    add("WorldDetailScreen", [](const qz::tools::Any& argument) -> BasePopup* {
        // Stored before create(), because setup() reads it. Without a world in the argument the
        // popup shows the one chosen last.
        if (const WorldModel* world = argument.getIf<WorldModel>()) WorldDetailScreen::selectedWorld = *world;
        return WorldDetailScreen::create();
    });
    add("WorldDetailQuestScreen", [](const qz::tools::Any& argument) -> BasePopup* {
        if (const WorldModel* world = argument.getIf<WorldModel>()) WorldDetailQuestScreen::selectedWorld = *world;
        return WorldDetailQuestScreen::create();
    });
    add("RateScreen", [](const qz::tools::Any&) -> BasePopup* { return RateScreen::create(); });
    add("TagScreen", [](const qz::tools::Any&) -> BasePopup* { return TagScreen::create(); });
}
