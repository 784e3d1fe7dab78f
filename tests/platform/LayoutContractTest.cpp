// Every layout the game ships loads cleanly; screen layouts have the root "Layer" with the nine
// anchors; every control path a screen looks up (table in layout-contract.txt) is there.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"
#include "support/LayoutContract.h"
#include "support/LogCapture.h"

using namespace cocos2d;

namespace {

const char* const kLayoutFolder = "GameResources/GUI";
const char* const kTable = "tests/platform/layout-contract.txt";

class LayoutContract : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->addSearchPath(kLayoutFolder);
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        FileUtils::destroyInstance();
    }
};

TEST_F(LayoutContract, EveryLayoutLoadsAndScreensHaveTheirAnchors)
{
    for (const std::string& file : testsupport::listLayoutFiles(kLayoutFolder)) {
        testsupport::LogCapture logs;
        Node* root = CSLoader::createNode(file);
        // A timeline-only file has no root; it must still give its animation.
        if (!root) {
            logs.clear();
            auto* timeline = CSLoader::createTimeline(file);
            EXPECT_FALSE(timeline->getTimelines().empty()) << file << " is neither a layout nor a timeline";
            continue;
        }
        EXPECT_EQ(logs.lines(), std::vector<std::string>{}) << file;
        if (testsupport::isScreenLayoutPath(file)) {
            EXPECT_EQ(testsupport::checkScreenRoot(root), std::vector<std::string>{}) << file;
        }
    }
}

// Buttons a layout deliberately draws over one another, by file and pair, with the reason.
struct AllowedOverlap {
    const char* file;
    const char* pair;
    const char* reason;
};
const AllowedOverlap kAllowedOverlaps[] = {
    {"MyWallScreen2/ButtonMessage169.csb", "Layer/Container: Selected and Thumbnail",
     "the unread mark is the row's whole background; the sender's picture sits on it"},
    {"ProfileScreen/ButtonOnlineWorlds.csb", "Layer: ButtonWorld and ButtonFav",
     "the favourite button is a small corner of the world's tile"},
};

// Two buttons side by side that are both shown as the layout loads never cover each other: one
// drawn half under its neighbour cannot be read or pressed. Buttons that take turns in one place
// start with all but one hidden.
TEST_F(LayoutContract, VisibleSiblingButtonsDoNotOverlap)
{
    std::vector<std::string> overlaps;
    std::vector<bool> used(std::size(kAllowedOverlaps), false);
    for (const std::string& file : testsupport::listLayoutFiles(kLayoutFolder)) {
        testsupport::LogCapture quiet; // timeline-only files say they have no root
        for (const std::string& pair : testsupport::findOverlappingButtons(CSLoader::createNode(file))) {
            bool allowed = false;
            for (size_t i = 0; i < std::size(kAllowedOverlaps); ++i) {
                const AllowedOverlap& a = kAllowedOverlaps[i];
                if (file != std::string(kLayoutFolder) + "/" + a.file || pair != a.pair) continue;
                allowed = used[i] = true;
            }
            if (!allowed) overlaps.push_back(file + ": " + pair);
        }
    }
    EXPECT_EQ(overlaps, std::vector<std::string>{});
    for (size_t i = 0; i < std::size(kAllowedOverlaps); ++i)
        EXPECT_TRUE(used[i]) << "allowed overlap no longer there: " << kAllowedOverlaps[i].file << ": "
                             << kAllowedOverlaps[i].pair;
}

// A button stretched with a framed picture keeps its frame at the picture's width (nine
// slices), and its caption, icons and counters sit on the face inside that frame, in every
// layout as it loads.
TEST_F(LayoutContract, FramedButtonsKeepTheirFrameClearOfWhatTheyShow)
{
    for (const std::string& file : testsupport::listLayoutFiles(kLayoutFolder)) {
        testsupport::LogCapture quiet; // timeline-only files say they have no root
        for (const std::string& fault : testsupport::findContentOverFrames(CSLoader::createNode(file)))
            ADD_FAILURE() << file << ": " << fault;
    }
}

TEST_F(LayoutContract, ScreensFindEveryControlTheyLookUp)
{
    std::vector<std::string> problems;
    auto rows = testsupport::readContractTable(kTable, problems);
    std::map<std::string, Node*> loaded;
    for (const auto& row : rows) {
        Node*& root = loaded[row.layout];
        if (!root) root = CSLoader::createNode(row.layout);
        if (!root) {
            problems.push_back(row.layout + " (line " + std::to_string(row.line) + ") does not load");
            continue;
        }
        for (const std::string& path : row.paths)
            if (!testsupport::findControl(root, path)) problems.push_back(row.layout + ": control missing @ " + path);
    }
    EXPECT_EQ(problems, std::vector<std::string>{});
}

} // namespace
