#include "platform/sdk/AdServices.h"

#include <algorithm>

namespace qz::sdk {

namespace {
VideoInterface::Delegate* videoDelegate = nullptr;
SupersonicInterface::Delegate* supersonicDelegate = nullptr;
TapjoyInterface::Delegate* tapjoyDelegate = nullptr;
} // namespace

void VideoInterface::setDelegate(Delegate* delegate)
{
    videoDelegate = delegate;
}
VideoInterface::Delegate* VideoInterface::getDelegate()
{
    return videoDelegate;
}
void VideoInterface::showInterstitial(const std::string&) {}
void VideoInterface::requestInterstitial() {}

void SupersonicInterface::setDelegate(Delegate* delegate)
{
    supersonicDelegate = delegate;
}
SupersonicInterface::Delegate* SupersonicInterface::getDelegate()
{
    return supersonicDelegate;
}
bool SupersonicInterface::showRewardedVideo(const std::string&)
{
    return false;
}
void SupersonicInterface::preparePlacement(const std::string&) {}

void TapjoyInterface::setDelegate(Delegate* delegate)
{
    tapjoyDelegate = delegate;
}
TapjoyInterface::Delegate* TapjoyInterface::getDelegate()
{
    return tapjoyDelegate;
}
bool TapjoyInterface::showOfferwall(const std::string&)
{
    return false;
}
void TapjoyInterface::preparePlacement(const std::string&) {}

namespace {
std::vector<ShareModuleInterface::Listener*> shareListeners;
ShareModuleInterface::Request pendingShare;
ShareModuleInterface::Request lastShare;
} // namespace

void ShareModuleInterface::registerListener(Listener* listener)
{
    if (listener == nullptr) return;
    if (std::find(shareListeners.begin(), shareListeners.end(), listener) == shareListeners.end())
        shareListeners.push_back(listener);
}

void ShareModuleInterface::unregisterListener(Listener* listener)
{
    shareListeners.erase(std::remove(shareListeners.begin(), shareListeners.end(), listener), shareListeners.end());
}

const std::vector<ShareModuleInterface::Listener*>& ShareModuleInterface::getListeners()
{
    return shareListeners;
}

void ShareModuleInterface::setTitle(const std::string& title)
{
    pendingShare.title = title;
}

void ShareModuleInterface::setDescription(const std::string& description)
{
    pendingShare.description = description;
}

void ShareModuleInterface::setImagePath(const std::string& path)
{
    pendingShare.imagePath = path;
}

bool ShareModuleInterface::share(int network)
{
    const int shares = lastShare.shares + 1;
    lastShare = pendingShare;
    lastShare.network = network;
    lastShare.shares = shares;
    return false;
}

const ShareModuleInterface::Request& ShareModuleInterface::getLastRequest()
{
    return lastShare;
}

} // namespace qz::sdk
