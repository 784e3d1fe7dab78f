/*
 * Keeps two lists under one mutex: gWaiting holds what take() will hand out, while gPosted
 * remembers each notice of the run so that a repeat is dropped even after it was taken.
 */
#include "foundation/PlayerNotices.h"

#include <algorithm>
#include <mutex>

#include "foundation/Log.h"

namespace {

std::mutex gMutex;
std::vector<PlayerNotices::Notice> gWaiting;
std::vector<PlayerNotices::Notice> gPosted;

} // namespace

void PlayerNotices::post(const std::string& titleKey, const std::string& textKey)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const Notice notice{titleKey, textKey};
    // Title and text must both match to count as a repeat, whereas wasPosted compares the text
    // alone.
    if (std::find(gPosted.begin(), gPosted.end(), notice) != gPosted.end()) {
        return;
    }
    qz::tools::log("[PlayerNotices] the player will be told: %s", textKey.c_str());
    gPosted.push_back(notice);
    gWaiting.push_back(notice);
}

std::vector<PlayerNotices::Notice> PlayerNotices::take()
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<Notice> taken;
    // The swap empties gWaiting and leaves gPosted as it is.
    taken.swap(gWaiting);
    return taken;
}

bool PlayerNotices::wasPosted(const std::string& textKey)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return std::any_of(gPosted.begin(), gPosted.end(), [&](const Notice& n) { return n.textKey == textKey; });
}

void PlayerNotices::resetForTesting()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gWaiting.clear();
    gPosted.clear();
}
