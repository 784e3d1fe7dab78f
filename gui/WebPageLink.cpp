/*
 * Hands an address to the system and tells the player when that fails. Outcomes known at once are
 * settled inside open(); a pending one goes to an AnswerWatch, which the scheduler polls until an
 * answer comes or the time limit passes.
 */
#include "gui/WebPageLink.h"

#include <memory>

#include "foundation/Device.h"
#include "foundation/Log.h"
#include "gui/AlertOk.h"
#include "platform/os/OsSystem.h"
#include "base/Director.h"
#include "base/Scheduler.h"

namespace {

const char* const kTitle = "Generic/NotAvailable";
const char* const kNoPage = "WebPage/NotAvailable";
const char* const kNoBrowser = "WebPage/NoBrowser";
const char* const kWatchKey = "webPageAnswer";
constexpr float kWatchInterval = 0.1f;
// Raised when a watch is scheduled and lowered just before it deletes itself, so the two must stay
// paired.
int gWaiting = 0;

// One link waiting for the desktop's answer; it unschedules and deletes itself once answered.
struct AnswerWatch {
    std::shared_ptr<const platform::os::UrlOpening> opening;
    float waited = 0.0f;

    void check(float dt)
    {
        waited += dt;
        const platform::os::UrlOpening::State state = opening->get();
        if (state == platform::os::UrlOpening::Waiting && waited < WebPageLink::ANSWER_SECONDS) return;
        // Only a failure is reported; a success and a timeout both end the watch silently.
        if (state == platform::os::UrlOpening::Failed) {
            qz::tools::log("[WebPageLink] no browser could be started");
            AlertOk::tell(kTitle, kNoBrowser);
        }
        // Must come before the delete: the scheduled callback holds a bare pointer to this object
        // and would otherwise be called on freed memory.
        cocos2d::Director::getInstance()->getScheduler()->unschedule(kWatchKey, this);
        --gWaiting;
        delete this;
    }
};

} // namespace

int WebPageLink::getWaitingCount()
{
    return gWaiting;
}

void WebPageLink::open(const std::string& address)
{
    if (address.empty()) {
        qz::tools::log("[WebPageLink] the game has no address for this page");
        AlertOk::tell(kTitle, kNoPage);
        return;
    }
    std::shared_ptr<const platform::os::UrlOpening> opening = qz::tools::system::openURL(address);
    if (opening == nullptr) {
        AlertOk::tell(kTitle, kNoPage);
        return;
    }
    if (opening->get() == platform::os::UrlOpening::Opened) return;
    if (opening->get() == platform::os::UrlOpening::Failed) {
        AlertOk::tell(kTitle, kNoBrowser);
        return;
    }
    auto* watch = new AnswerWatch{opening};
    ++gWaiting;
    // The watch is its own timer target, so several links can wait under the same key without
    // replacing each other.
    cocos2d::Director::getInstance()->getScheduler()->schedule([watch](float dt) { watch->check(dt); }, watch,
                                                               kWatchInterval, false, kWatchKey);
}
