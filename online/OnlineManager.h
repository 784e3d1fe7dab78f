#pragma once

// The online manager. Until the online services are built it stands in for their start-up:
// the first update ends the login attempt with "online_logged_error" (there is no service to
// log in to), which is the event the rest of the start-up chain waits for.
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

    bool hasReportedLogin() const { return loginReported; }
    bool isSocialStarted() const { return socialStarted; }

protected:
    OnlineManager() = default;

private:
    bool loginReported = false;
    bool socialStarted = false;
};
