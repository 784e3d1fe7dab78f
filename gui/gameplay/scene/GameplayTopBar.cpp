// The top bar of the gameplay scene: the layout variant for the mode and world, its bindings,
// the highlight of the active tool and mode, the buttons' lock states, the currencies and the
// author box of play worlds.
#include "platform/steam/steam_api.h"

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/Audio.h"
#include "gui/InterfaceSounds.h"
#include "gui/LayoutTree.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/gameplay/popups/ToolScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/widgets/ElementIcon.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "render/KRVASpectRatio.h"
#include "store/CurrencyEffects.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "desktop/FileUtils.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "ui/UIButton.h"
#include "ui/UIText.h"

namespace {

const char* const kBar = "top/TopBar/";
const char* const kCommonGraphics = "GameResources/Graphics/Common/";
// The entries are node names in the loaded layout, so a spelling such as "Reemplace" must match it
// exactly. highlightTopBarButtons walks either this list or the next one and touches no other
// button; a new button needs an entry here to gain or lose its mark.
const char* const kPixelArtButtons[] = {"Element", "Brush",   "Pencil",   "Bucket", "Reemplace", "Pick",
                                        "Eraser",  "Options", "Missions", "Shop",   "Capture",   "World"};
const char* const kStandardButtons[] = {"Element", "Tool", "Eraser", "Options", "Missions", "Shop", "Capture", "World"};
// These are names for GameMode::isUnlocked, not nodes of the bar. One unlocked entry is enough to
// enable the shared Tool button.
const char* const kToolLocks[] = {"Brush", "Line", "Bucket", "Pickaxe", "Replace"};

std::string bar(const std::string& name)
{
    return kBar + name;
}

// The flag exists and is false.
bool profileFlagSetFalse(const std::string& name)
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // A missing profile and a flag that was never stored both give false. The has() test is needed
    // because getBool with its default could not tell an absent flag from one stored as false.
    return profile != nullptr && profile->getFlags().has(name) && !profile->getFlags().getBool(name, false);
}

bool renderBehindTopBar()
{
    const qz::tools::JSONNode* value = ConfigManager::get("ui/render-behind-top-bar-pc");
    // An absent setting counts as off.
    return value != nullptr && value->as_double() != 0.0;
}

bool anyToolUnlocked(const GameMode& mode)
{
    for (const char* name : kToolLocks) {
        if (mode.isUnlocked(name)) return true;
    }
    return false;
}

void postGameEvent(const std::string& name)
{
    StoryManager::getInstance().postGameEvent(StringHash(name));
}

void clearFocusSelection()
{
    GameplayHost::get().clearFocusSelection();
}

cocos2d::Sprite* aliasedSprite(const std::string& file)
{
    // Aliased (nearest) filtering keeps the icon's pixels sharp when it is scaled. The parameter
    // belongs to the texture, not the sprite, so other sprites sharing the cached texture get it
    // too. The result is null when the file can't be loaded.
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(file);
    if (sprite != nullptr && sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    return sprite;
}

// "ToolBrushIcon.png" -> "ToolBrushIconDisabled.png".
std::string disabledIcon(const std::string& file)
{
    // The size check keeps size() - 4 from wrapping around on names shorter than four characters;
    // those get the suffix added to the whole name. The four characters dropped are taken to be
    // the extension.
    return file.size() >= 4 ? file.substr(0, file.size() - 4) + "Disabled.png" : file + "Disabled.png";
}

} // namespace

// ---------------------------------------------------------------- building

void Gameplay::loadTopBarVariant()
{
    // The file name is made in two steps: the mode and the play-only flag choose the base, then
    // the aspect number is appended. A puzzle at ratio 169 loads "TopBars/TopBarPlayOnly169".
    // Without a mode or a "top" node nothing is loaded.
    GameMode* mode = GameMode::getCurrent();
    cocos2d::Node* top = getControl("top");
    if (mode == nullptr || top == nullptr) return;
    const GameBoard* board = mode->getBoard();
    const bool playOnly = board != nullptr && board->getWorldModel().isPlayOnly();
    const int32_t id = mode->getModeId();
    std::string base;
    std::string prefix;
    if (id == GameMode::STORY) {
        base = playOnly ? "TopBars/TopBarCampaignPlayOnly" : "TopBars/TopBarCampaign";
        prefix = base;
    } else if (id == GameMode::PLATFORMER || id == GameMode::PUZZLE) {
        base = "TopBars/TopBarPlayOnly";
        prefix = base;
    } else {
        base = "TopBars/TopBar";
        prefix = base;
    }
    std::string file;
    // Pixel art has a single layout for every aspect ratio. Story, platformer and puzzle keep
    // their own bar even when the campaign type is pixel art.
    if (id != GameMode::STORY && id != GameMode::PLATFORMER && id != GameMode::PUZZLE &&
        mode->getCampaignType() == GameMode::CAMPAIGN_PIXELART) {
        file = "TopBars/TopBarPixelart169";
    } else {
        const int32_t aspect = KRVASpectRatio().calculateRatio();
        // Any other ratio leaves the name empty, and the method then returns with nothing added to
        // "top".
        if (aspect == 32 || aspect == 43 || aspect == 169) file = base + std::to_string(aspect);
    }
    if (file.empty()) return;
    cocos2d::Node* loaded = cocos2d::CSLoader::createNode("GameResources/GUI/" + file + ".csb");
    if (loaded == nullptr) {
        qz::tools::log("[Gameplay::buildTopBar] could not load '%s'", file.c_str());
        return;
    }
    top->addChild(loaded);
    // The prefix carries no aspect number, so the ratio variants of one bar are localized under
    // the same prefix. Pixel art uses the plain "TopBars/TopBar/" as well.
    layouttree::localize(prefix + "/", top);
}

void Gameplay::buildTopBar()
{
    topBarBuilt = true;
    setAllEnabledStates();

    // Everything of "top" goes but the countdown stopwatch; the old bar's bindings go with it.
    if (cocos2d::Node* top = getControl("top")) {
        cocos2d::Node* kept = top->getChildByName("CountdownStopwatch");
        // Removing the children drops the parent's reference, which could destroy the stopwatch.
        // This extra reference carries it across; the release after addChild gives it back once
        // "top" holds the node again.
        CC_SAFE_RETAIN(kept);
        // Each bound widget is followed up to its ancestor directly under "top". Null means that
        // the widget lives elsewhere, so its binding stays, as do those inside the stopwatch. This
        // has to run before the children are removed, because the climb needs the nodes and their
        // parent links intact.
        for (auto it = widgetCallbacks.begin(); it != widgetCallbacks.end();) {
            cocos2d::Node* node = it->first;
            while (node != nullptr && node->getParent() != top) node = node->getParent();
            it = (node != nullptr && node != kept) ? widgetCallbacks.erase(it) : std::next(it);
        }
        top->removeAllChildrenWithCleanup(true);
        if (kept != nullptr) {
            top->addChild(kept);
            kept->release();
        }
    }
    // The pointer led into the bar just removed. undo and resetUndoIcon skip a null pointer, and
    // the button is looked up again further down, except in platformer mode.
    undoButton = nullptr;

    loadTopBarVariant();

    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) return;
    const GameBoard* board = mode->getBoard();
    const bool playOnly = board != nullptr && board->getWorldModel().isPlayOnly();
    const int32_t id = mode->getModeId();
    const bool pixelArt = mode->getCampaignType() == GameMode::CAMPAIGN_PIXELART;
    const bool behind = renderBehindTopBar();

    // While the flag is stored as false, the Options button wears the world icon, to go with its
    // action below, which opens the world menu instead of the settings.
    if (id == GameMode::STORY && !playOnly && profileFlagSetFalse("FTUE_MAIN_MENU_CREATE_DONE")) {
        setChildVisible(bar("Options/IconOptions"), false);
        setChildVisible(bar("Options/IconWorld"), true);
    }
    if (behind) {
        setChildVisible(bar("CornerL"), false);
        setChildVisible(bar("CornerR"), false);
    }
    dumpControls();
    if (auto* label = dynamic_cast<cocos2d::ui::Text*>(findControl(bar("Level/Labellevel"))))
        label->setString(Localization::getInstance().get("top/TopBar.Level.Labellevel"));

    // Pixel art is tested first and gets its tools whatever the play-only flag says. For the other
    // bars, platformer mode and play-only worlds skip the editing buttons.
    if (pixelArt) {
        bindEditingButtons(true);
    } else if (id != GameMode::PLATFORMER && !playOnly) {
        bindEditingButtons(false);
        if (behind) setChildVisible(bar("Middle"), false);
    }

    // This stays true except in a play-only story world, where the Options button is given no
    // action.
    bool toOptions = true;
    if (id == GameMode::STORY) {
        bindButton(
            bar("Missions"), [this] { openMissions(); }, toolTabSound);
        bindButton(
            bar("Reload"), [this] { onReloadButton(); }, toolTabSound);
        bound.storyButtons = true;
        toOptions = !playOnly;
    } else {
        if (id != GameMode::PLATFORMER && !playOnly) {
            bindButton(
                bar("Pause"), [this] { togglePause(); }, toolTabSound);
            // A freshly loaded layout doesn't know the mode's state: a bar rebuilt during a pause
            // would otherwise show the wrong icon.
            refreshPauseIcons();
            bound.pause = true;
        }
        bindButton(
            bar("World"), [this] { openWorldMenu(); }, toolTabSound);
        if (!pixelArt)
            bindButton(
                bar("Capture"), [this] { openCommunityOverlay(); }, toolTabSound);
    }
    if (toOptions) {
        if (profileFlag("FTUE_MAIN_MENU_CREATE_DONE")) {
            bound.configuration = true;
            bindButton(
                bar("Options"), [this] { openConfigScreen(); }, toolTabSound);
        } else {
            bindButton(
                bar("Options"), [this] { openWorldMenu(); }, toolTabSound);
        }
    }

    if (auto* level = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar("Level"))))
        levelButton.setButton(level, "LabellevelValue");
    if (profileFlag("FLAG_FTUE_MAIN_MENU_WORLD_DONE")) {
        bindButton(
            bar("Shop"), [this] { onShopButton(); }, audio::getButtonSound());
        bindButton(
            bar("Level"), [this] { openScreen("MissionTrackerPopup", false); }, audio::getButtonSound());
    } else {
        // Until the flag is set, both buttons stay in the layout but have no touch action.
        for (const char* name : {"Shop", "Level"}) {
            if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar(name)))) {
                removeTouchCallback(widget);
            }
        }
    }
    bindButton(
        bar("Exit"), [this] { onExitButton(); }, audio::getCloseSound());
    // bindButton accepts only a ui::Button. This control is looked up as a plain Widget and bound
    // directly, so it works for other widget types too.
    if (auto* controls = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar("ButtonControls"))))
        addTouchCallback(
            controls, [this] { openControllersHelp(); }, audio::getCloseSound());

    // The author box is filled for platformer and puzzle modes and for play-only story worlds. An
    // editable story world leaves it alone.
    bool authorBox = id == GameMode::PLATFORMER;
    if (id != GameMode::PLATFORMER) {
        GameBoardTool* tool = mode->getTool();
        if (!playOnly && tool != nullptr) {
            replaceChildren(findControl(bar("Element/Icon")), ElementIcon::create(tool->getElement()));
        }
        // Pixel art has a button for each tool kind in place of the one Tool button, so this icon
        // and these starting marks don't apply to it.
        if (!pixelArt && tool != nullptr) {
            replaceChildren(findControl(bar("Tool/Icon")), aliasedSprite(kCommonGraphics + tool->getIconFile()));
            highlightTopBarButtons("Tool", "Element");
        }
        undoButton = findControl(bar("Undo"));
        authorBox = id == GameMode::PUZZLE || (id == GameMode::STORY && playOnly);
    }
    if (authorBox) fillAuthorBox();

    refreshCurrencyLabels();
    refreshFocusList();
}

void Gameplay::bindEditingButtons(bool pixelArt)
{
    bindButton(
        bar("Element"), [this] { openElementMenu(); }, toolTabSound);
    if (pixelArt) {
        // The lambda copies kind, so each button keeps its own number after the loop has moved on.
        // The loop in the brush sizes below does the same with i.
        for (int32_t kind = 0; kind < TOOL_KINDS; ++kind) {
            bindButton(
                bar(pixelArtButton(kind)), [this, kind] { onToolButton(kind); }, toolTabSound);
        }
        // The size panel starts closed; selectTool opens it when the active tool is pressed again.
        setChildVisible(bar("BrushSizes"), false);
        // The nodes count from 0 and the sizes from 1: Brush0 sets size 1 and Brush8 sets size 9.
        for (int32_t i = 0; i < 9; ++i) {
            bindButton(
                qz::tools::strings::Formatter(bar("BrushSizes/Brush#1")).format(i),
                [this, i] { onBrushSizeButton(i + 1); }, audio::getButtonSound());
        }
    } else {
        bindButton(
            bar("Tool"), [this] { openToolMenu(); }, toolTabSound);
    }
    bindButton(
        bar("Eraser"), [this] { selectEraser(); }, toolTabSound);
    bindButton(
        bar("Undo"), [this] { undo(); }, toolTabSound);
    // The actions test these flags themselves, because a call need not come from a touch on the
    // button. Wiring a button without setting its flag would leave it dead.
    bound.elementMenu = true;
    bound.toolButtons = true;
    bound.eraser = true;
    bound.undo = true;
}

void Gameplay::fillAuthorBox()
{
    if (renderBehindTopBar()) setChildVisible(bar("User"), false);
    GameMode* mode = GameMode::getCurrent();
    // A default world model stands in when there is no mode or board, so both labels are still
    // written and don't keep the layout's sample text.
    const WorldModel world =
        mode != nullptr && mode->getBoard() != nullptr ? mode->getBoard()->getWorldModel() : WorldModel();
    if (auto* title = dynamic_cast<cocos2d::ui::Text*>(findControl(bar("User/LabelWorld"))))
        title->setString(world.getTitle());
    if (auto* author = dynamic_cast<cocos2d::ui::Text*>(findControl(bar("User/LabelUser"))))
        author->setString(world.getAuthorName());
    for (const char* name : {"IconPix", "IconAnon", "IconGC"}) {
        setChildVisible(bar("User/Container/Icon/") + name, false);
    }
    if (profileFlag("FTUE_MAIN_MENU_PLAY_DONE")) {
        // The public profile is asked of the social service, which does not answer on this
        // platform: the waiting mark stays.
        showUserIconLoading();
    } else {
        setUserIcon("zGuiAtlas/IconUserOmbrix.png");
    }
}

void Gameplay::bindButton(const std::string& path, std::function<void()> action, qz::tools::Sound* sound)
{
    // A control that is absent or is not a Button is passed over without an error. That lets
    // buildTopBar name buttons which only some of the layout variants contain.
    auto* button = dynamic_cast<cocos2d::ui::Button*>(getControl(path));
    if (button != nullptr) addTouchCallback(button, std::move(action), sound);
}

std::string Gameplay::pixelArtButton(int32_t kind)
{
    // The index is the tool kind, so the order must follow the kind numbers and TOOL_KINDS must
    // not exceed the entries here. A kind out of range gives "", which matches no button in the
    // highlight lists.
    static const char* const buttons[] = {"Brush", "Pencil", "Bucket", "Reemplace", "Pick"};
    return kind >= 0 && kind < TOOL_KINDS ? buttons[kind] : "";
}

// ---------------------------------------------------------------- highlight

void Gameplay::highlightTopBarButtons(const std::string& first, const std::string& second)
{
    const bool pixelArt = isPixelArt();
    GameMode* mode = GameMode::getCurrent();
    // The listed buttons that match neither name lose their mark, so the earlier highlight needs
    // no separate clearing. Passing "Options" and "" leaves Options as the only one marked.
    auto apply = [&](const char* name) {
        // With no tool unlocked the Tool mark is left as it is: refreshLockStates hides it when
        // the button locks, and a highlight must not bring it back.
        if (!pixelArt && std::string(name) == "Tool" && mode != nullptr && !anyToolUnlocked(*mode)) return;
        if (cocos2d::Node* mark = findControl(bar(name) + "/Selected"))
            mark->setVisible(name == first || name == second);
    };
    if (pixelArt) {
        for (const char* name : kPixelArtButtons) apply(name);
    } else {
        for (const char* name : kStandardButtons) apply(name);
    }
}

// ---------------------------------------------------------------- button actions

void Gameplay::openElementMenu()
{
    if (!bound.elementMenu) return;
    GameMode* mode = GameMode::getCurrent();
    GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
    // While erasing, the press only returns to drawing: the marks go back to the tool and the
    // element, and the element screen waits for the next press.
    if (tool != nullptr && tool->isEraseMode()) {
        tool->setEraseMode(false);
        if (isPixelArt()) {
            if (tool->getKind() >= 0 && tool->getKind() < TOOL_KINDS)
                highlightTopBarButtons(pixelArtButton(tool->getKind()), "Element");
        } else {
            highlightTopBarButtons("Tool", "Element");
        }
        return;
    }
    // With the screen already on top, the press acts as a close button, and it empties the whole
    // popup stack rather than this screen alone.
    if (isTopPopup("ElementScreen")) {
        popupStack.closeAll();
        return;
    }
    highlightTopBarButtons("Element", "");
    postGameEvent(screen_events::game::ELEMENT_MENU_SELECTED);
    openScreen("ElementScreen", true);
}

void Gameplay::selectEraser()
{
    // Two conditions are needed: the current wiring allows the action, and the mode has unlocked
    // the eraser, as refreshEraserButton last recorded it.
    if (!bound.eraser || !enabledStates.eraser) return;
    GameMode* mode = GameMode::getCurrent();
    GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
    if (tool != nullptr) tool->setEraseMode(true);
    if (isPixelArt()) {
        // Erasing is a state of the current tool and not a tool kind, so the tool's own button
        // stays marked beside the eraser. An unknown kind leaves the marks unchanged.
        if (tool != nullptr && tool->getKind() >= 0 && tool->getKind() < TOOL_KINDS)
            highlightTopBarButtons(pixelArtButton(tool->getKind()), "Eraser");
    } else {
        highlightTopBarButtons("Eraser", "Tool");
    }
    popupStack.closeAll();
    postGameEvent(screen_events::game::selected("Eraser"));
    clearFocusSelection();
}

void Gameplay::openToolMenu()
{
    if (!bound.toolButtons) return;
    if (dynamic_cast<ToolScreen*>(popupStack.getTop()) != nullptr) {
        popupStack.closeAll();
        return;
    }
    // The screen is created before the stack is emptied. If creation fails, the old popups still
    // close and nothing opens in their place.
    ToolScreen* screen = ToolScreen::create();
    postGameEvent(screen_events::game::TOOL_MENU_SELECTED);
    popupStack.closeAll();
    if (screen != nullptr) popupStack.push(screen);
}

void Gameplay::onToolButton(int32_t kind)
{
    if (!bound.toolButtons) return;
    // With a popup open, the press only closes it. The tool and the marks change on the next
    // press.
    if (!popupStack.empty()) {
        popupStack.closeAll();
        return;
    }
    highlightTopBarButtons(pixelArtButton(kind), "Element");
    selectTool(kind);
}

void Gameplay::selectTool(int32_t kind)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) return;
    GameBoardTool* tool = mode->getTool();
    // Pressing the active tool again toggles the size panel instead of choosing the tool. Bucket
    // and Replace never take this path, and neither does a press while erasing, which goes on to
    // setTool.
    if (tool != nullptr && kind == tool->getKind() && kind != GameBoardTool::Bucket && kind != GameBoardTool::Replace &&
        !tool->isEraseMode()) {
        for (int32_t i = 0; i < 9; ++i) {
            setChildVisible(qz::tools::strings::Formatter(bar("BrushSizes/Brush#1/BrushSize#1")).format(i), false);
        }
        // Sizes start at 1 and marks at 0, so size 3 shows mark 2. The nine marks were hidden just
        // before, which leaves this one as the only mark.
        const int32_t mark = static_cast<int32_t>(tool->getBrushSize()) - 1;
        setChildVisible(qz::tools::strings::Formatter(bar("BrushSizes/Brush#1/BrushSize#1")).format(mark), true);
        if (cocos2d::Node* panel = findControl(bar("BrushSizes"))) {
            panel->setVisible(!panel->isVisible());
            // The focus highlight may rest on a size button that has just been hidden, so it is
            // cleared when the panel closes but not when it opens.
            if (!panel->isVisible()) clearFocusSelection();
        }
        return;
    }
    // The brush size carries over from the old tool to the new one; 2 is used when there is no
    // tool to take it from.
    const int32_t size = tool != nullptr ? static_cast<int32_t>(tool->getBrushSize()) : 2;
    mode->setTool(kind, size);
    // The range check comes before the name lookup; a kind outside the range posts the event with
    // an empty name.
    postGameEvent(screen_events::game::selected(kind >= 0 && kind < TOOL_KINDS ? GameBoardTool::getKindName(kind)
                                                                               : std::string()));
    clearFocusSelection();
}

void Gameplay::onBrushSizeButton(int32_t size)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr && mode->getTool() != nullptr) mode->getTool()->setBrushSize(static_cast<uint32_t>(size));
    // The panel closes after every choice, even when there was no tool to take the size.
    setChildVisible(bar("BrushSizes"), false);
    postGameEvent(qz::tools::strings::Formatter(screen_events::game::BRUSH_SELECTED).format(size));
}

void Gameplay::undo()
{
    if (!bound.undo) return;
    popupStack.closeAll();
    qz::tools::GlobalNotifier::getInstance().postEvent(GameMode::UNDO_REDO_EVENT);
    // One event serves both undo and redo, so each press mirrors the button's sprites to show that
    // the direction has changed. Two presses bring the icon back to its first state.
    if (undoButton != nullptr) {
        for (cocos2d::Node* child : undoButton->getChildren()) {
            if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child)) sprite->setFlippedX(!sprite->isFlippedX());
        }
    }
    clearFocusSelection();
}

void Gameplay::resetUndoIcon()
{
    if (undoButton == nullptr) return;
    // The flip is set to false, not toggled, so the icon ends up right from either state.
    for (cocos2d::Node* child : undoButton->getChildren()) {
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child)) sprite->setFlippedX(false);
    }
}

void Gameplay::togglePause()
{
    if (!bound.pause) return;
    popupStack.closeAll();
    if (GameMode* mode = GameMode::getCurrent()) {
        if (mode->isPaused()) {
            mode->resume();
        } else {
            mode->pause();
        }
    }
    // The icons are read back from the mode after the change, so they follow its real state and
    // not an assumed one.
    refreshPauseIcons();
    clearFocusSelection();
}

void Gameplay::refreshPauseIcons()
{
    if (findControl(bar("Pause")) == nullptr) return;
    const GameMode* mode = GameMode::getCurrent();
    const bool paused = mode != nullptr && mode->isPaused();
    setChildVisible(bar("Pause/IconPause"), !paused);
    setChildVisible(bar("Pause/IconPlay"), paused);
}

void Gameplay::openConfigScreen()
{
    if (!bound.configuration) return;
    if (isTopPopup("ConfigScreen")) {
        popupStack.closeAll();
        return;
    }
    highlightTopBarButtons("Options", "");
    openScreen("ConfigScreen", true);
    postGameEvent(screen_events::game::CONFIG_MENU_SELECTED);
}

void Gameplay::openWorldMenu()
{
    // All three names are tested because the screen opened below depends on the world's owner and
    // on which screens are registered.
    if (isTopPopup("InfoScreen") || isTopPopup("InfoScreenOnline") || isTopPopup("WorldNameScreen")) {
        popupStack.closeAll();
        return;
    }
    GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // A world with an empty account id counts as the player's own, whatever the ownership test
    // would say.
    const bool othersWorld = board != nullptr && !board->getWorldModel().getAccountId().empty() &&
                             !board->getWorldModel().isOwnedByCurrentUser();
    highlightTopBarButtons("World", "");
    popupStack.closeAll();
    // If the online screen isn't registered, another player's world falls through to the tests
    // below and opens the same screen as an own world. With none of them registered, "InfoScreen"
    // is still the one requested.
    if (othersWorld && screens::isRegistered("InfoScreenOnline")) {
        openScreen("InfoScreenOnline", false);
    } else if (!screens::isRegistered("InfoScreen") && screens::isRegistered("WorldNameScreen")) {
        // Without the world's information screen the world is still saved: under a name.
        openScreen("WorldNameScreen", false);
    } else {
        openScreen("InfoScreen", false);
    }
}

void Gameplay::openMissions()
{
    if (!bound.storyButtons) return;
    // Over the arcade screen the mission list only covers it: closing the arcade screen would
    // end the player's control, and a story level hands its hero over only once.
    if (isTopPopup("MissionScreen")) {
        // Only the mission list closes here, where the other menus call closeAll, so a popup
        // beneath it survives.
        popupStack.getTop()->close();
        return;
    }
    highlightTopBarButtons("Missions", "");
    openScreen("MissionScreen", !isTopPopup("ArcadeScreen"));
}

void Gameplay::onReloadButton()
{
    if (!bound.storyButtons) return;
    // The score saved at the level's start comes back with the profile's score keeping.
    openScreen("ReloadScreen", false);
}

void Gameplay::openCommunityOverlay()
{
    // SteamFriends() returns null while the Steam API is not initialised; the press then does
    // nothing.
    if (ISteamFriends* friends = SteamFriends()) friends->ActivateGameOverlay("OfficialGameGroup");
}

void Gameplay::onShopButton()
{
    openScreen("ShopScreen", true);
}

void Gameplay::openControllersHelp()
{
    popupStack.closeAll();
    openScreen("ControllersScreen", false);
}

bool Gameplay::isBrushSizePanelOpen()
{
    if (!isPixelArt()) return false;
    const cocos2d::Node* panel = findControl(bar("BrushSizes"));
    return panel != nullptr && panel->isVisible();
}

void Gameplay::hideBrushSizePanel()
{
    if (isPixelArt()) setChildVisible(bar("BrushSizes"), false);
}

// ---------------------------------------------------------------- lock states

void Gameplay::refreshEraserButton()
{
    const GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) return;
    const bool enabled = mode->isUnlocked("Eraser");
    // enabledStates remembers what the bar was last told to show, and the nodes are touched only
    // on a difference. Code that replaces the nodes must bring the remembered state into step with
    // them, or the next change can go unnoticed.
    if (enabled == enabledStates.eraser) return;
    enabledStates.eraser = enabled;
    if (auto* eraser = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar("Eraser")))) eraser->setEnabled(enabled);
    setChildVisible(bar("Eraser/IconEraser"), enabled);
    setChildVisible(bar("Eraser/Disabled"), !enabled);
}

void Gameplay::refreshLockStates()
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) return;

    const bool tools = anyToolUnlocked(*mode);
    if (tools != enabledStates.toolMenu) {
        enabledStates.toolMenu = tools;
        if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar("Tool")))) button->setEnabled(tools);
        if (const GameBoardTool* tool = mode->getTool()) {
            const std::string file = tools ? tool->getIconFile() : disabledIcon(tool->getIconFile());
            replaceChildren(findControl(bar("Tool/Icon")), aliasedSprite(kCommonGraphics + file));
        }
        setChildVisible(bar("Tool/Selected"), tools);
    }

    // Being unlocked is not enough: without a backup board there is nothing to go back to, and the
    // button stays disabled.
    const bool undoEnabled = mode->getBackupBoard() != nullptr && mode->isUnlocked("Undo");
    // Before the first bar is built, only undo becoming available is recorded; its loss is passed
    // over until topBarBuilt is set.
    if (undoEnabled != enabledStates.undo && (undoEnabled || topBarBuilt)) {
        enabledStates.undo = undoEnabled;
        if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar("Undo"))))
            button->setEnabled(undoEnabled);
        const bool pixelArt = isPixelArt();
        // The pixel-art layout uses other node names for the same two icons.
        setChildVisible(bar(pixelArt ? "Undo/Icon" : "Undo/IconUndo"), undoEnabled);
        setChildVisible(bar(pixelArt ? "Undo/IconDisabled" : "Undo/Disabled"), !undoEnabled);
    }

    // From here on only CREATE mode is handled; in other modes the states of Pause, Options,
    // Capture and World are not changed here.
    if (mode->getModeId() != GameMode::CREATE) return;
    const bool pause = mode->isUnlocked("Pause");
    if (pause != enabledStates.pause) {
        enabledStates.pause = pause;
        if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar("Pause")))) button->setEnabled(pause);
        setChildVisible(bar("Pause/Disabled"), !pause);
        // Unlocking has to choose between two icons: a button unlocked while the mode is paused
        // shows the play icon.
        if (pause) {
            setChildVisible(bar("Pause/IconPlay"), mode->isPaused());
            setChildVisible(bar("Pause/IconPause"), !mode->isPaused());
        } else {
            setChildVisible(bar("Pause/IconPause"), false);
        }
    }
    // Each name is paired with a pointer to its field in ButtonStates, so one loop serves the
    // three buttons. The name does triple duty as unlock name, node and icon suffix: "World" leads
    // to "World/IconWorld" and "World/Disabled".
    struct Menu {
        const char* name;
        bool ButtonStates::*state;
    };
    for (const Menu& menu : {Menu{"Options", &ButtonStates::options}, Menu{"Capture", &ButtonStates::capture},
                             Menu{"World", &ButtonStates::world}}) {
        const bool enabled = mode->isUnlocked(menu.name);
        if (enabled == enabledStates.*menu.state) continue;
        enabledStates.*menu.state = enabled;
        if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(findControl(bar(menu.name)))) button->setEnabled(enabled);
        setChildVisible(bar(menu.name) + "/Icon" + menu.name, enabled);
        setChildVisible(bar(menu.name) + "/Disabled", !enabled);
    }
}

// ---------------------------------------------------------------- currencies, author

void Gameplay::refreshCurrencyLabels()
{
    const bool pixelArt = isPixelArt();
    auto* mana = dynamic_cast<cocos2d::ui::Text*>(findControl(bar("Shop/ContainerMana/LabelManaCount")));
    // The karma label is left null for pixel art, and the steps below skip a null label.
    auto* karma =
        pixelArt ? nullptr : dynamic_cast<cocos2d::ui::Text*>(findControl(bar("Shop/ContainerKarma/LabelKarmaCount")));
    if (mana != nullptr) mana->setString(std::to_string(CurrencyEffects::getDisplayedMana()));
    if (karma != nullptr) karma->setString(std::to_string(CurrencyEffects::getDisplayedKarma()));
    // The plain numbers are already set at this point, so the labels are right with the animation
    // switched off too.
    if (!CurrencyEffects::isCounterAnimationEnabled()) return;
    for (auto [label, isKarma] : {std::pair{mana, false}, std::pair{karma, true}}) {
        if (label == nullptr) continue;
        // An earlier counter still running would go on writing to the same label, so it is stopped
        // first. If no new action is created, the number set above stays.
        label->stopAllActions();
        if (cocos2d::Action* counter = CurrencyEffects::createCounterAction(isKarma)) label->runAction(counter);
    }
}

void Gameplay::setUserIcon(const std::string& imagePath)
{
    cocos2d::Node* holder = findControl(bar("User/Container/Icon"));
    if (holder == nullptr) return;
    holder->removeAllChildrenWithCleanup(true);
    // The placeholder is both the fallback and the measure for the picture's size. When the
    // picture is used, the placeholder is never added to a parent and goes with the autorelease
    // pool. If no placeholder can be made, the holder stays empty.
    cocos2d::Sprite* placeholder = cocos2d::Sprite::createWithSpriteFrameName(
        authorAnonymous ? "zGuiAtlas/IconUserAnonimo.png" : "zGuiAtlas/IconUserOmbrix.png");
    cocos2d::Sprite* picture = nullptr;
    if (!imagePath.empty()) {
        // The path is tried as a file first and then as the name of a loaded sprite frame. The
        // frame is looked up beforehand because createWithSpriteFrameName asserts on an unknown
        // name in debug builds.
        if (cocos2d::FileUtils::getInstance()->isFileExist(imagePath)) picture = cocos2d::Sprite::create(imagePath);
        if (picture == nullptr && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(imagePath) != nullptr)
            picture = cocos2d::Sprite::createWithSpriteFrameName(imagePath);
    }
    if (picture != nullptr && placeholder != nullptr) {
        const cocos2d::Size have = picture->getContentSize();
        const cocos2d::Size want = placeholder->getContentSize();
        // The smaller ratio fits the whole picture without distorting it: 128x64 in a 32x32
        // placeholder gives min(0.25, 0.5) = 0.25, so 32x16. The check avoids dividing by a zero
        // size.
        if (have.width > 0 && have.height > 0)
            picture->setScale(std::min(want.width / have.width, want.height / have.height));
        holder->addChild(picture);
    } else if (placeholder != nullptr) {
        holder->addChild(placeholder);
    }
}

void Gameplay::showUserIconLoading()
{
    cocos2d::Node* holder = findControl(bar("User/Container/Icon"));
    if (holder == nullptr) return;
    // The hourglass loops with no end of its own; a later setUserIcon call clears it along with
    // the holder's other children.
    replaceChildren(holder, BasePopup::createLoopingAnimation("zAnimations/AniSmallHourglass"));
}
