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
