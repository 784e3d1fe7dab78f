#pragma once

#include <string>

// The online manager. Until the online services are built it stands in for their start-up:
// the first update ends the login attempt with "online_logged_error" (there is no service to
// log in to), which is the event the rest of the start-up chain waits for. Its update also
// answers the online requests no service took (online/Api.h).
class OnlineManager {
public:
    static OnlineManager* getInstance();
    // Puts another manager in place of the current one (tests give their fakes); the caller
    // keeps ownership. Null goes back to the program's own manager.
    static void setInstance(OnlineManager* manager);

    virtual ~OnlineManager() = default;

    // Per-tick online work on the main thread.
    virtual void update(float dt);
    // Back from the background: asks for the server time again when connected.
    virtual void onEnterForeground() {}
    // Starts the social services; later calls do nothing.
    virtual void startSocial();

    // The player's account. Until the online services exist there is none: no account, an
    // empty id, and the account prompt has no screen to open (false).
    virtual bool isAccountCreated() const { return false; }
    virtual std::string getUserId() const { return std::string(); }
    // Opens the account creation when no account exists yet; true when it opened.
    virtual bool promptAccountCreation();

    bool hasReportedLogin() const { return loginReported; }
    bool isSocialStarted() const { return socialStarted; }

protected:
    OnlineManager() = default;

private:
    bool loginReported = false;
    bool socialStarted = false;
};
