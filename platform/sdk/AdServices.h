#pragma once
// The advertising, offer-wall and sharing SDKs. None of them exists on this platform: no
// interstitial or video is ever ready, a request to show one answers false, the offer wall never
// opens, and no delegate is ever called. The interfaces keep their shape so that the game's
// manager implements the delegates it would be given.

#include <cstdint>
#include <string>

namespace qz::sdk {

// Interstitials and the video advertisement service.
class VideoInterface {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void adOpened(const std::string& placement, bool interstitial) = 0;
        virtual void adClosed(const std::string& placement, bool interstitial) = 0;
        virtual void adEnded(const std::string& placement, bool completed) = 0;
    };
    static void setDelegate(Delegate* delegate);
    static Delegate* getDelegate();
    // Asks for an interstitial of the placement; nothing answers.
    static void showInterstitial(const std::string& placement);
    // Asks the service to load its next interstitial; no effect.
    static void requestInterstitial();
};

// Rewarded videos and interstitials of the second service.
class SupersonicInterface {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void videoAvailabilityChanged(bool available) = 0;
        virtual void videoOpened(bool) {}
        virtual void videoClosed(bool) {}
        virtual void videoFinished(bool completed) = 0;
        virtual void videoShowFailed() = 0;
        virtual void adStarted() = 0;
        virtual void adClicked() {}
        virtual void adStopped() = 0;
        virtual void interstitialBecameReady() = 0;
        virtual void interstitialFailed() = 0;
        virtual void interstitialOpened() {}
        virtual void interstitialClosed() = 0;
        virtual void interstitialClicked() {}
        virtual void interstitialShowFailed() = 0;
        virtual void interstitialShown() {}
    };
    static void setDelegate(Delegate* delegate);
    static Delegate* getDelegate();
    // True when a video started: never here.
    static bool showRewardedVideo(const std::string& placement);
    // Hands a placement to the service ahead of time; no effect.
    static void preparePlacement(const std::string& placement);
};

// The offer wall.
class TapjoyInterface {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void offerwallRequested() {}
        virtual void offerwallContentReady() = 0;
        virtual void offerwallOpened() = 0;
        virtual void offerwallClosed() = 0;
        virtual void offerwallCurrencyEarned(int32_t amount) = 0;
        virtual void offerwallFailed() {}
    };
    static void setDelegate(Delegate* delegate);
    static Delegate* getDelegate();
    // True when the wall opened: never here.
    static bool showOfferwall(const std::string& placement);
    static void preparePlacement(const std::string& placement);
};

// Sharing a picture or a text with another application: nothing to share with here.
class ShareModuleInterface {
public:
    // True when the share sheet opened: never here.
    static bool share(const std::string& text, const std::string& imagePath);
};

} // namespace qz::sdk
