/*
 * Checks device facts, text formatting, checksums, link opening and event delivery against known
 * answers. Several tests change process-wide state, such as the stored screen size, environment
 * variables, the link launcher or the network override, and set it back before they end because
 * later tests share the process. Events travel in two ways: a system event reaches its listeners
 * during the notify call, while the network event waits in GlobalNotifier until pending events are
 * dispatched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/LogCapture.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "platform/os/OsSystem.h"

namespace {

using testsupport::LogCapture;

TEST(DeviceFacts, FixedAnswersSayTheyAreFixed)
{
    struct Case {
        std::function<std::string()> ask;
        const char* answer;
        const char* line;
    };
    const Case cases[] = {
        {device::getLanguage, "en", "[device::getLanguage] NOT IMPLEMENTED"},
        {device::getTimeZone, "Europe/Paris", "[device::getTimeZone] NOT IMPLEMENTED"},
        {device::getOperatingSystemVersion, "4.4.2", "[device::getOperatingSystemVersion] NOT IMPLEMENTED"},
        {device::getDeviceModelName, "Windows PC", "[device::getDeviceModelName] NOT IMPLEMENTED"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.ask(), c.answer);
        // The second call shows that the notice is logged on every request, not just the first:
        // two calls, two lines.
        EXPECT_EQ(c.ask(), c.answer);
        EXPECT_EQ(log.count(c.line), 2);
    }
    LogCapture log;
    EXPECT_EQ(device::getOperatingSystemName(), "Windows");
    EXPECT_TRUE(log.lines().empty());
}

TEST(DeviceFacts, VersionComesFromTheBuild)
{
    const platform::os::ProgramVersion version = platform::os::programVersion();
    EXPECT_EQ(device::getApplicationVersion(), std::to_string(version.major) + "." + std::to_string(version.minor) +
                                                   "." + std::to_string(version.patch));
    EXPECT_EQ(device::getApplicationBuildNumber(), std::to_string(version.build));
    // A build whose version was left at 0.0.0 fails here.
    EXPECT_GE(version.major + version.minor + version.patch, 1);
}

TEST(DeviceScreen, StoredSizeAndPointScale)
{
    device::setScreenSizeInPixels(960.0f, 640.0f);
    // The scale is the smaller of width / 450 and height / 280, capped at 4. For 960 x 640 these
    // are 2.13 and 2.29, so width decides; for 1920 x 1081 they are 4.27 and 3.86, so height does;
    // 4000 x 3000 exceeds 4 both ways and gives 4.
    EXPECT_NEAR(device::getPointScale(), 960.0f / 450.0f, 1e-5);
    // The return value tells whether the stored size changed: true for a new size, false for the
    // same one again, true once the height differs by one pixel.
    EXPECT_TRUE(device::setScreenSizeInPixels(1920.0f, 1080.0f));
    EXPECT_FALSE(device::setScreenSizeInPixels(1920.0f, 1080.0f));
    EXPECT_TRUE(device::setScreenSizeInPixels(1920.0f, 1081.0f));
    EXPECT_NEAR(device::getPointScale(), 1081.0f / 280.0f, 1e-5);
    device::setScreenSizeInPixels(4000.0f, 3000.0f);
    EXPECT_EQ(device::getPointScale(), 4.0f);
    LogCapture log;
    // Points equal pixels here: the width comes back as 4000, not divided by the scale of 4.
    EXPECT_EQ(device::getScreenSizeInPoints().width, 4000.0f);
    EXPECT_TRUE(log.contains("[device::getScreenSizeInPoints] SAME AS [device::getScreenSizeInPixels]"));
    device::setScreenSizeInPixels(960.0f, 640.0f);
}

TEST(DeviceTexts, FormatNumberDropsDigitsNeverRounds)
{
    struct Case {
        uint32_t n;
        const char* text;
    };
    // Below 100000 all digits are shown with a comma. From there on four digits remain before K, M
    // or B and the rest is cut off, so 999999 gives 999.9K and does not round up to 1.000M. The
    // last case is the largest uint32_t.
    for (const Case& c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{12345, "12,345"}, Case{99999, "99,999"},
          Case{100000, "100.0K"}, Case{123456, "123.4K"}, Case{999999, "999.9K"}, Case{1000000, "1.000M"},
          Case{1234567, "1.234M"}, Case{12345678, "12.34M"}, Case{123456789, "123.4M"}, Case{999999999, "999.9M"},
          Case{1234567890, "1.234B"}, Case{4294967295u, "4.294B"}}) {
        EXPECT_EQ(qz::tools::strings::formatNumber(c.n), c.text) << c.n;
    }
}

TEST(DeviceTexts, Durations)
{
    // 3661 seconds is 3600 + 60 + 1, one of each unit.
    EXPECT_EQ(qz::tools::strings::formatDuration(3661), "01:01:01");
    EXPECT_EQ(qz::tools::strings::formatShortDuration(3661), "01:01");
    EXPECT_EQ(qz::tools::strings::formatDuration(0), "00:00:00");

    // Only the distance between the two times counts: 90061 is 86400 + 3600 + 60 + 1, one of each
    // part.
    const auto parts = qz::tools::strings::splitDuration(1000, 1000 + 90061);
    EXPECT_EQ(parts.days, 1);
    EXPECT_EQ(parts.hours, 1);
    EXPECT_EQ(parts.minutes, 1);
    EXPECT_EQ(parts.seconds, 1);
    // When the end lies before the start, each non-zero part carries the minus sign, so -3661
    // splits into 0, -1, -1, -1.
    const auto negative = qz::tools::strings::splitDuration(3661, 0);
    EXPECT_EQ(negative.days, 0);
    EXPECT_EQ(negative.hours, -1);
    EXPECT_EQ(negative.minutes, -1);
    EXPECT_EQ(negative.seconds, -1);
}

TEST(DeviceChecksum, MatchesTheStandardCrc32)
{
    crc32::initTable();
    EXPECT_EQ(crc32::compute("", 0), 0u);
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits.
    EXPECT_EQ(crc32::compute("123456789", 9), 0xCBF43926u);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(crc32::compute(fox.data(), fox.size()), 0x414FA339u);
}

// The desktop's opener as it runs: a stand-in xdg-open first on the search path ends well or
// in failure (as xdg-open does at once when it finds no browser), or there is no opener at all.
// The opening says which, a moment after the link was handed over.
TEST(DeviceSystem, TheOpeningSaysWhetherTheDesktopCouldOpenTheLink)
{
    namespace stdfs = std::filesystem;
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folderTemplate[] = "/tmp/pixelworld-opener-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    const stdfs::path folder = folderTemplate;
    // The values are copied into strings because a later setenv or unsetenv may invalidate what
    // getenv returned.
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    const std::string oldTest = std::getenv("PIXELWORLD_TEST") != nullptr ? std::getenv("PIXELWORLD_TEST") : "";
    struct Case {
        const char* name;
        const char* opener; // the stand-in's script; none when null
        platform::os::UrlOpening::State state;
    };
    // The script's exit status decides the state. PATH is replaced by the test folder, not
    // extended, so the third case finds no opener even on a machine that has one.
    const Case cases[] = {
        {"a browser started", "#!/bin/sh\nexit 0\n", platform::os::UrlOpening::Opened},
        {"no browser found", "#!/bin/sh\nexit 3\n", platform::os::UrlOpening::Failed},
        {"no opener", nullptr, platform::os::UrlOpening::Failed},
    };
    ::unsetenv("PIXELWORLD_TEST");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the previous case's script, without which "no opener" would still find one.
        // Removing a file that is absent is not an error.
        stdfs::remove(folder / "xdg-open");
        if (c.opener != nullptr) {
            // The unnamed stream closes at the end of this statement, so the script is complete
            // and no longer open for writing when it is run.
            std::ofstream(folder / "xdg-open") << c.opener;
            stdfs::permissions(folder / "xdg-open", stdfs::perms::owner_all);
        }
        ::setenv("PATH", folder.c_str(), 1);
        std::shared_ptr<const platform::os::UrlOpening> opening = qz::tools::system::openURL("https://example.org/");
        ::setenv("PATH", oldPath.c_str(), 1);
        ASSERT_NE(opening, nullptr);
        // Polls for about three seconds at most (300 times 10 ms). An opening still waiting after
        // that fails the check below instead of hanging the run.
        for (int i = 0; i < 300 && opening->get() == platform::os::UrlOpening::Waiting; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(opening->get(), c.state);
    }
    if (!oldTest.empty()) ::setenv("PIXELWORLD_TEST", oldTest.c_str(), 1);
    stdfs::remove_all(folder);
    // A refused link returns null, whereas an accepted link whose opener fails returns an object
    // in the Failed state, so callers have to handle both.
    EXPECT_EQ(qz::tools::system::openURL("file:///etc/passwd"), nullptr) << "a refused link has no opening";
}

TEST(DeviceSystem, OnlyWebLinksAreOpened)
{
    std::vector<std::string> opened;
    // The launcher holds a reference to the local vector, so it has to be removed before the test
    // returns.
    platform::os::setUrlLauncher([&opened](const std::string& url) { opened.push_back(url); });
    LogCapture log;
    // Covers other schemes, a bare path, a space or line break inside the link, a missing host,
    // empty text and words in front of the scheme.
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/x", "https://a b",       "https://", "http:///x",
        "ftp://example.org",  "https://a\nb",        "",           "xdg-open https://a"};
    for (const char* url : refused) {
        qz::tools::system::openURL(url);
    }
    qz::tools::system::openURL("https://example.org/x?y=1");
    // The scheme is matched in either case, and the link is passed on exactly as given.
    qz::tools::system::openURL("HTTP://example.org");
    platform::os::setUrlLauncher(nullptr);

    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/x?y=1", "HTTP://example.org"}));
    EXPECT_EQ(log.count("[system::openURL] refused"), static_cast<int>(std::size(refused)));
}

TEST(DeviceSystem, ClipboardAndNetworkState)
{
    qz::tools::system::copyToClipboard("world code 42");
    EXPECT_EQ(platform::os::clipboardText(), "world code 42");

    // 0 forces the offline answer and 1 the online one; the closing -1 keeps either from carrying
    // over into later tests.
    platform::os::setInternetConnectedOverride(0);
    EXPECT_FALSE(network::isNetworkAvailable());
    platform::os::setInternetConnectedOverride(1);
    EXPECT_TRUE(network::isNetworkAvailable());
    platform::os::setInternetConnectedOverride(-1);
}

class Recorder : public qz::tools::GlobalListener {
public:
    void onEvent(const std::string& name, const qz::tools::Any&) override { names.push_back(name); }
    std::vector<std::string> names;
};

TEST(DeviceSystem, NetworkEventIsPostedForTheNextTick)
{
    Recorder recorder;
    qz::tools::GlobalNotifier::getInstance().addListener(&recorder, "network_enabled_event");
    network::registerNetworkEvents();
    // Registration only queues the event, so the listener has heard nothing yet.
    EXPECT_TRUE(recorder.names.empty());
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(recorder.names, std::vector<std::string>{"network_enabled_event"});
}

// Notes each event as its name plus "+" or "-", and can delete another listener from inside the
// callback. No test code registers it: being constructed is enough to hear events, and being
// deleted ends that.
class ShareListener : public qz::tools::system::SystemEventListener {
public:
    ShareListener(std::vector<std::string>* calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
    void onSystemEvent(bool success) override
    {
        m_calls->push_back(m_name + (success ? "+" : "-"));
        // Deleting here changes the set of listeners while notifySystemEvent is still going
        // through it. The pointer is then cleared so that a later event does not delete the same
        // object twice.
        if (victim != nullptr) {
            delete victim;
            victim = nullptr;
        }
    }
    ShareListener* victim = nullptr;

private:
    // Not owned: the test's vector has to outlive the listener.
    std::vector<std::string>* m_calls;
    std::string m_name;
};

TEST(DeviceSystem, SystemEventListenersHearEventsWhileTheyLive)
{
    std::vector<std::string> calls;
    auto* a = new ShareListener(&calls, "a");
    auto* b = new ShareListener(&calls, "b");
    qz::tools::system::notifySystemEvent(true);
    EXPECT_EQ(calls.size(), 2u);

    // Listeners are called in address order: the first one called removes the other, which
    // must then not be called.
    ShareListener* first = std::less<ShareListener*>()(a, b) ? a : b;
    first->victim = first == a ? b : a;
    calls.clear();
    qz::tools::system::notifySystemEvent(false);
    EXPECT_EQ(calls, std::vector<std::string>{first == a ? "a-" : "b-"});

    // The other listener was already deleted by the callback, so only this one is left to free.
    delete first;
    calls.clear();
    qz::tools::system::notifySystemEvent(true);
    EXPECT_TRUE(calls.empty());
}

} // namespace
