/*
 * Drives the popup in which the player names, describes, saves, shares, reloads or restarts the
 * world on the current board. setup() fills the two text fields from the board and ties each
 * button to its action, or greys it out when the game mode locks it. Save and share read the
 * fields back at the moment they run, then go to the functions held in the shared services()
 * object, or to a fallback when those are unset. Starting over passes through a confirmation popup
 * on the scene's stack, and reloading falls back to that same question when the board holds no
 * loaded world.
 */
#include "gui/editor/InfoScreen.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/LoadWorld.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"

using namespace cocos2d;

namespace {

// Shared by setup(), which binds the button, and onReload(), which disables it, so both reach the
// same control.
const char* const kReloadButton = "center/MainPanel/ButtonReload";
const char* const kFirstRunFlag = "FLAG_FTUE_MAIN_MENU_WORLD_DONE";

BaseScene* runningScene()
{
    return BaseScene::getCurrent();
}

// Leading and trailing spaces (only ' ') removed.
std::string trimSpaces(const std::string& text)
{
    // For "  My world " first is 2 and last is 9, so substr(2, 8) gives "My world"; the inner
    // space stays. Text of spaces alone has no first position and must return early, because
    // substr() throws when it starts at npos.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

const std::string InfoScreen::LAYOUT_NAME = "InfoScreenLocal";

// One instance, created on the first call and returned by reference, so functions set on it apply
// to every InfoScreen. A function left empty sends save() or share() to its fallback.
InfoScreen::Services& InfoScreen::services()
{
    static Services instance;
    return instance;
}

InfoScreen* InfoScreen::create()
{
    return createPopup<InfoScreen>();
}

InfoScreen::InfoScreen() : WorldInfoPopup(true) {}

const std::string& InfoScreen::layoutName()
{
    return LAYOUT_NAME;
}

void InfoScreen::setup()
{
    setUpWorldPopup();

    bindLockableButton("InfoScreen_New", "center/MainPanel/ButtonNew", [this] { confirmStartOver(); });
    bindLockableButton("InfoScreen_Share", "center/MainPanel/ButtonShare", [this] { onShare(); });
    bindLockableButton("InfoScreen_Reload", kReloadButton, [this] { onReload(); });
    bindLockableButton("InfoScreen_Save", "center/MainPanel/ButtonSave", [this] { onSave(); });
    bindLockableButton("InfoScreen_MyWorlds", "center/MainPanel/ButtonMyWorld", [this] { onMyWorlds(); });

    // Without a board both fields start empty and show their placeholders, and the cloned tag is
    // hidden.
    GameBoard* board = currentBoard();
    setUpField(TITLE_FIELD, board != nullptr ? board->worldTitle : std::string(), TITLE_LENGTH,
               [this] { editTitle(); });
    setUpField(DESCRIPTION_FIELD, board != nullptr ? board->worldDescription : std::string(), DESCRIPTION_LENGTH,
               [this] { editDescription(); });

    if (Node* cloned = getControl("center/MainPanel/TagCloned")) {
        // The order of the tests matters: the model is read only once the board is known to exist
        // and to be loaded.
        cloned->setVisible(board != nullptr && board->loaded && board->getWorldModel().hasRemake);
    }
}

// Prepares one text field; a layout without that control is skipped. An empty text shows a
// localized placeholder instead: a path "a/b" would look up "InfoScreenLocal/a.b".
void InfoScreen::setUpField(const char* path, const std::string& text, int maxLength, std::function<void()> edit)
{
    auto* field = getControl<ui::TextField>(path);
    if (field == nullptr) return;
    if (!text.empty()) {
        field->setString(text);
    } else {
        // The placeholder's key is the field's path with dots.
        std::string key = path;
        for (char& c : key) {
            if (c == '/') c = '.';
        }
        field->setPlaceHolder(Localization::getInstance().get(LAYOUT_NAME + "/" + key));
        field->setPlaceHolderColor(Color3B(238, 238, 238));
    }
    addTouchCallback(static_cast<ui::Widget*>(field), std::move(edit), nullptr);
    // cocos2d-x applies the length limit only while it is enabled, so both calls are needed.
    field->setMaxLength(maxLength);
    field->setMaxLengthEnabled(true);
    field->addEventListener([this](Ref* sender, ui::TextField::EventType type) { onTextFieldEvent(sender, type); });
}

// With no current mode nothing counts as locked. A locked button gets no callback at all, and its
// "SwitchOFF" and "Label" children are optional.
void InfoScreen::bindLockableButton(const std::string& lockName, const std::string& path, std::function<void()> action)
{
    auto* button = getControl<ui::Widget>(path);
    if (button == nullptr) return;
    const GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || mode->isUnlocked(lockName)) {
        addTouchCallback(button, std::move(action), audio::getButtonSound());
        return;
    }
    button->setEnabled(false);
    if (Node* off = button->getChildByName("SwitchOFF")) off->setVisible(true);
    if (Node* label = button->getChildByName("Label")) label->setColor(Color3B(116, 116, 116));
}

// ---- New and Reload --------------------------------------------------------------------------

void InfoScreen::confirmStartOver()
{
    GenericPopup2* question = GenericPopup2::create();
    BaseScene* scene = runningScene();
    if (question == nullptr || scene == nullptr) return;
    question->setTitle(Localization::getInstance().get("Generic/Start over?"));
    question->setInfo(Localization::getInstance().get("Generic/Are you sure?"));
    question->setIcon("zGuiAtlas/IconBigReload.png");
    // Nothing is cleared before this callback runs: dismissing the question without OK leaves the
    // board as it was.
    question->setOkCallback(scope().guard([this] { startOver(); }));
    scene->getPopupStack().push(question);
}

void InfoScreen::startOver()
{
    clearBoard();
    StoryManager& story = StoryManager::getInstance();
    story.setCurrentCampaign(nullptr);
    story.clearWaitingSteps();
    // The question is still on top while its answer runs: this screen closes once it is gone.
    if (BaseScene* scene = runningScene(); scene != nullptr && scene->getPopupStack().getTop() != this) {
        // A zero delay still waits for the scheduler's next update, by which time the answer's
        // call has returned.
        scheduleOnce([this](float) { close(); }, 0.0f, "startOverClose");
    } else {
        close();
    }
}

void InfoScreen::onReload()
{
    if (auto* reload = getControl<ui::Widget>(kReloadButton)) reload->setEnabled(false);
    // Runs before the kind of world is looked at, so it also applies when the start-over question
    // follows.
    if (const std::shared_ptr<Profile> profile = ProfileManager::currentProfile()) profile->restoreScore();
    GameBoard* board = currentBoard();
    if (board == nullptr || !board->loaded) {
        confirmStartOver();
        return;
    }
    const WorldModel& world = board->getWorldModel();
    // Play-only worlds tagged "jobs" or "laser" restart through the campaign's level; any other
    // loaded world is loaded again from its model.
    if (world.isPlayOnly() && (world.hasTag("jobs") || world.hasTag("laser"))) {
        // Without a campaign there is no level to restart: the screen only closes.
        if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) campaign->restartLevel(false);
        close();
        return;
    }
    // world refers to the model inside the board, so the mode gets a copy that stays intact
    // whatever loading does to the board.
    const WorldModel copy = world;
    if (GameMode* mode = GameMode::getCurrent()) mode->load(copy);
    close();
}

// ---- Save, Share, My worlds ----------------------------------------------------------------

void InfoScreen::onSave()
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // A missing profile counts as a first run that isn't done, and then the world is saved without
    // the missing-elements check.
    const bool firstRunDone = profile != nullptr && profile->getFlags().getBool(kFirstRunFlag, false);
    if (!firstRunDone) {
        save();
        return;
    }
    checkMissingElementsThen(scope().guard([this] { save(); }));
}

// Unlike onSave(), sharing goes through the missing-elements check even during the first run.
void InfoScreen::onShare()
{
    checkMissingElementsThen(scope().guard([this] { share(); }));
}

// A missing control reads as empty text, so a layout without the title field is treated like an
// untitled world.
std::string InfoScreen::fieldText(const char* path)
{
    auto* field = getControl<ui::TextField>(path);
    return field != nullptr ? field->getString() : std::string();
}

// The title is trimmed, so one made of spaces counts as empty and leads to the naming step; the
// description is kept as typed. The false given to askWorldName marks a save, where share() passes
// true.
void InfoScreen::save()
{
    const std::string title = trimSpaces(fieldText(TITLE_FIELD));
    const std::string description = fieldText(DESCRIPTION_FIELD);
    const Services& flow = services();
    if (title.empty()) {
        if (flow.askWorldName) {
            flow.askWorldName(description, false);
        } else if (BaseScene* scene = runningScene()) {
            screens::open(*scene, "WorldNameScreen");
        }
        return;
    }
    if (flow.saveWorld) {
        flow.saveWorld(title, description);
        return;
    }
    // Without the saving flow the mode writes the world itself under its title.
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = currentBoard();
    if (mode == nullptr || board == nullptr) return;
    // The texts go to the board, which setup() reads when the screen opens again, and to the model
    // as well.
    board->worldTitle = title;
    board->worldDescription = description;
    WorldModel& world = board->getWorldModel();
    world.setTitle(title);
    world.setDescription(description);
    // Only a world without a map file gets a name built from its title. One that has a file keeps
    // it, so changing the title does not change the file name.
    if (world.getMapFile().empty()) {
        world.setMapFile(qz::tools::strings::safeFileStem(title) + ".map");
    }
    mode->save(GameMode::WORLDS_FOLDER, false);
    // From here on onReload() loads this world again instead of asking to start over.
    board->loaded = true;
}

// The last branch covers a service that is unset: with no title it opens "WorldNameScreen", with a
// title such as "Farm" it opens "ShareWorldScreen".
void InfoScreen::share()
{
    const std::string title = trimSpaces(fieldText(TITLE_FIELD));
    const std::string description = fieldText(DESCRIPTION_FIELD);
    const Services& flow = services();
    if (title.empty() && flow.askWorldName) {
        flow.askWorldName(description, true);
    } else if (!title.empty() && flow.shareWorld) {
        flow.shareWorld(title, description);
    } else if (BaseScene* scene = runningScene()) {
        qz::tools::log("[InfoScreen::share] sharing is not part of the game yet");
        screens::open(*scene, title.empty() ? "WorldNameScreen" : "ShareWorldScreen");
    }
}

void InfoScreen::onMyWorlds()
{
    BaseScene* scene = runningScene();
    if (scene == nullptr) return;
    if (LoadWorld* list = LoadWorld::create(1)) scene->getPopupStack().push(list);
}

// ---- text fields -----------------------------------------------------------------------------

void InfoScreen::editTitle()
{
    // Attaching the keyboard makes the field report ATTACH_WITH_IME, which reaches
    // onTextFieldEvent().
    if (auto* field = getControl<ui::TextField>(TITLE_FIELD)) field->attachWithIME();
}

void InfoScreen::editDescription()
{
    if (auto* field = getControl<ui::TextField>(DESCRIPTION_FIELD)) field->attachWithIME();
}

// Keeps the popup's record of the field being edited in step with the keyboard: set on attach,
// cleared on detach. Text insertions and deletions leave it unchanged.
void InfoScreen::onTextFieldEvent(Ref* sender, ui::TextField::EventType type)
{
    if (type == ui::TextField::EventType::ATTACH_WITH_IME) {
        setEditingTextField(dynamic_cast<ui::Widget*>(sender));
    } else if (type == ui::TextField::EventType::DETACH_WITH_IME) {
        setEditingTextField(nullptr);
    }
}
