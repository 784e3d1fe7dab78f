/*
 * Holds the popups that ask or tell the player something while a world is saved, left, tested,
 * uploaded or reloaded, and registers them by name with the screen factory. Each setup() wires the
 * layout's buttons. Most answers go through closeThen(), which shuts the popup and then runs an
 * action, often a callback the opener has set. Testing and reloading instead close all popups and
 * then act on the running game. The upload popup is driven by progress events.
 * registerSaveScreens() has to run before the factory can make these screens by name.
 */
#include "gui/editor/SaveDialogs.h"

#include "entities/EntityManager.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/DeleteWorldScreens.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "modes/GameMode.h"
#include "modes/worlds/BoardPredicate.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "ui/UILoadingBar.h"

namespace {

// layoutName() hands these out by reference, so they are kept as constants that outlive the
// popups.
const std::string kOverwrite = "OverwritePopup";
const std::string kSaving = "SavingPopup";
const std::string kSavingFailed = "SavingFailedScreen";
const std::string kPortalMissing = "PortalMissingScreen";
const std::string kPlayOnly = "InfoScreenPlayOnlyScreen";
const std::string kValidate = "ValidateLevelScreen";
const std::string kUploading = "UploadingScreen";
const std::string kUploadError = "UploadErrorScreen";
const std::string kReload = "ReloadConfirmation";
const std::string kUnsaved = "UnsavedChangesScreen";

const char* const kPanel = "center/MainPanel/";

// "ButtonOk" becomes "center/MainPanel/ButtonOk", the control's path from the layout's root.
std::string inPanel(const char* name)
{
    return std::string(kPanel) + name;
}

// Closes the popup, then runs the action (when set). The popup stays alive for the call and
// answers once: its buttons are dead from the first press on.
void closeThen(BasePopup& popup, const std::function<void()>& action)
{
    if (!popup.isEnabled()) return;
    // Switched off before closing, so a second press, even one during close(), ends at the check
    // above.
    popup.setEnabled(false);
    // close() may drop the last other reference. The action is often a member of this popup, so
    // without the retain it could be destroyed before or during its own call.
    popup.retain();
    // Closed before the action runs, so a screen the action opens does not appear under this
    // popup.
    popup.close();
    if (action) action();
    // May destroy the popup, so nothing may touch it afterwards.
    popup.release();
}

} // namespace

// ---- overwrite -------------------------------------------------------------------------------

OverwritePopup* OverwritePopup::create()
{
    return createPopup<OverwritePopup>();
}

const std::string& OverwritePopup::layoutName()
{
    return kOverwrite;
}

void OverwritePopup::setup()
{
    dimOpacity = 0.75f;
    // The callback is read when the button is pressed, not here, so the opener can set it after
    // the popup is made.
    addTouchCallbackByName(
        inPanel("ButtonOverwrite"), [this] { closeThen(*this, onOverwrite); }, nullptr);
    addTouchCallbackByName(
        inPanel("ButtonCancel"), [this] { closeThen(*this, onCancel); }, nullptr);
    // Unlike Cancel, the close button runs no callback: the opener does not hear of it.
    addTouchCallbackByName(
        inPanel("ButtonClose"), [this] { closeThen(*this, nullptr); }, nullptr);
}

// ---- leaving with unsaved changes -----------------------------------------------------------

UnsavedChangesPopup* UnsavedChangesPopup::create()
{
    return createPopup<UnsavedChangesPopup>();
}

const std::string& UnsavedChangesPopup::layoutName()
{
    return kUnsaved;
}

void UnsavedChangesPopup::setup()
{
    dimOpacity = 0.75f;
    // The captures below refer to the global notifier itself, not to this local name, so they stay
    // valid after setup() returns.
    qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
    addTouchCallbackByName(
        inPanel("ButtonSave"),
        [this, &events] {
            closeThen(*this, [&events] {
                // Sent before the save starts, so listeners already know about the leaving even if
                // the save ends at once.
                events.sendEvent(screen_events::LEAVE_AFTER_SAVE);
                saveCurrentWorld();
            });
        },
        audio::getButtonSound());
    // Only announces the choice; the leaving itself is up to the event's listeners.
    addTouchCallbackByName(
        inPanel("ButtonDiscard"),
        [this, &events] { closeThen(*this, [&events] { events.sendEvent(screen_events::LEAVE_WITHOUT_SAVING); }); },
        audio::getButtonSound());
    // Cancel and Close send no event, so the player stays with the unsaved world.
    addTouchCallbackByName(
        inPanel("ButtonCancel"), [this] { closeThen(*this, nullptr); }, audio::getCloseSound());
    addTouchCallbackByName(
        inPanel("ButtonClose"), [this] { closeThen(*this, nullptr); }, audio::getCloseSound());
}

void UnsavedChangesPopup::defaultFocus()
{
    selectFocusButton("ButtonSave");
}

void UnsavedChangesPopup::saveCurrentWorld()
{
    // The save action does not capture the popup, so the world is found through the running mode.
    const GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board == nullptr) return;
    std::string title = board->worldTitle;
    // Works on a copy: " My World " is saved as "My World" while the board's own title stays as it
    // is, and a title of spaces counts as none.
    qz::tools::strings::trim(title);
    if (title.empty()) {
        // An untitled world is not saved here; the name screen takes over with the description
        // written so far.
        WorldNameScreen::ask(board->worldDescription, false);
        return;
    }
    SaveWorldCoordinator::getInstance()->saveWorld(title, board->worldDescription, nullptr);
}

// ---- saving ----------------------------------------------------------------------------------

SavingPopup* SavingPopup::create()
{
    return createPopup<SavingPopup>();
}

const std::string& SavingPopup::layoutName()
{
    return kSaving;
}

// No button is wired here, so the player's presses do not end this popup; other code has to close
// it.
void SavingPopup::setup()
{
    dimOpacity = 0.75f;
    if (cocos2d::Node* bar = getControl(inPanel("ContainerProgressBar/AniProgressBar")))
        runTimeline(bar, "AniProgressBar");
}

SavingFailedScreen* SavingFailedScreen::create()
{
    return createPopup<SavingFailedScreen>();
}

const std::string& SavingFailedScreen::layoutName()
{
    return kSavingFailed;
}

void SavingFailedScreen::setup()
{
    dimOpacity = 0.75f;
    dumpControls();
    // The three buttons share one answer: the popup closes and no callback runs. The lambda
    // captures only the popup, so it does not depend on the loop's name.
    for (const char* name : {"ButtonTryAgain", "ButtonCancel", "ButtonClose"})
        addTouchCallbackByName(
            inPanel(name), [this] { closeThen(*this, nullptr); }, nullptr);
}

PortalMissingPopup* PortalMissingPopup::create()
{
    return createPopup<PortalMissingPopup>();
}

const std::string& PortalMissingPopup::layoutName()
{
    return kPortalMissing;
}

void PortalMissingPopup::setup()
{
    dimOpacity = 0.75f;
    dumpControls();
    // Both buttons just close the message; they differ only in their sound.
    addTouchCallbackByName(
        inPanel("ButtonOk"), [this] { closeThen(*this, nullptr); }, audio::getButtonSound());
    addTouchCallbackByName(
        inPanel("ButtonClose"), [this] { closeThen(*this, nullptr); }, audio::getCloseSound());
}

// ---- play-only -------------------------------------------------------------------------------

PlayOnlyScreen* PlayOnlyScreen::create()
{
    return createPopup<PlayOnlyScreen>();
}

const std::string& PlayOnlyScreen::layoutName()
{
    return kPlayOnly;
}

void PlayOnlyScreen::setup()
{
    dimOpacity = 0.75f;
    // Yes and No each run their own callback, while Close runs neither and so leaves the question
    // unanswered.
    addTouchCallbackByName(
        inPanel("ButtonYesPlay"), [this] { closeThen(*this, onYes); }, audio::getButtonSound());
    addTouchCallbackByName(
        inPanel("ButtonNoAllow"), [this] { closeThen(*this, onNo); }, audio::getButtonSound());
    addTouchCallbackByName(
        inPanel("ButtonClose"), [this] { closeThen(*this, nullptr); }, audio::getCloseSound());
    // No name is filled in here, so the label is hidden rather than shown with the layout's text.
    if (cocos2d::Node* name = getControl(inPanel("ContainerDescription/LabelControllableName")))
        name->setVisible(false);
}

ValidateLevelPopup* ValidateLevelPopup::create()
{
    return createPopup<ValidateLevelPopup>();
}

const std::string& ValidateLevelPopup::layoutName()
{
    return kValidate;
}

void ValidateLevelPopup::setup()
{
    dimOpacity = 0.75f;
    // The board is tested once, and showIcon() and play() use the stored results. Without a board
    // they keep their initial values.
    if (const GameBoard* board = currentGameBoard()) {
        controllable = ControllablePlayOnlyCondition().test(*board);
        laser = LaserPlayOnlyCondition().test(*board);
        jobs = JobsPlayOnlyCondition().test(*board);
    }
    // Must follow the tests above, whose results pick the icon.
    showIcon();
    addTouchCallbackByName(
        inPanel("ButtonPlay"), [this] { play(); }, nullptr);
}

// The laser icon is for levels with a laser and no controllable. A level with both shows the
// ordinary icon, and so does a laser level whose layout lacks the laser icon.
void ValidateLevelPopup::showIcon()
{
    cocos2d::Node* icon = getControl(inPanel("Icon"));
    if (icon != nullptr) icon->setVisible(false);
    cocos2d::Node* laserIcon = getControl(inPanel("IconLaser"));
    if (laser && !controllable && laserIcon != nullptr) {
        laserIcon->setVisible(true);
    } else if (icon != nullptr) {
        icon->setVisible(true);
    }
}

void ValidateLevelPopup::play()
{
    // closeAll() takes this popup down too, yet its test results are still read below.
    retain();
    closeAll();
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    GameplayHost& host = GameplayHost::get();
    // The first match wins: controllable, then laser, then jobs. A level with a controllable and a
    // laser therefore takes this branch and also gets its first controllable selected.
    if (controllable) {
        host.startLaserControl();
        if (entities != nullptr) entities->controlFirstControllable();
    } else if (laser) {
        host.startLaserControl();
    } else if (jobs && mode != nullptr && mode->getModeId() == GameMode::CREATE) {
        // Started only from the create mode; in another mode a level with jobs alone just has its
        // popups closed.
        host.startJobsPlaytest();
    }
    release();
}

// ---- uploading -------------------------------------------------------------------------------

UploadingScreen* UploadingScreen::create()
{
    return createPopup<UploadingScreen>();
}

UploadingScreen::~UploadingScreen()
{
    // Pairs with the addListener() in setup(); without it the notifier could still call a
    // destroyed popup.
    notifier().removeListenerFromAllEvents(this);
}

const std::string& UploadingScreen::layoutName()
{
    return kUploading;
}

void UploadingScreen::setup()
{
    notifier().addListener(this, screen_events::UPLOAD_PROGRESS);
    dimOpacity = 0.75f;
    // Starts empty, so getProgress() answers 0 until the first progress event.
    if (auto* bar = getControl<cocos2d::ui::LoadingBar>(inPanel("ContainerProgressBar/ProgressBarUploadState")))
        bar->setPercent(0.0f);
}

void UploadingScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name != screen_events::UPLOAD_PROGRESS) return;
    const float* percent = data.getIf<float>();
    // Data without a float leaves the bar where it was.
    if (percent == nullptr) {
        qz::tools::log("[UploadingScreen] progress without a float percentage ignored");
        return;
    }
    // The bar counts in percent: half done is 50, not 0.5.
    if (auto* bar = getControl<cocos2d::ui::LoadingBar>(inPanel("ContainerProgressBar/ProgressBarUploadState")))
        bar->setPercent(*percent);
}

// The bar is the only store of the progress; no field repeats it. A layout without the bar answers
// 0.
float UploadingScreen::getProgress() const
{
    // The cast is there because getControl() cannot be called on a const popup; nothing is changed
    // through it.
    auto* self = const_cast<UploadingScreen*>(this);
    auto* bar = self->getControl<cocos2d::ui::LoadingBar>(inPanel("ContainerProgressBar/ProgressBarUploadState"));
    return bar != nullptr ? bar->getPercent() : 0.0f;
}

// ---- upload failed ---------------------------------------------------------------------------

UploadFailedScreen* UploadFailedScreen::create()
{
    return createPopup<UploadFailedScreen>();
}

const std::string& UploadFailedScreen::layoutName()
{
    return kUploadError;
}

void UploadFailedScreen::setup()
{
    dimOpacity = 0.75f;
    dumpControls();
    addTouchCallbackByName(
        inPanel("ButtonTryAgain"), [this] { retry(); }, nullptr);
    addTouchCallbackByName(
        inPanel("ButtonCancel"), [this] { cancel(); }, nullptr);
    // Closing counts as cancelling here, so the opener's onCancel runs for both buttons.
    addTouchCallbackByName(
        inPanel("ButtonClose"), [this] { cancel(); }, nullptr);
}

void UploadFailedScreen::retry()
{
    // A callback from the opener replaces the default retry, which only reconnects to the online
    // service. Either way the popup closes first.
    if (onRetry) {
        closeThen(*this, onRetry);
    } else {
        closeThen(*this, [] { OnlineManager::getInstance()->reconnect(); });
    }
}

void UploadFailedScreen::cancel()
{
    closeThen(*this, onCancel);
}

// ---- reload ----------------------------------------------------------------------------------

ReloadScreen* ReloadScreen::create()
{
    return createPopup<ReloadScreen>();
}

const std::string& ReloadScreen::layoutName()
{
    return kReload;
}

void ReloadScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        inPanel("ButtonOK"), [this] { confirm(); }, nullptr);
    addTouchCallbackByName(
        inPanel("ButtonCancel"), [this] { closeThen(*this, nullptr); }, nullptr);
}

void ReloadScreen::confirm()
{
    // Keeps the popup alive through closeAll(), which closes it as well, until confirm() is done.
    retain();
    closeAll();
    // Without a campaign there is no level to start again: the question only closes.
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    if (campaign != nullptr) {
        GameplayHost::get().logCampaignId(campaign->getName());
        // The score is put back before the level restarts, so the new try does not begin with the
        // score of the abandoned one. Without a profile the level still restarts.
        if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile())
            profile->restoreScore();
        campaign->restartLevel(false);
    }
    release();
}

// ---- registration ----------------------------------------------------------------------------

namespace {

// A popup that takes nothing from its opener. An opener that hands it something anyway has
// lost what it meant to tell: that goes to the log.
template <class Popup>
void registerPopup(const std::string& className)
{
    // Start-up may run again (tests compose the game more than once).
    if (screens::isRegistered(className)) return;
    // The name is captured by value, because the factory calls this long after registerPopup() has
    // returned.
    screens::registerScreen(className, [className](const qz::tools::Any& argument) -> BasePopup* {
        // An unexpected argument is only logged; the popup is made all the same.
        if (!argument.empty())
            qz::tools::log("[registerSaveScreens] '%s' takes nothing from its opener; what was handed over is unused",
                           className.c_str());
        return Popup::create();
    });
}

// A popup that is about what its opener hands over (the world a question names): it is given
// the value before it is pushed, and without one it is not made (logged).
template <class Popup, class Argument>
void registerPopupOf(const std::string& className, void (Popup::*give)(const Argument&))
{
    if (screens::isRegistered(className)) return;
    // Popup and Argument are both deduced from the setter passed in, so the opener must hand over
    // exactly the type that setter takes.
    screens::registerScreen(className, [className, give](const qz::tools::Any& argument) -> BasePopup* {
        const Argument* value = argument.getIf<Argument>();
        if (value == nullptr) {
            qz::tools::log("[registerSaveScreens] '%s' was opened without what it is about; not opened",
                           className.c_str());
            return nullptr;
        }
        Popup* popup = Popup::create();
        // Handed over only after create() has returned, so the popup cannot use the value while it
        // is being made.
        if (popup != nullptr) (popup->*give)(*value);
        return popup;
    });
}

} // namespace

// These are the names openers use, and they can differ from the layout names:
// "UnsavedChangesPopup" loads the layout "UnsavedChangesScreen". A repeated call skips names that
// are already registered.
void registerSaveScreens()
{
    registerPopup<OverwritePopup>("OverwritePopup");
    registerPopup<UnsavedChangesPopup>("UnsavedChangesPopup");
    registerPopup<SavingPopup>("SavingPopup");
    registerPopup<SavingFailedScreen>("SavingFailedScreen");
    registerPopup<PortalMissingPopup>("PortalMissingPopup");
    registerPopup<PlayOnlyScreen>("PlayOnlyScreen");
    registerPopup<ValidateLevelPopup>("ValidateLevelPopup");
    registerPopup<UploadingScreen>("UploadingScreen");
    registerPopup<UploadFailedScreen>("UploadFailedScreen");
    registerPopup<ReloadScreen>("ReloadScreen");
    registerPopup<WorldNameScreen>("WorldNameScreen");
    // The question names the world it deletes: the opener hands over the world's record.
    registerPopupOf("DeleteWorldConfirmationScreen", &DeleteWorldConfirmationScreen::setModel);
    registerPopup<DeletingScreen>("DeletingScreen");
}
