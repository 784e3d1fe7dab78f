#pragma once

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ThreadsManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "modes/GameModeCreate.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace boardtest {

using qz::tools::JSONNode;

inline std::unique_ptr<JSONNode> parse(const std::string& text)
{
    bool error = false;
    std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

inline std::string print(const JSONNode* node)
{
    return JSONNode::toString(node);
}

inline std::string documentOf(GameBoard& board)
{
    std::unique_ptr<JSONNode> node(board.serialize());
    return print(node.get());
}

// The document with its particle records sorted, for comparing worlds whose particles
// share a spatial cell (their order there follows the records' places in the pool).
inline std::string sortedDocumentOf(GameBoard& board)
{
    std::unique_ptr<JSONNode> node(board.serialize());
    JSONNode* particles = node->get("particles");
    const std::string flat = particles->get("particleFlat")->as_string();
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t end = flat.find('|'); end != std::string::npos; end = flat.find('|', start)) {
        pieces.push_back(flat.substr(start, end - start));
        start = end + 1;
    }
    std::sort(pieces.begin(), pieces.end());
    std::string sorted;
    for (const std::string& piece : pieces) {
        sorted += piece + "|";
    }
    particles->addNodeToObject("particleFlat", JSONNode::newString(sorted));
    return print(node.get());
}

// The test elements loaded, the random numbers seeded and the shared time of the reduced
// step at 0. Boards made here have the silent host of boards nobody runs.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Board tests step on the main thread (one worker), so seeded runs repeat, unless a
        // test starts the pool itself.
        ThreadsManager::getInstance().stop();
        testsupport::useTestElements();
        qz::tools::srand(2024);
        GameBoard::resetLimitedStepTime();
    }
    void TearDown() override
    {
        mode.reset();
        GameBoard::resetLimitedStepTime();
    }

    // A board of that size, reset.
    static std::unique_ptr<GameBoard> makeBoard(uint32_t w, uint32_t h)
    {
        auto board = std::make_unique<GameBoard>();
        EXPECT_TRUE(board->reset(w, h));
        return board;
    }

    // An editor mode with a board of that size, which it hosts (for the paused flag).
    GameMode* makeMode(uint32_t w, uint32_t h)
    {
        mode = std::make_unique<GameModeCreate>();
        EXPECT_TRUE(mode->createGameBoard(static_cast<int32_t>(w), static_cast<int32_t>(h)));
        return mode.get();
    }

    std::unique_ptr<GameMode> mode;
};

} // namespace boardtest
