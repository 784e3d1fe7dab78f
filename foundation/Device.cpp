/*
 * Gathers small services for the game: device and version facts, the screen size, network state,
 * CRC-32, number and duration formatting, links, the clipboard and system event listeners. Most
 * functions stand alone or forward to platform::os. Two pieces of state persist between calls, the
 * screen size and the listener set; neither is locked, so their users must not run concurrently.
 */
#include "foundation/Device.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "platform/os/OsSystem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace device {

namespace {

// Gives the size getters and getPointScale usable, non-zero values until setScreenSizeInPixels is
// first called.
Size gScreenSize{960.0f, 640.0f};

} // namespace

std::string getLanguage()
{
    qz::tools::log("[device::getLanguage] NOT IMPLEMENTED");
    return "en";
}

std::string getTimeZone()
{
    qz::tools::log("[device::getTimeZone] NOT IMPLEMENTED");
    return "Europe/Paris";
}

std::string getOperatingSystemVersion()
{
    qz::tools::log("[device::getOperatingSystemVersion] NOT IMPLEMENTED");
    return "4.4.2";
}

std::string getDeviceModelName()
{
    qz::tools::log("[device::getDeviceModelName] NOT IMPLEMENTED");
    return "Windows PC";
}

std::string getOperatingSystemName()
{
    return "Windows";
}

std::string getApplicationVersion()
{
    const platform::os::ProgramVersion version = platform::os::programVersion();
    char text[64];
    std::snprintf(text, sizeof(text), "%d.%d.%d", version.major, version.minor, version.patch);
    return text;
}

std::string getApplicationBuildNumber()
{
    return std::to_string(platform::os::programVersion().build);
}

bool setScreenSizeInPixels(float width, float height)
{
    // Compared before the overwrite, so the result tells the caller whether this call altered the
    // stored size.
    const bool changed = width != gScreenSize.width || height != gScreenSize.height;
    gScreenSize = Size{width, height};
    return changed;
}

Size getScreenSizeInPixels()
{
    return gScreenSize;
}

Size getScreenSizeInPoints()
{
    qz::tools::log("[device::getScreenSizeInPoints] SAME AS [device::getScreenSizeInPixels]");
    return gScreenSize;
}

float getPointScale()
{
    // The tighter dimension decides, with 4 as the ceiling. At 960 x 640 the candidates are 4,
    // 2.13 and 2.29, giving 2.13; the ceiling takes over from 1800 x 1120 upwards.
    return std::min({4.0f, gScreenSize.width / 450.0f, gScreenSize.height / 280.0f});
}

} // namespace device

namespace network {

void registerNetworkEvents()
{
    // Posts the event at once; nothing is subscribed here.
    qz::tools::GlobalNotifier::getInstance().postEvent("network_enabled_event");
}

bool isNetworkAvailable()
{
    return platform::os::isInternetConnected();
}

} // namespace network

namespace crc32 {

namespace {

constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            // One step of the reflected CRC-32 division: the low bit leaves first, and the
            // polynomial is mixed in when that bit was set.
            value = (value & 1u) ? (0xEDB88320u ^ (value >> 1)) : (value >> 1);
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

} // namespace

// Has nothing to do because kTable is a compile-time constant, so compute may be called without
// it.
void initTable() {}

uint32_t compute(const void* bytes, std::size_t length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    // Starting from all ones makes leading zero bytes affect the result. With length 0 the final
    // inversion cancels this and the result is 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc = kTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

} // namespace crc32

namespace qz::tools::strings {

// Digits are cut off, never rounded, so a shown amount does not exceed the real one: 999999 gives
// "999.9K". Other results are 12345 as "12,345", 1234567 as "1.234M", 12345678 as "12.34M" and
// 4294967295 as "4.294B". The zero-padded remainders matter, as 1005 must read "1,005" and not
// "1,5".
std::string formatNumber(uint32_t n)
{
    char text[32];
    if (n < 1000u) {
        std::snprintf(text, sizeof(text), "%u", n);
    } else if (n < 100000u) {
        std::snprintf(text, sizeof(text), "%u%s%03u", n / 1000u, ",", n % 1000u);
    } else if (n < 1000000u) {
        std::snprintf(text, sizeof(text), "%u%s%01u%s", n / 1000u, ".", (n % 1000u) / 100u, "K");
    } else if (n < 10000000u) {
        std::snprintf(text, sizeof(text), "%u%s%03u%s", n / 1000000u, ".", (n % 1000000u) / 1000u, "M");
    } else if (n < 100000000u) {
        std::snprintf(text, sizeof(text), "%u%s%02u%s", n / 1000000u, ".", (n % 1000000u) / 10000u, "M");
    } else if (n < 1000000000u) {
        std::snprintf(text, sizeof(text), "%u%s%01u%s", n / 1000000u, ".", (n % 1000000u) / 100000u, "M");
    } else {
        std::snprintf(text, sizeof(text), "%u%s%03u%s", n / 1000000000u, ".", (n % 1000000000u) / 1000000u, "B");
    }
    return text;
}

namespace {

std::string formatUtc(std::time_t seconds, const char* pattern, const char* fallback)
{
    // Treats the duration as a moment after the epoch and reads its clock time. It has to be UTC,
    // since a local time zone would add its offset to the hours.
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr) {
        return fallback;
    }
    char text[64];
    if (std::strftime(text, sizeof(text), pattern, &parts) == 0) {
        return fallback;
    }
    return text;
}

} // namespace

std::string formatDuration(std::time_t seconds)
{
    // Whole days drop out because only the clock time is printed: 90061 seconds, a day and
    // 01:01:01, gives "01:01:01".
    return formatUtc(seconds, "%H:%M:%S", "00:00:00");
}

std::string formatShortDuration(std::time_t seconds)
{
    // Whole hours drop out in the same way, so 3661 seconds gives "01:01".
    return formatUtc(seconds, "%M:%S", "00:00");
}

DurationParts splitDuration(std::time_t from, std::time_t to)
{
    // The subtraction is done in 64 bits and then narrowed, so the span must fit in 32 bits, about
    // 68 years either way. A span of 93784 seconds splits into 1 day, 2 hours, 3 minutes and 4
    // seconds.
    const auto difference = static_cast<int32_t>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
    DurationParts parts;
    parts.days = difference / 86400;
    parts.hours = (difference % 86400) / 3600;
    parts.minutes = (difference % 3600) / 60;
    parts.seconds = difference % 60;
    return parts;
}

} // namespace qz::tools::strings

namespace qz::tools::system {

namespace {

std::set<SystemEventListener*>& listeners()
{
    // Created at the latest inside the first listener's constructor, so it outlives listeners with
    // static lifetime, whose destructors still erase themselves from it.
    static std::set<SystemEventListener*> registry;
    return registry;
}

} // namespace

std::shared_ptr<const platform::os::UrlOpening> openURL(const std::string& url)
{
    std::shared_ptr<const platform::os::UrlOpening> opening = platform::os::openUrl(url);
    // Null means the address was refused; it is logged and passed on, so callers must check before
    // using the result.
    if (opening == nullptr) {
        qz::tools::log("[system::openURL] refused a link that is not an http or https address: %s", url.c_str());
    }
    return opening;
}

void copyToClipboard(const std::string& text)
{
    platform::os::setClipboardText(text);
}

SystemEventListener::SystemEventListener()
{
    listeners().insert(this);
}

SystemEventListener::~SystemEventListener()
{
    listeners().erase(this);
}

void notifySystemEvent(bool success)
{
    // A callback may create or destroy listeners, which would invalidate iteration over the live
    // set, so the loop walks a copy.
    const std::set<SystemEventListener*> snapshot = listeners();
    for (SystemEventListener* listener : snapshot) {
        // Skips a listener destroyed by an earlier callback in this round, whose pointer in the
        // copy now dangles.
        if (listeners().count(listener) > 0) {
            listener->onSystemEvent(success);
        }
    }
}

} // namespace qz::tools::system
