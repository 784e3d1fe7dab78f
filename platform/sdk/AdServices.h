#pragma once
// The advertising, offer-wall and sharing SDKs. None of them exists on this platform: no
// interstitial or video is ever ready, a request to show one answers false, the offer wall never
// opens, and no delegate is ever called. The interfaces keep their shape so that the game's
// manager implements the delegates it would be given.

#include <cstdint>
#include <string>
#include <vector>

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

// Sharing a finished world's picture on a social network. There is no network to share with
// here: a share asks nothing of anyone and no listener is ever called. The stand-in keeps what
// the game handed it last, so a caller can be checked for what it would have shared.
class ShareModuleInterface {
public:
    struct ShareResult {
        std::string network;
        bool success = false;
    };
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onShareFinished(ShareResult result) = 0;
    };
    // What the game handed over: the texts and picture set before the last share, the network
    // it was asked for (-1 before any) and the number of shares asked since the start.
    struct Request {
        std::string title;
        std::string description;
        std::string imagePath;
        int network = -1;
        int shares = 0;
    };

    // A listener is held once; a null one is ignored.
    static void registerListener(Listener* listener);
    static void unregisterListener(Listener* listener);
    static const std::vector<Listener*>& getListeners();
    static void setTitle(const std::string& title);
    static void setDescription(const std::string& description);
    static void setImagePath(const std::string& path);
    // Asks for a share on network 0 or 1 of the texts and picture set before; false: nothing
    // opened, and no answer will come.
    static bool share(int network);
    static const Request& getLastRequest();
};

} // namespace qz::sdk
