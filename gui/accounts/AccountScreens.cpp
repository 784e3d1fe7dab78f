/*
 * Binds the buttons of the account popups and leads the player from one popup to the next. A step
 * closes its own popup, then either pushes the next one on the running scene or hands the typed
 * text to the login controller. The controller comes back through openAccountScreen, the hook
 * installed by registerAccountScreens, with a request that names a screen and its texts. The
 * screens it names must therefore be registered before it asks for them. The popups keep no state
 * of the flow themselves; turning the account down goes out as the ACCOUNT_CREATE_LATER event.
 */
#include "gui/accounts/AccountScreens.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/accounts/AccountsConflictScreen.h"
#include "gui/accounts/ChangeAvatarScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/input/FocusManager.h"
#include "online/LoginController.h"
#include "online/OnlineManager.h"
#include "progress/RewardsSettings.h"
#include "ui/UIButton.h"
#include "ui/UITextField.h"

namespace {

// Layout names are not screen names: the popup registered as "InputMailScreen" answers
// layoutName() with "MailScreen". Requests go by the first, the test for a popup already on top by
// the second. The strings live at file level because layoutName() returns references to them,
// which must stay valid after the call.
const std::string kAnonymousLoginLayout = "CreateAccount2";
const std::string kLoginMethodLayout = "LoginMethodScreen";
const std::string kMailLayout = "MailScreen";
const std::string kPasswordLayout = "PasswordScreen";
const std::string kCreateAccountLayout = "CreateAccount";
const std::string kNewAccountLayout = "NewAccountScreen";
const std::string kSentPasswordLayout = "SentPasswordScreen";
const std::string kSignUpLayout = "RegisterMailSuccessfullScreen";
const std::string kLoggedLayout = "LoggedScreen";
const std::string kLoginErrorLayout = "ConfirmationPopup";
const std::string kSyncFinishedLayout = "SyncFinishedScreen";
// Fallback sheet, loaded by LoginErrorScreen::setup() only when the frame of its icon is not in
// the cache yet.
const char* const kAccountIconSheet = "GameResources/GUI/Accounts/AccountIcons.json";

std::string accountText(const std::string& key)
{
    return Localization::getInstance().get(key);
}

// Shows or hides a control of the popup when the layout has it.
void showAccountControl(BasePopup& popup, const std::string& path, bool visible)
{
    if (cocos2d::Node* node = popup.getControl(path)) node->setVisible(visible);
}

// Closes the popup, then pushes the next one.
void closeAccountPopupAndPush(BasePopup& popup, BasePopup* next)
{
    // The extra reference keeps the popup alive through close(), whatever reference the stack
    // gives up, until the release at the end. The next popup is an argument and so exists before
    // this one closes; when it is null, this one still closes and nothing is pushed.
    popup.retain();
    popup.close();
    accounts::pushOnRunningScene(next);
    popup.release();
}

// Binds the two declining buttons of a popup.
void bindAccountDecline(BasePopup& popup, std::initializer_list<const char*> paths)
{
    // The callback holds the popup by reference, so it must not outlive the popup. Every path in
    // the list gets the same outcome and the same closing sound.
    for (const char* path : paths) {
        popup.addTouchCallbackByName(
            path, [&popup] { accounts::decline(popup); }, audio::getCloseSound());
    }
}

// Binds buttons that only close the popup.
void bindAccountClose(BasePopup& popup, const char* path, qz::tools::Sound* sound)
{
    // Unlike a decline, this sends no event: whoever waits for ACCOUNT_CREATE_LATER hears nothing
    // from these buttons.
    popup.addTouchCallbackByName(
        path, [&popup] { popup.close(); }, sound);
}

// The screen a login-controller request names, filled from the request.
BasePopup* makeAccountScreen(const LoginController::ScreenRequest& request)
{
    // The conflict popup needs the two user ids of the request, which the argument-free makers
    // registered below could not pass on, so it is built here. Other names go to the screen
    // factory, and a null popup is left for the caller to handle.
    const std::string& name = request.screen;
    if (name == "AccountsConflictScreen") return AccountsConflictScreen::create(request.userIdA, request.userIdB);
    if (name == "AlertOk") return AlertOk::create();
    BasePopup* popup = screens::create(name);
    return popup;
}

// The login controller's hook. True means the player has the requested screen in front of them,
// either pushed now or already on top; false means it could not be made or there was no scene to
// take it.
bool openAccountScreen(const LoginController::ScreenRequest& request)
{
    BasePopup* popup = makeAccountScreen(request);
    if (popup == nullptr) {
        qz::tools::log("[accounts] the screen %s cannot be shown", request.screen.c_str());
        return false;
    }
    // Texts are set before the push and only when the request has a key, so an empty key leaves
    // what the popup's own setup put there. They go to the new popup: if it is then dropped
    // because its twin is on top, the twin keeps its old texts.
    if (!request.titleKey.empty()) popup->setTitle(accountText(request.titleKey));
    if (!request.infoKey.empty()) {
        if (request.infoIsError) {
            popup->setErrorInfo(accountText(request.infoKey));
        } else {
            popup->setInfo(accountText(request.infoKey));
        }
    }
    if (accounts::pushOnRunningScene(popup, request.unlessOnTop)) return true;
    // Not pushed: fine when the same screen is on top already.
    BaseScene* scene = BaseScene::getCurrent();
    // Example: "InputMailScreen" is requested with unlessOnTop while a "MailScreen" layout is on
    // top. The push is refused, the layout names match, and the request counts as fulfilled.
    // Without a running scene, or without unlessOnTop, a refused push is a real failure.
    return request.unlessOnTop && scene != nullptr && !scene->getPopupStack().empty() &&
           scene->getPopupStack().getTop()->layoutName() == popup->layoutName();
}

} // namespace

// ---- shared ---------------------------------------------------------------------------------

namespace accounts {

// A check of the shape only; whether the address has an account is asked later through the
// controller.
bool isValidEmail(const std::string& text)
{
    const size_t at = text.find('@');
    return !text.empty() && at != std::string::npos && text.find('.', at + 1) != std::string::npos &&
           text.find(' ') == std::string::npos;
}

bool isValidPassword(const std::string& text)
{
    return !text.empty() && text.find(' ') == std::string::npos;
}

std::string trimNickname(const std::string& text)
{
    // Only the space character is trimmed, and inner spaces stay. For "  Ann B " first is 2 and
    // last is 6, so 5 characters are kept: "Ann B". A text of spaces alone has no first character
    // and comes back empty, which the caller treats as invalid.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool pushOnRunningScene(BasePopup* popup, bool unlessOnTop)
{
    // Null is accepted, so the result of a create() can be passed straight in.
    BaseScene* scene = BaseScene::getCurrent();
    if (popup == nullptr || scene == nullptr) return false;
    PopupStack& stack = scene->getPopupStack();
    // Sameness is judged by layout, not by class or content. Only the top popup is compared; the
    // same layout deeper in the stack does not prevent the push.
    if (unlessOnTop && !stack.empty() && stack.getTop()->layoutName() == popup->layoutName()) return false;
    stack.push(popup);
    return true;
}

void decline(BasePopup& popup)
{
    // The popup leaves first, so listeners of the event no longer find it in their way. The
    // reference must not be used after this call.
    popup.close();
    // Told at once: a save that waited for this answer goes on (its saving dialog up) before
    // the game's next step, so the world written is the one the player saw at Save.
    qz::tools::GlobalNotifier::getInstance().sendEvent(screen_events::ACCOUNT_CREATE_LATER);
}

} // namespace accounts

// ---- the invitation ---------------------------------------------------------------------------

AnonymousLoginScreen* AnonymousLoginScreen::create()
{
    return createPopup<AnonymousLoginScreen>();
}

const std::string& AnonymousLoginScreen::layoutName()
{
    return kAnonymousLoginLayout;
}

void AnonymousLoginScreen::setup()
{
    dimOpacity = 0.8f;
    // Going on as a guest and closing are the same answer here: both send ACCOUNT_CREATE_LATER.
    bindAccountDecline(*this, {"center/MainPanel/ButtonClose", "center/MainPanel/ButtonGuest"});
    addTouchCallbackByName(
        "center/MainPanel/ButtonLogin", [this] { onLogin(); }, audio::getButtonSound());
    const int32_t mana = OnlineManager::getInstance()->getRewardsSettings()->getNewAccountRewardInMana();
    setText(getControl("center/MainPanel/Container/LabelB"),
            Localization::getInstance().format("CreateAccount2/ManaReward", mana));
    // The karma of the reward is counted in the mana figure.
    setText(getControl("center/MainPanel/Container/LabelA"),
            Localization::getInstance().format("CreateAccount2/KarmaReward", 0));
    // Alias parameters switch the texture to nearest-pixel sampling, which keeps the small icon
    // sharp when scaled. The setting belongs to the texture, so other sprites drawn from the same
    // one are affected too.
    if (auto* icon = dynamic_cast<cocos2d::Sprite*>(getControl("center/MainPanel/ButtonGuest/Label/Icon"))) {
        if (icon->getTexture() != nullptr) icon->getTexture()->setAliasTexParameters();
    }
}

void AnonymousLoginScreen::onLogin()
{
    // Held across close() because this runs from one of the popup's own buttons.
    retain();
    close();
    BasePopup* next = nullptr;
    // The state is read when the button is pressed, not in setup(), so maintenance that began
    // while the invitation was open is noticed.
    if (OnlineManager::getInstance()->getState() == OnlineManager::Maintenance) {
        next = MaintenancePopup::create();
    } else {
        next = LoginMethodScreen::create();
    }
    accounts::pushOnRunningScene(next);
    release();
}

void AnonymousLoginScreen::defaultFocus()
{
    // Focus starts on logging in rather than on the guest button.
    selectFocusButton("ButtonLogin");
}

// ---- the login methods ------------------------------------------------------------------------

LoginMethodScreen* LoginMethodScreen::create()
{
    return createPopup<LoginMethodScreen>();
}

const std::string& LoginMethodScreen::layoutName()
{
    return kLoginMethodLayout;
}

void LoginMethodScreen::setup()
{
    dimOpacity = 0.8f;
    // Tested once, when the popup is set up: a session that starts or ends while it is open does
    // not change the buttons.
    if (OnlineManager::getInstance()->isLoggedIn()) {
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/IconGC", false);
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/IconGPlayGames", true);
        // ButtonSocial0 starts the Steam login, whatever its icon names say. The popup closes
        // before the login starts, so a screen opened by the login does not land on top of it.
        addTouchCallbackByName(
            "center/MainPanel/ButtonSocial0",
            [this] {
                qz::tools::log("cbSteam");
                close();
                OnlineManager::getInstance()->loginWithSteam();
            },
            audio::getButtonSound());
        showAccountControl(*this, "center/MainPanel/ButtonSocial1", false);
        // ButtonSocial2 is the e-mail way; ButtonSocial1 has no use in this branch and is hidden.
        addTouchCallbackByName(
            "center/MainPanel/ButtonSocial2", [this] { closeAccountPopupAndPush(*this, InputMailScreen::create()); },
            audio::getButtonSound());
    } else {
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/IconGC", false);
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/IconGPlayGames", false);
        // Without a session the three buttons stay visible but take no touch and get no callback.
        // Their "Disabled" overlays below tell the player so.
        for (const char* path :
             {"center/MainPanel/ButtonSocial0", "center/MainPanel/ButtonSocial1", "center/MainPanel/ButtonSocial2"}) {
            if (auto* button = getControl<cocos2d::ui::Widget>(path)) button->setTouchEnabled(false);
        }
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/IconGCDisabled", true);
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/IconGPlayGamesDisabled", false);
        showAccountControl(*this, "center/MainPanel/ButtonSocial0/Disabled", true);
        showAccountControl(*this, "center/MainPanel/ButtonSocial1/Disabled", true);
        showAccountControl(*this, "center/MainPanel/ButtonSocial2/Disabled", true);
    }
    // Bound in both cases, so the popup can be left even when no login method is available.
    bindAccountDecline(*this, {"center/MainPanel/ButtonLater", "center/MainPanel/ButtonClose"});
}

// ---- the popups with a text field -------------------------------------------------------------

cocos2d::ui::TextField* AccountFieldPopup::getTextField()
{
    // Looked up on each call and null when the layout has no such field; the methods below test
    // for that.
    return getControl<cocos2d::ui::TextField>(FIELD);
}

std::string AccountFieldPopup::getFieldText()
{
    // A missing field reads as empty text, which all three input popups refuse with their error
    // message.
    cocos2d::ui::TextField* field = getTextField();
    return field != nullptr ? field->getString() : std::string();
}

void AccountFieldPopup::setFieldText(const std::string& text)
{
    if (cocos2d::ui::TextField* field = getTextField()) field->setString(text);
}

// Called from the setup() of each input popup, once its layout is there to search.
void AccountFieldPopup::setupField(int maxLength)
{
    cocos2d::ui::TextField* field = getTextField();
    if (field == nullptr) return;
    field->setPlaceHolderColor(cocos2d::Color3B(238, 238, 238));
    // The key is built from the layout name, "MailScreen/Placeholder" for the address. Without an
    // exact entry the layout's own placeholder is kept.
    const std::string placeholder = layoutName() + "/Placeholder";
    if (Localization::getInstance().hasExactKey(placeholder)) field->setPlaceHolder(accountText(placeholder));
    // The limit works only when it is both set and enabled. The address passes 30 and the nickname
    // 20; the password passes 0, so the editor does not cut it short.
    if (maxLength > 0) {
        field->setMaxLength(maxLength);
        field->setMaxLengthEnabled(true);
    }
    reportTextFieldEditing(field);
    // Touching the field attaches it to the text input, which is when typing begins. closeField()
    // is the counterpart.
    addTouchCallback(
        field, [field] { field->attachWithIME(); }, audio::getButtonSound());
    field->setEnabled(true);
}

void AccountFieldPopup::closeField()
{
    // Detached while the field still exists, so the text input is not left tied to a field whose
    // popup has gone.
    if (cocos2d::ui::TextField* field = getTextField()) field->detachWithIME();
    close();
}

InputMailScreen* InputMailScreen::create()
{
    return createPopup<InputMailScreen>();
}

const std::string& InputMailScreen::layoutName()
{
    return kMailLayout;
}

void InputMailScreen::setup()
{
    dimOpacity = 0.8f;
    bindAccountDecline(*this, {"center/MainPanel/ButtonClose", "center/MainPanel/ButtonLater"});
    addTouchCallbackByName(
        "center/MainPanel/ButtonOk", [this] { onOk(); }, audio::getButtonSound());
    setupField(MAX_LENGTH);
}

void InputMailScreen::onOk()
{
    // Copied before the popup closes, as the field goes with it. A refused address leaves the
    // popup open with the text still in place to be corrected.
    const std::string address = getFieldText();
    if (!accounts::isValidEmail(address)) {
        setErrorInfo(accountText("LoginError/invalidEmail"));
        return;
    }
    retain();
    closeField();
    // The controller is called after the popup has closed, so its next screen finds this one gone.
    // The local copy of the address does not depend on the popup.
    LoginController::getInstance()->checkEmail(address);
    release();
}

InputPwdScreen* InputPwdScreen::create()
{
    return createPopup<InputPwdScreen>();
}

const std::string& InputPwdScreen::layoutName()
{
    return kPasswordLayout;
}

void InputPwdScreen::setup()
{
    dimOpacity = 0.5f;
    // Close and cancel only leave this popup; no ACCOUNT_CREATE_LATER is sent, unlike on the
    // address and nickname popups.
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { closeField(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonCancel", [this] { closeField(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonLogin", [this] { onLogin(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonForgot",
        [this] {
            closeField();
            LoginController::getInstance()->recoverPassword();
        },
        audio::getButtonSound());
    setupField(0);
    if (cocos2d::ui::TextField* field = getTextField()) {
        // Typed characters show as stars.
        field->setPasswordEnabled(true);
    }
}

void InputPwdScreen::onLogin()
{
    // Not const, because the copy is overwritten at the end. An invalid password returns before
    // the field is emptied, so the player can correct it instead of typing it again.
    std::string password = getFieldText();
    if (!accounts::isValidPassword(password)) {
        setErrorInfo(accountText("LoginError/invalidPwd"));
        return;
    }
    // The field forgets the password once it is on its way.
    setFieldText(std::string());
    retain();
    closeField();
    LoginController::getInstance()->loginWithPassword(password);
    // Overwrites the local copy in place: the new length equals the old one, so the string needs
    // no other buffer. It has to come after the login call, which is given this very string.
    password.assign(password.size(), '\0');
    release();
}

NewAccountScreen* NewAccountScreen::create()
{
    return createPopup<NewAccountScreen>();
}

const std::string& NewAccountScreen::layoutName()
{
    return kNewAccountLayout;
}

void NewAccountScreen::setup()
{
    dimOpacity = 0.5f;
    bindAccountDecline(*this, {"center/MainPanel/ButtonClose", "center/MainPanel/ButtonLater"});
    addTouchCallbackByName(
        "center/MainPanel/ButtonCreate", [this] { onCreate(); }, audio::getButtonSound());
    setupField(MAX_LENGTH);
}

void NewAccountScreen::onCreate()
{
    // The trimmed text is both what is checked and what is sent. The limit of 20 counts the
    // characters as typed, including outer spaces that are cut off here.
    const std::string nickname = accounts::trimNickname(getFieldText());
    if (nickname.empty()) {
        setErrorInfo(accountText("LoginError/invalidNickname"));
        return;
    }
    retain();
    closeField();
    LoginController::getInstance()->createAccount(nickname);
    release();
}

// ---- the choices and notices ------------------------------------------------------------------

CreateAccountScreen* CreateAccountScreen::create()
{
    return createPopup<CreateAccountScreen>();
}

const std::string& CreateAccountScreen::layoutName()
{
    return kCreateAccountLayout;
}

void CreateAccountScreen::setup()
{
    dimOpacity = 0.5f;
    bindAccountDecline(*this, {"center/MainPanel/ButtonLater", "center/MainPanel/ButtonClose"});
    // "Try again" returns to the address. The button named ButtonLogin leads to the nickname
    // popup, where the account is created.
    addTouchCallbackByName(
        "center/MainPanel/ButtonTryAgain", [this] { closeAccountPopupAndPush(*this, InputMailScreen::create()); },
        audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonLogin", [this] { closeAccountPopupAndPush(*this, NewAccountScreen::create()); },
        audio::getButtonSound());
}

SentPwdScreen* SentPwdScreen::create()
{
    return createPopup<SentPwdScreen>();
}

const std::string& SentPwdScreen::layoutName()
{
    return kSentPasswordLayout;
}

void SentPwdScreen::setup()
{
    dimOpacity = 0.5f;
    bindAccountDecline(*this, {"center/MainPanel/ButtonClose", "center/MainPanel/ButtonLater"});
    // Goes on to the password popup, where the player can enter the password that was sent.
    addTouchCallbackByName(
        "center/MainPanel/ButtonLogin", [this] { closeAccountPopupAndPush(*this, InputPwdScreen::create()); },
        audio::getButtonSound());
}

SignUpSuccessScreen* SignUpSuccessScreen::create()
{
    return createPopup<SignUpSuccessScreen>();
}

const std::string& SignUpSuccessScreen::layoutName()
{
    return kSignUpLayout;
}

void SignUpSuccessScreen::setup()
{
    dimOpacity = 0.5f;
    // Both buttons have the same effect: the popup is a notice and sends nothing when it is left.
    bindAccountClose(*this, "center/MainPanel/ButtonContinue", audio::getCloseSound());
    bindAccountClose(*this, "center/MainPanel/ButtonClose", audio::getCloseSound());
}

LoggedScreen* LoggedScreen::create()
{
    return createPopup<LoggedScreen>();
}

const std::string& LoggedScreen::layoutName()
{
    return kLoggedLayout;
}

void LoggedScreen::setup()
{
    dimOpacity = 0.75f;
    bindAccountClose(*this, "center/MainPanel/ButtonContinue", audio::getButtonSound());
    bindAccountClose(*this, "center/MainPanel/ButtonClose", audio::getCloseSound());
}

LoginErrorScreen* LoginErrorScreen::create()
{
    return createPopup<LoginErrorScreen>();
}

const std::string& LoginErrorScreen::layoutName()
{
    return kLoginErrorLayout;
}

void LoginErrorScreen::setup()
{
    dimOpacity = 0.75f;
    bindAccountClose(*this, "center/MainPanel/ButtonOK", audio::getButtonSound());
    bindAccountClose(*this, "center/MainPanel/ButtonClose", audio::getCloseSound());
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    // The frame must be in the cache before setIcon() names it. Testing first avoids reading the
    // sheet again each time an error is shown.
    if (frames->getSpriteFrameByName("zGuiAtlas/IconBigWrong.png") == nullptr) {
        frames->addSpriteFramesWithFile(kAccountIconSheet);
    }
    setIcon("zGuiAtlas/IconBigWrong.png");
}

SyncFinishedScreen* SyncFinishedScreen::create()
{
    return createPopup<SyncFinishedScreen>();
}

const std::string& SyncFinishedScreen::layoutName()
{
    return kSyncFinishedLayout;
}

void SyncFinishedScreen::setup()
{
    dimOpacity = 0.8f;
    // The two buttons differ only in their sound: leaving by either one posts the event, so a
    // listener need not care which was pressed.
    for (const auto& [path, sound] : {std::pair{"center/MainPanel/ButtonContinue", audio::getButtonSound()},
                                      std::pair{"center/MainPanel/ButtonClose", audio::getCloseSound()}}) {
        addTouchCallbackByName(
            path,
            [this] {
                close();
                qz::tools::GlobalNotifier::getInstance().postEvent("account_created_and_okeyed");
            },
            sound);
    }
}

// ---- registration -----------------------------------------------------------------------------

void registerAccountScreens()
{
    // A name that is already registered keeps its maker, so a second call of this function adds
    // nothing. The makers are plain function pointers returning BasePopup*, and a lambda converts
    // to one only if its return type matches exactly, hence the casts below.
    const auto add = [](const char* name, BasePopup* (*make)()) {
        if (!screens::isRegistered(name)) {
            screens::registerScreen(name, [make](const qz::tools::Any&) { return make(); });
        }
    };
    add("AnonymousLoginScreen", [] { return static_cast<BasePopup*>(AnonymousLoginScreen::create()); });
    add("LoginMethodScreen", [] { return static_cast<BasePopup*>(LoginMethodScreen::create()); });
    add("MaintenancePopup", [] { return static_cast<BasePopup*>(MaintenancePopup::create()); });
    add("InputMailScreen", [] { return static_cast<BasePopup*>(InputMailScreen::create()); });
    add("InputPwdScreen", [] { return static_cast<BasePopup*>(InputPwdScreen::create()); });
    add("CreateAccountScreen", [] { return static_cast<BasePopup*>(CreateAccountScreen::create()); });
    add("NewAccountScreen", [] { return static_cast<BasePopup*>(NewAccountScreen::create()); });
    add("SentPwdScreen", [] { return static_cast<BasePopup*>(SentPwdScreen::create()); });
    add("SignUpSuccessScreen", [] { return static_cast<BasePopup*>(SignUpSuccessScreen::create()); });
    add("LoggedScreen", [] { return static_cast<BasePopup*>(LoggedScreen::create()); });
    add("LoginErrorScreen", [] { return static_cast<BasePopup*>(LoginErrorScreen::create()); });
    add("SyncFinishedScreen", [] { return static_cast<BasePopup*>(SyncFinishedScreen::create()); });
    add("ChangeAvatarScreen", [] { return static_cast<BasePopup*>(ChangeAvatarScreen::create()); });
    // From here on the controller's screen requests reach openAccountScreen.
    LoginController::hooks().openScreen = openAccountScreen;
}
