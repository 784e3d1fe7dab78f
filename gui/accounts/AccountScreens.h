#pragma once
// The account popups: the invitation to make an account, the ways to log in, and the e-mail
// flow with its notices. Each is created with its create() (null when its layout cannot be set
// up) and pushed on the running scene's popup stack; each step closes its popup before the
// next one is pushed. The work (requests, the waiting popup, what opens after an answer) is
// the login controller's (online/LoginController.h).
//
// Declining (later, guest, close on the invitation and on the e-mail, account-choice,
// nickname and password-sent popups) closes the popup and posts "account_create_later".

#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

namespace cocos2d::ui {
class TextField;
}

namespace accounts {

// What the fields accept. An address: not empty, no space, an "@" with a "." somewhere after
// it. A password: not empty, no space. A nickname: the text without leading and trailing
// spaces, not empty (returned empty when refused).
bool isValidEmail(const std::string& text);
bool isValidPassword(const std::string& text);
std::string trimNickname(const std::string& text);

// Pushes a popup on the running scene's stack; with unlessOnTop, not when the top popup has
// the same layout (the popup is then dropped). False when nothing was pushed.
bool pushOnRunningScene(BasePopup* popup, bool unlessOnTop = false);

// Closes the popup, then posts "account_create_later".
void decline(BasePopup& popup);

} // namespace accounts

// The invitation of a player without an account: go on as a guest or log in; shows what a new
// account earns.
class AnonymousLoginScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static AnonymousLoginScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void defaultFocus() override;
    void onEvent(const std::string&, const qz::tools::Any&) override {}
    void onLogin();
};

// The ways to log in: Steam or an e-mail address. Offline (or in maintenance) both are shown
// disabled and only declining is possible.
class LoginMethodScreen : public BasePopup {
public:
    static LoginMethodScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

// The popups with one text field: the address, the password, the nickname.
class AccountFieldPopup : public BasePopup {
public:
    static constexpr const char* FIELD = "center/MainPanel/ContainerTextField/TextField";
    cocos2d::ui::TextField* getTextField();
    std::string getFieldText();
    void setFieldText(const std::string& text);

protected:
    // Placeholder colour, length limit (0: none), the touch that starts typing.
    void setupField(int maxLength);
    // Stops typing, then closes.
    void closeField();
};

class InputMailScreen : public AccountFieldPopup {
public:
    static constexpr int MAX_LENGTH = 30;
    static InputMailScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void onOk();
};

class InputPwdScreen : public AccountFieldPopup {
public:
    static InputPwdScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void onLogin();
};

class NewAccountScreen : public AccountFieldPopup {
public:
    static constexpr int MAX_LENGTH = 20;
    static NewAccountScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void onCreate();
};

// The address has no account: try another address or create one.
class CreateAccountScreen : public BasePopup {
public:
    static CreateAccountScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

class SentPwdScreen : public BasePopup {
public:
    static SentPwdScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

class SignUpSuccessScreen : public BasePopup {
public:
    static SignUpSuccessScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

class LoggedScreen : public BasePopup {
public:
    static LoggedScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

// The error popup of the login flows; its opener sets title and text.
class LoginErrorScreen : public BasePopup {
public:
    static LoginErrorScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

// The end of an account synchronisation; leaving it posts "account_created_and_okeyed".
class SyncFinishedScreen : public BasePopup {
public:
    static SyncFinishedScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

// Registers the account screens by class name and gives the login controller its way to open
// them; called at start-up.
void registerAccountScreens();
