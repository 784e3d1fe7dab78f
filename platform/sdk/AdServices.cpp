#include "platform/sdk/AdServices.h"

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

bool ShareModuleInterface::share(const std::string&, const std::string&)
{
    return false;
}

} // namespace qz::sdk
