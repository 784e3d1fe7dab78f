/*
 * Drives the player's sign-in by e-mail or platform identity, and settles the conflict when that
 * identity belongs to another account. A step sends a request and its handler, reached through
 * loginHandler, reads the outcome from the request object and opens the next screen through a
 * hook. The mail steps share the address stored by checkEmail, which therefore has to come first.
 * A conflict stays in pendingConflict from the refused association until the choice fails, needs
 * no further work or ends in onProfileRestored. The current profile may be absent, so it is tested
 * before it is written.
 */
#include "online/LoginController.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "online/OnlineManager.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/requests/AccountRequests.h"
#include "online/api/requests/SocialConflict.h"
#include "online/api/requests/SocialRequests.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"

using qz::api::ApiRequest;
using qz::api::RequestPtr;

namespace {

const char* const kLoginErrorTitle = "LoginError/errorTitle";

// A null request, or one that is not an ApiRequest, counts as a failure. After a true result the
// request is known to be a non-null ApiRequest.
bool loginSucceeded(const RequestPtr& request)
{
    const auto* answer = dynamic_cast<const ApiRequest*>(request.get());
    return answer != nullptr && answer->state.load() == ApiRequest::OK;
}

// The answers reach the controller (a singleton for the whole run) on the main thread, inside
// the online manager's update.
template <class Handler>
qz::api::Completion loginHandler(Handler member)
{
    // Captures only the member pointer and looks the controller up when the answer arrives. The
    // Response is dropped, because the handlers take state, error code and parsed answer from the
    // request.
    return [member](const RequestPtr& request, const qz::api::Response&) {
        (LoginController::getInstance()->*member)(request);
    };
}

std::shared_ptr<Profile> loginProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

void hideLoginWaiting()
{
    OnlineManager::getInstance()->hideWaiting();
}

// A mail account: the profile no longer counts as a store-login one.
void markLoginMailAccount()
{
    if (const std::shared_ptr<Profile> current = loginProfile()) {
        current->setGooglePlayAccount(false);
        current->markDirty();
        current->requestSave();
    }
}

// Whole hours, rounded down: 7199 seconds give "1" and 7200 give "2". No profile, a missing flag
// or a negative time gives "0".
std::string loginHoursLabel()
{
    int32_t seconds = 0;
    if (const std::shared_ptr<Profile> current = loginProfile()) {
        seconds = current->getFlags().getInteger("USER_PLAYING_TIME", 0);
    }
    return std::to_string(seconds > 0 ? seconds / 3600 : 0);
}

} // namespace

// The hooks are empty until someone assigns them through this reference, so each one is tested
// before it is called.
LoginController::Hooks& LoginController::hooks()
{
    static Hooks installed;
    return installed;
}

LoginController* LoginController::getInstance()
{
    // The initialiser runs once, on the first call, so the ticket source is in place before the
    // controller can send an association. The controller is never deleted, which lets late answers
    // still reach it.
    static LoginController* controller = [] {
        // The service ties a Steam identity to an account only with Steam's ticket for it.
        qz::api::requests::social::Associate::setTicketSource([](const std::string& network) {
            // Other networks get an empty ticket.
            return network == "steam" ? qz::sdk::SocialGaming::getInstance()->getAuthTicket() : std::string();
        });
        return new LoginController();
    }();
    return controller;
}

// Forgets what is carried from one step to the next, but does not cancel requests already sent:
// their handlers still run and then find an empty address and no conflict.
void LoginController::reset()
{
    pendingNickname.clear();
    email.clear();
    interactive = false;
    pendingConflict.reset();
}

// False when no screen hook is installed, otherwise the hook's own result. The login steps ignore
// it, so a run without screens still goes through the same profile changes and events.
bool LoginController::open(const ScreenRequest& request)
{
    if (!hooks().openScreen) {
        qz::tools::log("[LoginController] no screens to show %s", request.screen.c_str());
        return false;
    }
    return hooks().openScreen(request);
}

void LoginController::openError(const std::string& infoKey)
{
    ScreenRequest request;
    request.screen = "LoginErrorScreen";
    request.titleKey = kLoginErrorTitle;
    request.infoKey = infoKey;
    open(request);
}

void LoginController::showWaiting(const std::string& text)
{
    OnlineManager::getInstance()->showWaiting(text);
}

// ---- e-mail accounts ------------------------------------------------------------------------

void LoginController::checkEmail(const std::string& address)
{
    // Kept for the later steps: password login, account creation, recovery and account update send
    // this address without asking for it again.
    email = address;
    qz::api::Api::call<qz::api::requests::account::Check>(address, loginHandler(&LoginController::onEmailChecked));
    showWaiting(Localization::getInstance().get("WaitingMessages/checkingUserEmail"));
}

void LoginController::onEmailChecked(const RequestPtr& request)
{
    hideLoginWaiting();
    if (!loginSucceeded(request)) {
        openError();
        return;
    }
    // The static cast is enough, since loginSucceeded has already proved the type.
    const auto* check = static_cast<const ApiRequest*>(request.get());
    // Only a clear Yes leads to the password screen. Any other verdict, including an answer that
    // cannot be read as one, is treated as an unknown address and leads to account creation.
    const bool known = qz::api::answer::verdictOf(check->response.get(), "LoginController::onEmailChecked") ==
                       qz::api::answer::Verdict::Yes;
    ScreenRequest next;
    next.screen = known ? "InputPwdScreen" : "CreateAccountScreen";
    open(next);
}

void LoginController::loginWithPassword(const std::string& password)
{
    qz::api::Api::call<qz::api::requests::account::Login>(email, password,
                                                          loginHandler(&LoginController::onPasswordLogin));
    showWaiting(Localization::getInstance().get("WaitingMessages/loggingAccount"));
}

void LoginController::onPasswordLogin(const RequestPtr& request)
{
    // Null when the request is of another type, hence the tests before each use below.
    auto* login = dynamic_cast<qz::api::requests::account::Login*>(request.get());
    // The password is not kept past its request.
    if (login != nullptr) login->password.assign(login->password.size(), '\0');
    if (loginSucceeded(request)) {
        markLoginMailAccount();
        if (login != nullptr && login->created) {
            // The first login with the mailed password made the account, from this
            // installation's own: it takes its nickname next (one it has already, from Steam,
            // stays).
            hideLoginWaiting();
            if (!login->nickname.empty()) {
                accountMade();
                return;
            }
            // Without a nickname the account is not finished: no reward is granted and nothing is
            // reported on this way out, as both belong to accountMade.
            ScreenRequest name;
            name.screen = "NewAccountScreen";
            open(name);
            return;
        }
        // Without a synchronisation (cloud saving off) nothing else would close the waiting popup.
        if (!OnlineManager::getInstance()->syncAccount(true)) hideLoginWaiting();
        reportLogin("mail");
        return;
    }
    hideLoginWaiting();
    // Error code 1 is the wrong password. The player goes back to the password screen with an
    // error text, and email is still set, so only the password has to be typed again. Other
    // failures get the general error screen.
    if (login != nullptr && login->errorCode == 1) {
        ScreenRequest again;
        again.screen = "InputPwdScreen";
        again.infoKey = "LoginError/wrongPwd";
        again.infoIsError = true;
        open(again);
        return;
    }
    openError();
}

void LoginController::createAccount(const std::string& nickname)
{
    // The address comes from checkEmail; only the nickname is new at this point.
    qz::api::Api::call<qz::api::requests::account::Create>(nickname, email,
                                                           loginHandler(&LoginController::onAccountCreated));
    showWaiting(Localization::getInstance().get("WaitingMessages/creatingAccount"));
}

void LoginController::onAccountCreated(const RequestPtr& request)
{
    hideLoginWaiting();
    if (loginSucceeded(request)) {
        accountMade();
        return;
    }
    const auto* create = dynamic_cast<const qz::api::requests::account::Create*>(request.get());
    // Error code 1 is a nickname already in use, which the player can correct, so the nickname
    // screen opens again instead of the general error.
    if (create != nullptr && create->errorCode == 1) {
        ScreenRequest again;
        again.screen = "NewAccountScreen";
        again.infoKey = "LoginError/nicknameTaken";
        again.infoIsError = true;
        open(again);
        return;
    }
    openError();
}

// The common end of both ways to a new mail account: createAccount, and a first password login
// that already has a nickname. The reward is added on each call with no check for an earlier one,
// so call this once per account made.
void LoginController::accountMade()
{
    ScreenRequest done;
    done.screen = "SignUpSuccessScreen";
    open(done);
    markLoginMailAccount();
    qz::tools::GlobalNotifier::getInstance().postEvent("account_created_or_logged");
    grantNewAccountReward();
    reportRegistration("mail");
}

void LoginController::recoverPassword()
{
    // Uses the address of the last checkEmail, which is empty before the first check and after
    // reset.
    OnlineManager::getInstance()->recoverPassword(email);
}

void LoginController::updateAccount()
{
    // Without a nickname there is nothing to update. The request has no completion, so its outcome
    // changes nothing here.
    if (pendingNickname.empty()) return;
    qz::api::Api::call<qz::api::requests::account::Update>(pendingNickname, email, nullptr);
}

// ---- the platform login ---------------------------------------------------------------------

void LoginController::onLoggedIn(bool ok)
{
    // Steam reports a signed-in player; a refusal counts as an unknown status.
    onLogin(ok ? 1 : 2);
}

// Maps a platform status to the next step. 1 is a signed-in player and 0 leaves the waiting popup
// as it is, while 4, 5 and -1 hide it and have their own handling. A refusal arrives from
// onLoggedIn as 2, which has no case of its own and takes the default branch.
void LoginController::onLogin(int status)
{
    qz::tools::log("gpg LoginController::onLogin %d", status);
    switch (status) {
    case 0:
        qz::tools::log("gpg LoginController::onLogin PROMPT_LOGIN");
        break;
    case 1: {
        const std::shared_ptr<Profile> current = loginProfile();
        const std::string platformId = qz::sdk::SocialGaming::getInstance()->getUserId();
        // A profile that already carries this platform id needs no request. With another id, or
        // with no profile, the identity is sent to the service, and the popup stays until
        // onSteamAssociated hides it.
        if (current == nullptr || platformId != current->getSocialUserId()) {
            associateSteam();
        } else {
            hideLoginWaiting();
        }
        break;
    }
    case 4: {
        qz::tools::log("gpg LoginController::onLogin GOOGLE_PLAY_NEED_UPDATE");
        qz::tools::log("gpg LoginController::");
        hideLoginWaiting();
        ScreenRequest alert;
        alert.screen = "AlertOk";
        alert.titleKey = "GooglePlayNeedUpdate/Title";
        alert.infoKey = "GooglePlayNeedUpdate/Caption";
        open(alert);
        break;
    }
    case 5: {
        qz::tools::log("gpg LoginController::onLogin SIGNOUT");
        hideLoginWaiting();
        ScreenRequest alert;
        alert.screen = "AlertOk";
        alert.titleKey = "LoginError/googlePlayGameSignedOut.Title";
        alert.infoKey = "LoginError/googlePlayGameSignedOut.Caption";
        open(alert);
        if (const std::shared_ptr<Profile> current = loginProfile()) {
            writeSocialId(*current, "facebook", std::string());
            writeSocialId(*current, "gamecenter", std::string());
            writeSocialId(*current, "googleplaygame", std::string());
        }
        break;
    }
    case -1:
        qz::tools::log("gpg LoginController::onLogin SERVICE_DISABLED");
        hideLoginWaiting();
        // Without the interactive flag the failure opens no screen; only the log line and the
        // event below tell of it.
        if (interactive) {
            ScreenRequest methods;
            methods.screen = "LoginMethodScreen";
            open(methods);
            openError("LoginError/gamecenterDisabled");
        }
        break;
    default:
        qz::tools::log("gpg LoginController::onLogin else ERROR?");
        hideLoginWaiting();
        if (interactive) openError("LoginError/gamecenterLoginError");
        break;
    }
    // Posted for every status, also while the association started by status 1 is still waiting for
    // its answer. Code that needs the finished login has to wait for "account_created_or_logged".
    qz::tools::GlobalNotifier::getInstance().postEvent("login_status_changed");
}

void LoginController::associateSteam()
{
    qz::sdk::SocialGaming* social = qz::sdk::SocialGaming::getInstance();
    // The waiting popup of the login button stays open.
    qz::api::Api::call<qz::api::requests::social::Associate>("steam", social->getUserId(), social->getUserName(),
                                                             std::string(), false,
                                                             loginHandler(&LoginController::onSteamAssociated));
}

// Three outcomes: success stores the identity and announces the account, error code 1 means the
// identity belongs to another account and starts the conflict, and anything else ends in the
// general error screen.
void LoginController::onSteamAssociated(const RequestPtr& request)
{
    auto* associate = dynamic_cast<qz::api::requests::social::Associate*>(request.get());
    if (associate != nullptr && loginSucceeded(request)) {
        hideLoginWaiting();
        if (const std::shared_ptr<Profile> current = loginProfile())
            writeSocialId(*current, associate->network, associate->id);
        ScreenRequest logged;
        logged.screen = "LoggedScreen";
        open(logged);
        qz::tools::GlobalNotifier::getInstance().postEvent("account_created_or_logged");
        grantNewAccountReward();
        reportRegistration(associate->network);
        return;
    }
    hideLoginWaiting();
    if (associate != nullptr && associate->errorCode == 1) {
        // Stored before the screen opens, because keepCurrentAccount and useExistingAccount do
        // nothing without it.
        pendingConflict = associate->getConflict();
        ScreenRequest conflict;
        conflict.screen = "AccountsConflictScreen";
        // userIdA comes from the refused association, userIdB is the account in use now.
        conflict.userIdA = associate->kivId;
        conflict.userIdB = OnlineManager::getInstance()->getUserId();
        open(conflict);
        return;
    }
    openError();
}

// ---- the identity conflict -----------------------------------------------------------------

void LoginController::keepCurrentAccount()
{
    resolveConflict(true);
}

void LoginController::useExistingAccount()
{
    resolveConflict(false);
}

// Sends the player's choice: true keeps the account in use, false goes over to the other one. The
// answer to either request arrives in onConflictResolved.
void LoginController::resolveConflict(bool keepCurrent)
{
    if (pendingConflict == nullptr) return;
    const qz::api::Completion done = loginHandler(&LoginController::onConflictResolved);
    const RequestPtr started =
        keepCurrent ? pendingConflict->keepLocalAccount(done) : pendingConflict->keepRemoteAccount(done);
    // The identity is written before the service has answered. If the request fails,
    // onConflictResolved blanks it again, so the two places must stay in step. A conflict of
    // another type carries no network or id and skips the write.
    if (const auto* social = dynamic_cast<const qz::api::SocialConflict*>(pendingConflict.get())) {
        if (const std::shared_ptr<Profile> current = loginProfile())
            writeSocialId(*current, social->network, social->id);
    }
    // Keeping the current account may need no request. The choice is then complete, and a waiting
    // popup would stay open because no handler would come to hide it.
    if (keepCurrent && started == nullptr) {
        pendingConflict.reset();
        return;
    }
    showWaiting(Localization::getInstance().get("WaitingMessages/solvingAccountConflict"));
}

void LoginController::onConflictResolved(const RequestPtr& request)
{
    if (!loginSucceeded(request)) {
        hideLoginWaiting();
        // The service opens or moves the other account only for an installation that has
        // proven it; anywhere else the player logs in to it with its e-mail and password.
        const auto* byId = dynamic_cast<const qz::api::requests::account::KivIdLogin*>(request.get());
        // The type of the failed request depends on the choice made, so both are tried and a cast
        // that does not fit gives null.
        const auto* forced = dynamic_cast<const qz::api::requests::social::Associate*>(request.get());
        // The same refusal has two numbers: 2 from the login by id, 3 from the association.
        const bool unproven =
            (byId != nullptr && byId->errorCode == 2) || (forced != nullptr && forced->errorCode == 3);
        // The identity is not this account's after all: the next login with it asks again.
        if (const auto* social = dynamic_cast<const qz::api::SocialConflict*>(pendingConflict.get())) {
            if (const std::shared_ptr<Profile> current = loginProfile())
                writeSocialId(*current, social->network, std::string());
        }
        pendingConflict.reset();
        if (unproven) {
            openError("LoginError/proveAccount");
        } else {
            openError();
        }
        return;
    }
    // When a synchronisation starts, pendingConflict has to outlive this handler, because
    // onProfileRestored still reads the network and id from it. The popup stays open for the same
    // stretch.
    if (!OnlineManager::getInstance()->syncAccount(true)) {
        // No restore was started (cloud saving off): the choice is done here.
        pendingConflict.reset();
        hideLoginWaiting();
    }
}

void LoginController::onProfileRestored()
{
    // The cast gives null when no conflict is pending, so a restore that has nothing to do with
    // one goes straight to the last two steps.
    if (const auto* social = dynamic_cast<const qz::api::SocialConflict*>(pendingConflict.get())) {
        // Written again because the restored profile may not hold the identity that
        // resolveConflict put into the earlier one.
        if (const std::shared_ptr<Profile> current = loginProfile())
            writeSocialId(*current, social->network, social->id);
        if (social->network == "facebook") updateAccount();
        reportLogin(social->network);
    }
    // Only now, after the last use of social, which points into this object.
    pendingConflict.reset();
    OnlineManager::getInstance()->onSyncFinished(true);
}

// ---- profile and rewards ---------------------------------------------------------------------

void LoginController::writeSocialId(Profile& profile, const std::string& network, const std::string& id)
{
    // Changes the id of one network per call. Facebook and gamecenter also switch the store-login
    // flag off, and googleplaygame switches it on. These three share the markDirty and save
    // request at the end, which the other branches do not reach.
    if (network == "facebook") {
        profile.setFacebookId(id);
        profile.setGooglePlayAccount(false);
    } else if (network == "gamecenter") {
        profile.setGameCenterId(id);
        profile.setGooglePlayAccount(false);
    } else if (network == "googleplaygame") {
        profile.setGooglePlayGameId(id);
        profile.setGooglePlayAccount(true);
    } else if (network == "steam") {
        // Kept in memory only: the Steam account id is not part of the save.
        profile.setSocialUserId(id);
        profile.requestSave();
        return;
    } else {
        // An unknown network leaves the profile untouched and asks for no save.
        return;
    }
    profile.markDirty();
    profile.requestSave();
}

void LoginController::grantNewAccountReward()
{
    const int32_t amount = OnlineManager::getInstance()->getRewardsSettings()->getNewAccountRewardInMana();
    if (const std::shared_ptr<Profile> current = loginProfile()) {
        // A negative setting is taken as 0. Cast directly, -1 would become 4294967295 mana.
        current->addMana(amount > 0 ? static_cast<uint32_t>(amount) : 0u);
        current->addKarma(0);
    }
}

void LoginController::reportRegistration(const std::string& source)
{
    // Logged even when no hook is installed. The played hours appear only in this line; the hook
    // receives just the source.
    qz::tools::log("[LoginController] registration (%s, %s h played)", source.c_str(), loginHoursLabel().c_str());
    if (hooks().reportRegistration) hooks().reportRegistration(source);
}

void LoginController::reportLogin(const std::string& source)
{
    // Without a hook a login leaves no trace here, unlike a registration, which is logged first.
    if (hooks().reportLogin) hooks().reportLogin(source);
}
