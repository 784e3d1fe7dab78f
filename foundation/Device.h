#pragma once
// Small helpers about the device and the system: fixed device facts, the stored screen size
// and point scale, the network state, CRC-32, compact number and time texts, links, the
// clipboard and the system-event listeners.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace platform::os {
class UrlOpening;
}

namespace device {

struct Size {
    float width = 0.0f;
    float height = 0.0f;
};

std::string getLanguage();
std::string getTimeZone();
std::string getOperatingSystemVersion();
std::string getDeviceModelName();
std::string getOperatingSystemName();
std::string getApplicationVersion();
std::string getApplicationBuildNumber();

// Stores the window size; true when it differs from the stored one.
bool setScreenSizeInPixels(float width, float height);
Size getScreenSizeInPixels();
Size getScreenSizeInPoints();
// min(4, width / 450, height / 280) of the stored size.
float getPointScale();

} // namespace device

namespace network {

// Posts "network_enabled_event" once, at launch.
void registerNetworkEvents();
bool isNetworkAvailable();

} // namespace network

// zlib also has a global function named crc32: a file that includes both zlib.h and this
// header cannot use this namespace.
namespace crc32 {

// The table is built at compile time; kept for the launch sequence, which calls it once.
void initTable();
uint32_t compute(const void* bytes, std::size_t length);

} // namespace crc32

namespace qz::tools::strings {

std::string formatNumber(uint32_t n);
std::string formatDuration(std::time_t seconds);
std::string formatShortDuration(std::time_t seconds);

struct DurationParts {
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};
DurationParts splitDuration(std::time_t from, std::time_t to);

} // namespace qz::tools::strings

namespace qz::tools::system {

// Opens an http or https link in the desktop's browser; anything else is logged and ignored
// (null). The opening tells, a moment later, whether a browser could be started.
std::shared_ptr<const platform::os::UrlOpening> openURL(const std::string& url);
void copyToClipboard(const std::string& text);

// Base of objects that want to hear about system events (a finished share, for instance).
// Constructing one registers it; destroying it unregisters it.
class SystemEventListener {
public:
    SystemEventListener();
    virtual ~SystemEventListener();
    SystemEventListener(const SystemEventListener&) = delete;
    SystemEventListener& operator=(const SystemEventListener&) = delete;

    virtual void onSystemEvent(bool success) = 0;
};

// Delivers a system event to every registered listener (main thread). A listener removed
// during the delivery is not called any more.
void notifySystemEvent(bool success);

} // namespace qz::tools::system
