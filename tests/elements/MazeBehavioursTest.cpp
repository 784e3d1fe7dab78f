/*
 * Checks how maze walls and paths choose their tile from the cells around them, how a saved tile
 * is restored, and which elements count as obstacle or ground. A tile index is a sum of powers of
 * two, one for each occupied neighbour, and it also picks the entry of the descriptor's texture
 * list. The tests therefore compare the stored index and the texture actually shown.
 */
#include <memory>
#include <string>

#include "elements/MazeBehaviours.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "world/ParticleDescriptor.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Mazes : public ElementBoard {
protected:
    // An entry is a pair of texture indexes, and the particle has to show both halves; at() throws
    // if the list is too short.
    static bool shows(const Particle* p, size_t entry)
    {
        const auto& pair = p->descriptor->textureIndexes.at(entry);
        return p->textureIndexes[0] == uint8_t(pair.first) && p->textureIndexes[1] == uint8_t(pair.second);
    }
    // The particle has to be a maze wall, as the cast is not checked; paths are tested through
    // shows() alone.
    static int32_t tileOf(Particle* p)
    {
        return dynamic_cast<PacmanGridBehaviour*>(p->getBehaviour())->getTextureIndex();
    }
};

TEST_F(Mazes, WallTilesFollowTheSameElementAround)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> walls; // offsets of "PacmanGrid" cells around (10, 10)
        int32_t mask;
    };
    // Above and right together give 6, the lower left corner alone 128 and all eight 255. Above is
    // y + 1.
    const Case cases[] = {
        {"alone", {}, 0},
        {"all around", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}, 255},
        {"above and right", {{0, 1}, {1, 0}}, 6},
        {"lower left corner only", {{-1, -1}}, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->clear();
        Particle* wall = put(10, 10, "PacmanGrid");
        for (const auto& [dx, dy] : c.walls) put(uint32_t(10 + dx), uint32_t(10 + dy), "PacmanGrid");
        EXPECT_TRUE(step(wall));
        EXPECT_EQ(tileOf(wall), c.mask);
        EXPECT_TRUE(shows(wall, size_t(c.mask)));
    }
}

TEST_F(Mazes, OtherStylesAndTheGridEdgeDoNotConnect)
{
    Particle* wall = put(10, 10, "PacmanGrid");
    // Neither another maze style nor an ordinary wall joins up, even right next to the cell.
    put(11, 10, "PacmanGrid2");
    put(9, 10, "Wall");
    step(wall);
    EXPECT_EQ(tileOf(wall), 0);
    Particle* corner = put(0, 0, "PacmanGrid3");
    step(corner);
    // Cells beyond the grid count as empty for walls, whereas a path counts them as occupied.
    EXPECT_EQ(tileOf(corner), 0);
}

TEST_F(Mazes, PathAtTheCornerSeesTheEdgeAsOccupied)
{
    Particle* path = put(0, 0, "PacmanPath");
    EXPECT_TRUE(step(path));
    // Five of the eight neighbours of (0, 0) lie beyond the grid; their bits add up to 217.
    EXPECT_TRUE(shows(path, 1 | 8 | 16 | 64 | 128));
    // A neighbour of any element counts; the tile follows a move.
    put(1, 1, "Sand");
    grid->moveParticle(path, CellCoord{5, 5});
    // No step in between: the move itself updates the tile, and around (5, 5) nothing is occupied.
    EXPECT_TRUE(shows(path, 0));
}

TEST_F(Mazes, SavedTileIsShownOnLoadingAndBadIndexesShowTileZero)
{
    struct Case {
        const char* text;
        int32_t tile;
    };
    // Order matters: 37 is loaded first into the same wall, so the bad index after it has to bring
    // the tile back to 0 and cannot merely be ignored.
    const Case cases[] = {{R"({"_textureIndex": 37})", 37},
                          {R"({"_textureIndex": 300})", 0},
                          {R"({"_textureIndex": -2})", 0},
                          {R"({"_textureIndex": "7"})", 0},
                          {R"({})", 0}};
    Particle* wall = put(10, 10, "PacmanGrid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text));
        EXPECT_TRUE(wall->getBehaviour()->deserialize(node.get()));
        EXPECT_EQ(tileOf(wall), c.tile);
        EXPECT_TRUE(shows(wall, size_t(c.tile)));
    }
    // Through a whole particle record: the saved tile stands before any step.
    std::unique_ptr<JSONNode> saved(JSONNode::parse(R"({"type": "PacmanGrid", "position": [3, 3],
                                                       "behaviour": {"_textureIndex": 200}})"));
    Particle* loaded = put(3, 3, "PacmanGrid");
    ASSERT_TRUE(loaded->deserialize(saved.get()));
    // Read before any step, which would work out the tile again from the neighbours.
    EXPECT_EQ(tileOf(loaded), 200);
    EXPECT_TRUE(shows(loaded, 200));
}

TEST_F(Mazes, ObstacleAndGroundTests)
{
    struct Case {
        const char* element; // "" for an empty cell, "edge" beyond the grid
        bool obstacle;
        bool ground;
    };
    const Case cases[] = {
        {"Wall", true, true},    {"edge", true, true},    {"PacmanGrid", false, true}, {"", false, false},
        {"Water", false, false}, {"Steam", false, false}, {"Fire", false, false},      {"Smoke", false, false},
        {"Void", true, true},    {"Sand", false, true},
    };
    uint32_t x = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Stays null for an empty cell. The rows expect different answers for "edge", so a lookup
        // beyond the grid must not give null.
        const Particle* p = nullptr;
        if (std::string(c.element) == "edge") {
            p = grid->getParticle(0, 4000);
        } else if (*c.element != '\0') {
            p = put(x, 20, c.element);
        }
        x += 2;
        EXPECT_EQ(isHardObstacle(p), c.obstacle);
        EXPECT_EQ(isSolidGround(p), c.ground);
    }
}
