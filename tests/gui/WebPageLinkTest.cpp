// A page opened through the desktop's own opener, as the game runs it (the test's stand-in
// xdg-open first on the search path): an opener that finds no browser ends at once in failure
// and the player is told a moment later on the running scene; one that opens the page tells
// nothing; a page the game has no address for is told at once, without asking the desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "DialogFixture.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "gui/WebPageLink.h"

namespace {

namespace stdfs = std::filesystem;

class WebPageLinkTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        char folderTemplate[] = "/tmp/pixelworld-opener-XXXXXX";
        ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        const char* test = std::getenv("PIXELWORLD_TEST");
        oldTest = test != nullptr ? test : "";
        const char* path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
    }
    void TearDown() override
    {
        restoreEnvironment();
        stdfs::remove_all(folder);
        DialogFixture::TearDown();
    }
    void restoreEnvironment()
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        if (!oldTest.empty()) ::setenv("PIXELWORLD_TEST", oldTest.c_str(), 1);
    }
    // Opens the page with the stand-in opener ending with this status, then runs frames until
    // the desktop's answer is in (at most the time the link waits for it).
    void openWith(int status)
    {
        {
            std::ofstream opener(folder / "xdg-open");
            opener << "#!/bin/sh\nexit " << status << "\n";
        }
        stdfs::permissions(folder / "xdg-open", stdfs::perms::owner_all);
        ::unsetenv("PIXELWORLD_TEST");
        ::setenv("PATH", folder.c_str(), 1);
        WebPageLink::open("https://example.org/help");
        restoreEnvironment();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(int(WebPageLink::ANSWER_SECONDS));
        while (WebPageLink::getWaitingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string told()
    {
        auto* alert = dynamic_cast<AlertOk*>(stack().getTop());
        return alert != nullptr ? textAt(alert, "center/MainPanel/LabelInfo") : std::string();
    }

    stdfs::path folder;
    std::string oldTest;
    std::string oldPath;
};

TEST_F(WebPageLinkTest, AnOpenerThatFindsNoBrowserIsToldAMomentLater)
{
    openWith(3);
    step(2);
    EXPECT_EQ(told(), Localization::getInstance().get("WebPage/NoBrowser"));
}

TEST_F(WebPageLinkTest, AnOpenedPageTellsNothing)
{
    openWith(0);
    EXPECT_EQ(WebPageLink::getWaitingCount(), 0) << "the answer came";
    step(30);
    EXPECT_EQ(stack().size(), 0u);
}

TEST_F(WebPageLinkTest, APageWithoutAddressIsToldAtOnce)
{
    WebPageLink::open("");
    step(2);
    EXPECT_EQ(told(), Localization::getInstance().get("WebPage/NotAvailable"));
}

} // namespace
