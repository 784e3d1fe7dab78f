#pragma once
// The login controller: the work behind the account screens. It runs the e-mail account flow
// (the address, its password or one mailed to it, whose first login makes a new player's
// account, then the nickname), the platform login with Steam and the tie of the Steam identity
// to the player's account, the choice when that identity already belongs to another account,
// and the last step of a restore (the cloud profile has become the current one). The screens
// collect what the player types and call it; it sends the account requests, shows progress in
// the online manager's waiting popup and opens the next screen from each answer.
//
// The screens live above the online layer: the screens layer tells the controller how to open
// them (hooks().openScreen) at start-up. Passwords go from the field to the request and are
// neither kept nor logged.

#include <functional>
#include <memory>
#include <string>

#include "online/SocialGaming.h"

namespace qz::api {
class Conflict;
class Request;
struct Response;
} // namespace qz::api

class Profile;

class LoginController : public qz::sdk::SocialGaming::Listener {
public:
    // A screen the controller (or the online manager) wants on top of the running scene.
    struct ScreenRequest {
        // The screen's class name: "InputPwdScreen", "CreateAccountScreen", "NewAccountScreen",
        // "SignUpSuccessScreen", "LoggedScreen", "LoginErrorScreen", "AccountsConflictScreen",
        // "LoginMethodScreen", "SentPwdScreen", "SyncFinishedScreen", "AnonymousLoginScreen",
        // "AlertOk".
        std::string screen;
        // Keys of the language table: the title and the info text (empty: the layout's own).
        std::string titleKey;
        std::string infoKey;
        // The info text is an error, drawn in red.
        bool infoIsError = false;
        // The two accounts of a conflict screen: the one holding the identity, this one.
        std::string userIdA;
        std::string userIdB;
        // Shown only when the top popup is not a screen of the same layout already.
        bool unlessOnTop = false;
    };

    struct Hooks {
        // Opens a screen: true when it is shown (or, with unlessOnTop, one of its layout is on
        // top already). Unset: nothing is shown (logged).
        std::function<bool(const ScreenRequest&)> openScreen;
        // The analytics reports of a registration and of a login, with the social source
        // ("mail", "steam", ...). The registration report also counts for the missions.
        std::function<void(const std::string& source)> reportRegistration;
        std::function<void(const std::string& source)> reportLogin;
    };
    static Hooks& hooks();

    static LoginController* getInstance();

    // ---- e-mail accounts (the screens call these) ----
    void checkEmail(const std::string& address);
    void loginWithPassword(const std::string& password);
    void recoverPassword();
    void createAccount(const std::string& nickname);

    // ---- the identity conflict: keep this device's account (B) or the other one (A) ----
    void keepCurrentAccount();
    void useExistingAccount();

    // ---- the platform login ----
    // Steam reports a login (true: signed in).
    void onLoggedIn(bool ok) override;
    // The platform's login status: 1 signed in; 0, 4, 5, -1 and others as other platforms
    // report them.
    void onLogin(int status);
    // The cloud profile has become the current one after a restore.
    void onProfileRestored();

    void showWaiting(const std::string& text);
    void updateAccount();

    // Platform-login failures are shown to the player once set (the login button sets it).
    void setInteractive(bool value) { interactive = value; }
    bool isInteractive() const { return interactive; }
    const std::string& getEmail() const { return email; }
    bool hasPendingConflict() const { return pendingConflict != nullptr; }
    const std::shared_ptr<qz::api::Conflict>& getPendingConflict() const { return pendingConflict; }

    // Opens a screen through the hooks (logged when no screens layer is there); the hook's answer.
    static bool open(const ScreenRequest& request);
    // The error popup with "LoginError/errorTitle" and an info key.
    static void openError(const std::string& infoKey = "LoginError/unexpected");

    // Writes a social identity into the profile by the network's kind (see the .cpp);
    // exposed for the profile-restored step and its tests.
    static void writeSocialId(Profile& profile, const std::string& network, const std::string& id);

    // Tests: a conflict as a refused association leaves it.
    void setPendingConflict(std::shared_ptr<qz::api::Conflict> conflict) { pendingConflict = std::move(conflict); }
    // Tests: forget the address, the conflict and the interactive flag.
    void reset();

private:
    LoginController() = default;

    void onEmailChecked(const std::shared_ptr<qz::api::Request>& request);
    void onPasswordLogin(const std::shared_ptr<qz::api::Request>& request);
    void onAccountCreated(const std::shared_ptr<qz::api::Request>& request);
    // An e-mail account was made: the success notice, the new-account reward and the reports.
    void accountMade();
    void onSteamAssociated(const std::shared_ptr<qz::api::Request>& request);
    void onConflictResolved(const std::shared_ptr<qz::api::Request>& request);
    void associateSteam();
    void grantNewAccountReward();
    void reportRegistration(const std::string& source);
    void reportLogin(const std::string& source);
    void resolveConflict(bool keepCurrent);

    std::string pendingNickname;
    std::string email;
    bool interactive = false;
    std::shared_ptr<qz::api::Conflict> pendingConflict;
};
