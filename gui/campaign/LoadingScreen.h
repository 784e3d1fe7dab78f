#pragma once
// The full-screen popup of a story level that loads or restarts, and of a lost level's paid
// continue. The plain form shows a text, a looping decoration and the avatar of the controlled
// character, and runs the caller's work 1.5 s after it is shown (the screen is then already on
// display while the work blocks the main thread); the store's screens use it as a waiting screen
// while a purchase runs. The extra-life and extra-time forms offer a continue for karma with a
// countdown: paying reports true, a countdown that ran out reports false each second until the
// caller closes the popup. The popup never closes itself.

#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

class LoadingScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static LoadingScreen* create();
    static LoadingScreen* createExtraLife(int karmaCost, int timeoutSeconds);
    static LoadingScreen* createExtraTime(int extraSeconds, int karmaCost, int timeoutSeconds);
    ~LoadingScreen() override;

    bool init(bool extraLifeForm, bool extraTimeForm, int karmaPrice, int timeout, int extraSecondsGranted);

    void setText(const std::string& text);
    // The avatar animation of the controlled character's type ("AniGaia" for any other type).
    void showAvatarFor(const std::string& controlledType);
    void showAvatarAnimation(const std::string& name);
    static std::string avatarFor(const std::string& controlledType);

    void setOnAfterPush(std::function<void()> callback) { onAfterPush = std::move(callback); }
    void setOnClosed(std::function<void()> callback) { onClosedCallback = std::move(callback); }
    void setOnContinueResult(std::function<void(bool)> callback) { onContinueResult = std::move(callback); }

    const std::string& layoutName() override;
    void setup() override;
    void afterLocalize() override;
    void onShown() override;
    void onClosed() override;
    void setActive(bool active) override;
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    bool pausesGame() override { return true; }
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The continue button: pays when the karma suffices, else offers the shop.
    void onCurrencyButton();
    bool isOfferForm() const { return extraLife || extraTime; }
    bool isCountdownRunning() const { return countdownRunning; }
    unsigned getSecondsLeft() const { return secondsLeft; }

    // Seconds between showing the plain form and running its work.
    static constexpr float kAfterPushDelay = 1.5f;

private:
    void startCountdown();
    void tickCountdown();
    void updateTimerLabel(bool clear);
    void updatePriceLabel();
    void pay();

    std::function<void()> onAfterPush;
    std::function<void()> onClosedCallback;
    bool extraLife = false;
    bool extraTime = false;
    int karmaCost = 0;
    unsigned secondsLeft = 0;
    int timeoutSeconds = 0;
    bool countdownRunning = false;
    int extraSeconds = 0;
    std::function<void(bool)> onContinueResult;
    bool wentToShop = false;
    bool paidAfterPurchase = false;
};
