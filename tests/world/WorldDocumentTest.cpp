/*
 * Checks how a GameBoard is read from a JSON document, refused, written back and then stepped.
 * Most tests push a document text through the fixture's load(), which parses it and hands the tree
 * to GameBoard::deserialize(), then look at the grid, the other sections, the captured log and the
 * text written back. Size and record limits are also put to GameBoard::checkDocumentText(), which
 * must agree with deserialize(). The entity templates, the image loader, the current campaign and
 * the memory budget are shared by the whole process, so they have to be put back after use. The
 * last test steps a seeded world and compares its hash with a stored one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../entities/EntityTestSupport.h"
#include "BoardTestSupport.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "entities/EntityManager.h"
#include "modes/GameModePlay.h"
#include "story/StoryManager.h"
#include "support/LogCapture.h"
#include "support/RecordingBoardHost.h"
#include "world/ForegroundImage.h"
#include "world/GlobalBehaviour.h"

using namespace boardtest;

namespace {

// Binary mode keeps the bytes as they are on disk, which an exact comparison with the written
// document needs. A file that cannot be opened gives an empty string, not an error, so a caller
// has to check for that itself.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Relative to the working directory, so the tests must be run from the folder that holds tests/.
const std::string kGoldenPath = "tests/world/data/golden_world.json";

// Gives each test a depot that holds the single entity template "Mover", and clears the
// process-wide state again afterwards. The base fixture is set up first and torn down last, so the
// steps in between run while it is in place.
class WorldDocumentTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // The depot is a singleton, so templates left there by an earlier test would still be
        // found by this one.
        EntityNodeDepot::getInstance().clear();
        entitytest::registerTestComponents();
        // The probe listens for two events. The names are matched as hashes, so "SwapedOut" has to
        // be spelled here exactly as in the test that expects it.
        JSONNode* root = JSONNode::parse(
            R"({"type": "Mover", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2,
                                                  "listen": ["BoardReady", "SwapedOut"]}]})");
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }
    void TearDown() override
    {
        // The loaders set by the tests are lambdas that capture locals of the test body by
        // reference, so none may stay installed once that body has returned.
        setForegroundImageLoader(nullptr);
        StoryManager::getInstance().setCurrentCampaign(nullptr);
        EntityNodeDepot::getInstance().clear();
        BoardFixture::TearDown();
    }

    // Reads a document text into the board; false when the text does not parse.
    static bool load(GameBoard& board, const std::string& text)
    {
        bool error = false;
        // The tree belongs to this function and is freed on return, so the board may keep no
        // pointer into it. After a parse error the board is given null, even if the parser
        // returned a partial tree, which is freed all the same.
        std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
        return board.deserialize(error ? nullptr : node.get());
    }

    // An empty cell and a particle without a type both give "", so a check against "" shows that
    // no typed particle stands there, not which of the two it is.
    static std::string typeAt(GameBoard& board, uint32_t x, uint32_t y)
    {
        const Particle* p = board.getGrid()->getParticle(x, y);
        return p != nullptr && p->hasType() ? p->getType().text() : std::string();
    }

    // A side x side document (10 x 10 unless said) with the given particle pieces (each
    // followed by "|").
    static std::string withParticles(const std::string& flat, int side = 10)
    {
        std::unique_ptr<JSONNode> doc(JSONNode::parse(R"({"size":{"width":)" + std::to_string(side) + R"(,"height":)" +
                                                      std::to_string(side) + R"(},"particles":{}})"));
        // The records are added as a string node, not pasted into the text above, because they
        // contain quotes of their own. Printing the tree escapes them, so the result parses again.
        doc->get("particles")->addNodeToObject("particleFlat", JSONNode::newString(flat));
        return print(doc.get());
    }
};

TEST_F(WorldDocumentTest, TheGoldenWorldLoadsAndWritesBackIdentically)
{
    const std::string golden = readText(kGoldenPath);
    ASSERT_FALSE(golden.empty()) << "missing " << kGoldenPath;
    GameBoard board;
    ASSERT_TRUE(load(board, golden));
    // Compares the whole text, so a changed member order, number format or line end fails here
    // just as a lost value does.
    EXPECT_EQ(documentOf(board), golden);

    // The text alone could match although a value never reached the board, so one or more values
    // of each kind are read back through the board's own accessors.
    EXPECT_EQ(board.getWidth(), 48u);
    EXPECT_EQ(board.getHeight(), 30u);
    EXPECT_EQ(typeAt(board, 25, 3), "Sand");
    EXPECT_EQ(typeAt(board, 30, 22), "Faller");
    EXPECT_EQ(board.getGrid()->getParticle(30, 22)->velocity.y, -1.0f);
    EXPECT_EQ(board.getEntityManager()->getEntitiesByType("Mover").size(), 1u);
    EXPECT_EQ(board.getBackground().key, "Forest");
    EXPECT_TRUE(board.getBackground().changed);
    EXPECT_TRUE(board.hasForeground);
    EXPECT_EQ(board.foregroundName, "Cave");
    EXPECT_EQ(board.getClock().getHour(), 18u);
    EXPECT_TRUE(board.getClock().getIsPaused());
    EXPECT_EQ(board.getCountdownRemainingTime(), 42.5f);
    EXPECT_TRUE(board.getIsCountdownTimerRunning());
    EXPECT_EQ(board.getLutTableID(), "LUTTableNight");
    ASSERT_NE(board.getGlobalBehaviour("Platfinder"), nullptr);

    // A board read twice over keeps writing the same world.
    GameBoard again;
    ASSERT_TRUE(load(again, documentOf(board)));
    EXPECT_EQ(documentOf(again), golden);
}

TEST_F(WorldDocumentTest, ASizeAloneGivesAnEmptyBoardOfThatSize)
{
    GameBoard board;
    ASSERT_TRUE(load(board, R"({"size": {"width": 700, "height": 50}})"));
    EXPECT_EQ(board.getWidth(), 700u);
    // The 50 rows asked for are raised to 80 at this width, while the 10 x 10 and 20 x 20 boards
    // of other tests keep their height.
    EXPECT_EQ(board.getHeight(), 80u);
    EXPECT_TRUE(board.getGrid()->getRemovedParticles().empty());
    EXPECT_FALSE(board.hasParticlesOfTypes({"Rock", "Sand", "Water", "Steam", "Faller"}));
    // From here on: the values a board has when the document names nothing but its size.
    EXPECT_EQ(board.getLutTableID(), "LUTTable");
    EXPECT_FALSE(board.getIsCountdownTimerRunning());
    EXPECT_FALSE(board.hasForeground);
    EXPECT_TRUE(board.getGlobalBehaviours().empty());
}

TEST_F(WorldDocumentTest, UnusableDocumentsAreRefusedAndLeaveTheBoardAsItWas)
{
    GameBoard board;
    // The board is filled first, so a refusal that came after part of the old world had been
    // cleared would show in the comparison with the text taken here.
    ASSERT_TRUE(load(board, readText(kGoldenPath)));
    const std::string before = documentOf(board);
    // Covers a missing size, a zero, negative or huge side, sides given as strings, a size of the
    // wrong kind, and a root that is not an object. In 16384 x 1025 neither side is beyond 16384,
    // but the product is 16,793,600 cells.
    const char* refused[] = {
        R"({})",
        R"({"particles": {"particleFlat": ""}})",
        R"({"size": {"width": 0, "height": 10}})",
        R"({"size": {"width": 10, "height": 0}})",
        R"({"size": {"width": 70000, "height": 10}})",
        R"({"size": {"width": 16384, "height": 1025}})",
        R"({"size": {"width": -40, "height": 30}})",
        R"({"size": {"width": 1e300, "height": 30}})",
        R"({"size": {"width": "40", "height": "30"}})",
        R"({"size": {"height": 30}})",
        R"({"size": [40, 30]})",
        R"({"size": "40x30"})",
        R"([{"size": {"width": 40, "height": 30}}])",
        R"("GameBoard")",
    };
    for (const char* text : refused) {
        // A new capture for each text, so every refusal has to log its own line and cannot pass on
        // the line of the one before.
        testsupport::LogCapture log;
        EXPECT_FALSE(load(board, text)) << text;
        EXPECT_TRUE(log.contains("[GameBoard::deserialize]")) << text;
        EXPECT_EQ(documentOf(board), before) << text;
    }
    EXPECT_FALSE(board.deserialize(nullptr));
    EXPECT_EQ(documentOf(board), before);
}

// Worlds from outside may be up to twice the largest world the game makes (a "Runner" world of
// 12000 x 80 cells), and hold a particle a cell and the entities of one pool. Anything beyond
// is refused from the document itself, before the board or a record is made: with a memory
// budget of one byte, a board that was made would be refused by reset() instead.
TEST_F(WorldDocumentTest, WorldsUpToTwiceTheLargestGameWorldAreHeldAndOneCellBeyondIsRefusedAtOnce)
{
    struct Case {
        uint32_t width;
        uint32_t height;
        bool held;
    };
    // Two limits are at work. 600 x 3201 is 1,920,600 cells and fails on the cell count of
    // 1,920,000. 16385 x 1 would be just 1,310,800 cells even at 80 rows, so there it is the side
    // beyond 16384 that fails.
    const Case sizes[] = {
        {12000, 80, true},   // the largest world the game makes
        {12000, 10, true},   // the same, asked for 10 rows: raised to 80
        {16000, 120, true},  // 1,920,000 cells: the margin
        {16000, 121, false}, // one row beyond
        {16001, 120, false}, // one column beyond
        {600, 3200, true},   {600, 3201, false},  {80, 16384, true}, {117, 16411, false},
        {16384, 117, true},  {16384, 118, false}, {16385, 1, false},
    };
    for (const Case& c : sizes) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The height is adjusted before it is judged, as in a load: 12000 x 10 is tested as 12000
        // x 80, which is 960,000 cells.
        EXPECT_EQ(GameBoard::isValidSize(c.width, GameBoard::adjustedHeight(c.width, c.height)), c.held);
        const std::string document =
            R"({"size": {"width": )" + std::to_string(c.width) + R"(, "height": )" + std::to_string(c.height) + "}}";
        std::string reason;
        // checkDocumentText() takes the text of a whole file, with the world under "GameBoard",
        // whereas deserialize() takes the inner object. The same document is therefore wrapped
        // here and passed bare to load().
        EXPECT_EQ(GameBoard::checkDocumentText(R"({"GameBoard": )" + document + "}", reason), c.held) << reason;
        if (!c.held) {
            testsupport::LogCapture log;
            // The budget is static and outlives this board. Left at 1 it would also refuse the
            // 12000 x 80 board loaded at the end of the test, so it goes back to 0 right after the
            // load. The check in between is an EXPECT, which does not leave the test early.
            GameBoard::setMemoryBudget(1);
            GameBoard board;
            EXPECT_FALSE(load(board, document));
            GameBoard::setMemoryBudget(0);
            EXPECT_TRUE(log.contains("[GameBoard::deserialize] invalid size")) << log.raw();
            EXPECT_FALSE(log.contains("[GameBoard::reset]")) << "refused before the board was made";
            // A board that was never reset has no grid, so null shows that the refusal came before
            // any cells were allocated.
            EXPECT_EQ(board.getGrid(), nullptr);
        }
    }
    EXPECT_EQ(GameBoard::MAX_CELLS, 2 * GameBoard::LARGEST_GAME_CELLS);

    // The largest world the game makes really loads.
    GameBoard largest;
    ASSERT_TRUE(load(largest, R"({"size": {"width": 12000, "height": 10}})"));
    EXPECT_EQ(largest.getWidth(), 12000u);
    EXPECT_EQ(largest.getHeight(), 80u);
}

TEST_F(WorldDocumentTest, MoreRecordsThanTheBoardHoldsAreRefusedBeforeAnyIsMade)
{
    // n records of a flat particle text, each in a cell of its own while there are cells.
    auto flat = [](uint32_t width, uint32_t count) {
        // Record i goes to column i % width and row i / width. With a width of 10, record 37 is
        // "Rock 7 3|" and record 100 is "Rock 0 10|", one row beyond a grid of 10 rows.
        std::string text;
        for (uint32_t i = 0; i < count; ++i) {
            text += "Rock " + std::to_string(i % width) + " " + std::to_string(i / width) + "|";
        }
        return text;
    };
    // The records are empty and their type has no template here, as the fixture registers "Mover"
    // alone. What is tested is how many there are, not whether an entity can be made from them.
    auto entities = [](uint32_t count) {
        std::string list;
        for (uint32_t i = 0; i < count; ++i) list += (i == 0 ? "" : ",") + std::string("{}");
        return R"({"Nobody": [)" + list + "]}";
    };
    // All records name the same cell, so the limit must count records and not the cells they would
    // fill.
    auto particleLists = [](uint32_t count) {
        std::string list;
        for (uint32_t i = 0; i < count; ++i) list += (i == 0 ? "" : ",") + std::string(R"({"position": [0, 0]})");
        return R"({"Rock": [)" + list + "]}";
    };
    struct Case {
        const char* what;
        std::string members;
        bool held;
        std::string reason;
    };
    const uint32_t cells = 10 * 10;
    // Taken from the board, so the cases and the expected message follow if the pool changes size.
    const uint32_t pool = GameBoard::maxEntities();
    const Case cases[] = {
        {"a particle a cell", R"("particles": {"particleFlat": ")" + flat(10, cells) + R"("})", true, ""},
        {"one particle record more", R"("particles": {"particleFlat": ")" + flat(10, cells + 1) + R"("})", false,
         "101 particle records, more than the 100 cells of a 10 x 10 world"},
        {"lists of records", R"("particles": )" + particleLists(cells + 1), false,
         "101 particle records, more than the 100 cells of a 10 x 10 world"},
        {"a full pool of entities", R"("entities": )" + entities(pool), true, ""},
        {"one entity more", R"("entities": )" + entities(pool + 1), false,
         std::to_string(pool + 1) + " entity records, more than the " + std::to_string(pool) +
             " entities a world holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document = R"({"size": {"width": 10, "height": 10}, )" + c.members + "}";
        std::string reason;
        EXPECT_EQ(GameBoard::checkDocumentText(R"({"GameBoard": )" + document + "}", reason), c.held);
        // A held case has an empty expected reason, which find() locates at 0 in any text, so this
        // line tests something just for the refused cases.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        testsupport::LogCapture log;
        GameBoard board;
        EXPECT_EQ(load(board, document), c.held);
        if (!c.held) {
            // The early check and the load must give the same wording, so the reason expected
            // above is looked for again in the log.
            EXPECT_TRUE(log.contains("[GameBoard::deserialize] " + c.reason)) << log.raw();
            EXPECT_EQ(board.getGrid(), nullptr) << "nothing was made";
        }
    }
}

TEST_F(WorldDocumentTest, TheDocumentTextIsReadTheWayTheParserReadsIt)
{
    struct Case {
        const char* text;
        // True means that the check has no objection, not that the document would load: the
        // cut-off text below is held here, although the parser refuses such a text.
        bool held;
    };
    const Case cases[] = {
        // A repeated key keeps its last value.
        {R"({"GameBoard": {"size": {"width": 99999, "height": 9}}, "GameBoard": {"size": {"width": 9, "height": 9}}})",
         true},
        {R"({"GameBoard": {"size": {"width": 9, "height": 9}}, "GameBoard": {"size": {"width": 99999, "height": 9}}})",
         false},
        {R"({"GameBoard": {"size": {"width": 9, "height": 9}, "size": {"width": 9, "height": 1e9}}})", false},
        // Comments, escapes in keys, members in any order, other members of any kind.
        {"// a world\n{\"Camera\": {\"zoom\": [1, {\"a\": \"b\\\"\"}]}, /* here */ \"Game\\u0042oard\": {\"size\": 3}}",
         false},
        {"{\"Camera\": {}, /* here */ \"Game\\u0042oard\": {\"size\": {\"width\": 8, \"height\": 8}}}", true},
        {R"({"Gam\"eBoard": 3, "GameBoard": {"entities": {"A": [1, 2]}, "size": {"height": 1e300, "width": 2}}})",
         false},
        // Not read this way: left to the parser.
        {R"([1, 2])", true},
        {R"({"GameBoard": {"size": {"width": 99999)", true},
        {"", true},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(GameBoard::checkDocumentText(c.text, reason), c.held) << c.text << ": " << reason;
    }
}

TEST_F(WorldDocumentTest, TruncatedFilesAreRefusedWithoutHarm)
{
    const std::string golden = readText(kGoldenPath);
    GameBoard board;
    ASSERT_TRUE(load(board, golden));
    const std::string before = documentOf(board);
    // Steps of 23 bytes cut inside names, numbers and strings alike. The bound leaves off at least
    // three bytes at the end, so a cut never amounts to the loss of a final newline, which would
    // leave a complete document.
    for (size_t cut = 0; cut + 2 < golden.size(); cut += 23) {
        GameBoard fresh;
        // Each cut is tried on an empty board, which must still have no grid after a refusal, and
        // on the filled board, whose content is compared once after the loop because any damage
        // would remain.
        if (!load(fresh, golden.substr(0, cut))) {
            EXPECT_EQ(fresh.getGrid(), nullptr) << "cut at " << cut;
        }
        EXPECT_FALSE(load(board, golden.substr(0, cut))) << "cut at " << cut;
    }
    EXPECT_EQ(documentOf(board), before);
}

TEST_F(WorldDocumentTest, EachParticleRecordIsCheckedOnItsOwn)
{
    // Three of these records are good: Rock at 2,2, Sand at 3,3 and the last Sand. A bad record
    // costs itself alone, and reading goes on after the next "|", even after text that is not
    // JSON.
    const std::string flat = R"({"type":"Rock","position":[2,2]}|)"
                             R"({"type":"Rock","position":[10,1]}|)"         // x = width
                             R"({"type":"Rock","position":[1,-1]}|)"         // y below the grid
                             R"({"type":"Rock","position":[1,1000000000]}|)" // far above it
                             R"({"type":"Rock","position":[1e40,1]}|)"
                             R"({"type":"Unobtainium","position":[4,4]}|)"
                             R"({"type":"Ghost","position":[4,5]}|)" // described, but no behaviour
                             R"({"type":5,"position":[4,6]}|)"
                             R"({"position":[4,7]}|)"
                             R"([1,2,3]|garbage{|)"
                             R"({"type":"Sand","position":[3,3]}|)"
                             R"({"type":"Water","position":[3,3]}|)" // cell taken: the first one stays
                             R"({"type":"Sand","position":[5,5],"behaviour":[1]}|)"
                             R"({"type":"Sand","position":[6.75,0.5],"behaviour":{"counter":2}}|)";
    testsupport::LogCapture log;
    GameBoard board;
    ASSERT_TRUE(load(board, withParticles(flat)));
    EXPECT_EQ(typeAt(board, 2, 2), "Rock");
    EXPECT_EQ(typeAt(board, 3, 3), "Sand");
    // Fractions are cut off, not rounded: 6.75, 0.5 becomes cell 6, 0.
    EXPECT_EQ(typeAt(board, 6, 0), "Sand");
    // A behaviour that is an array where an object is needed drops the whole record, not just the
    // behaviour.
    EXPECT_EQ(typeAt(board, 5, 5), "");
    EXPECT_EQ(typeAt(board, 4, 4), "");
    EXPECT_EQ(typeAt(board, 4, 5), "");
    // The record with y = -1 must not be moved up into row 0.
    EXPECT_EQ(typeAt(board, 1, 0), "");
    EXPECT_TRUE(log.contains("[ParticleGrid::readParticles] placed 3, dropped"));
    EXPECT_EQ(log.count("[ParticleGrid::readParticles]"), 1) << "one summary line per load";

    // The refused records went back to the pool: a full board can still be painted.
    for (uint32_t y = 0; y < 10; ++y) {
        // Fills the 97 cells left beside the three placed particles. A record that was refused but
        // kept its pooled particle would leave too few for this.
        for (uint32_t x = 0; x < 10; ++x) {
            if (board.getGrid()->getParticle(x, y) == nullptr) {
                ASSERT_NE(board.getGrid()->addParticle(x, y, "Rock"), nullptr) << x << "," << y;
            }
        }
    }
}

TEST_F(WorldDocumentTest, EveryRecordReadsAsTheElementItNames)
{
    // Names that begin alike, a name again after others, and more unknown names between the
    // rows than a read keeps at hand.
    const char* row[] = {"Sand", "San", "Rock", "Sandy", "Water", "Sand", "Rock", "Steam", "Sand", "Water"};
    // The type stands after other members, so a reader cannot rely on finding it at the start of a
    // record.
    auto record = [](const std::string& type, uint32_t x, uint32_t y) {
        return R"({"color":[1,2,3,4],"position":[)" + std::to_string(x) + "," + std::to_string(y) +
               R"(],"transXParticle":0,"type":")" + type + R"(","velocity":[0,0]}|)";
    };
    std::string flat;
    for (uint32_t x = 0; x < 10; ++x) flat += record(row[x], x, 1);
    // Each of these 300 names is new and unknown, and all aim at cell 0, 0, which must still be
    // empty at the end.
    for (int i = 0; i < 300; ++i) flat += record("Nothing" + std::to_string(i), 0, 0);
    // The same names in reverse order, so after the unknown ones each must again be matched to its
    // own element.
    for (uint32_t x = 0; x < 10; ++x) flat += record(row[9 - x], x, 2);

    testsupport::LogCapture log;
    GameBoard board;
    // A board with a cell for every record: more records than cells are refused at once.
    ASSERT_TRUE(load(board, withParticles(flat, 20)));
    for (uint32_t x = 0; x < 10; ++x) {
        const std::string first = row[x];
        const std::string second = row[9 - x];
        EXPECT_EQ(typeAt(board, x, 1), first == "San" || first == "Sandy" ? "" : first) << x;
        EXPECT_EQ(typeAt(board, x, 2), second == "San" || second == "Sandy" ? "" : second) << x;
    }
    EXPECT_EQ(typeAt(board, 0, 0), "");
    // Of 10 + 300 + 10 = 320 records, each row places 8, which gives 16. The 304 dropped are the
    // 300 unknown names and "San" and "Sandy" from both rows. All of them are well-formed, hence
    // unreadable 0.
    EXPECT_TRUE(
        log.contains("[ParticleGrid::readParticles] placed 16, dropped 304 (unreadable 0, unknown or no room 304,"));
}

TEST_F(WorldDocumentTest, FlatAndPerTypeParticleEncodings)
{
    GameBoard board;
    ASSERT_TRUE(load(board, withParticles("")));
    EXPECT_FALSE(board.hasParticlesOfTypes({"Rock", "Sand"}));
    // A flat member that is not a string counts as no particles and does not refuse the world.
    ASSERT_TRUE(load(board, R"({"size":{"width":10,"height":10},"particles":{"particleFlat":7}})"));
    EXPECT_FALSE(board.hasParticlesOfTypes({"Rock", "Sand"}));

    // Here each member is an element name with a list of records. The stray 5, the unknown "Nope"
    // and the "Water" that is no list are passed over, and the rest still loads.
    ASSERT_TRUE(load(board, R"({"size":{"width":10,"height":10},"particles":{
        "Sand": [{"position":[1,1]}, {"position":[2,1]}, 5],
        "Rock": [{"position":[7,7], "type":"Water"}],
        "Nope": [{"position":[5,5]}],
        "Water": 7}})"));
    EXPECT_EQ(typeAt(board, 1, 1), "Sand");
    EXPECT_EQ(typeAt(board, 2, 1), "Sand");
    EXPECT_EQ(typeAt(board, 7, 7), "Rock") << "the member name gives the type";
    EXPECT_EQ(typeAt(board, 5, 5), "");

    // Read particles are committed to their spatial cells and woken.
    const SpatialHashCell& cell = board.getGrid()->getSpatialCell(board.getGrid()->spatialCellIndex(1, 1));
    // The two Sand particles and the Rock at 7,7 share one spatial cell, so it holds three.
    EXPECT_EQ(cell.particles.size(), 3u);
    EXPECT_TRUE(cell.pendingParticles.empty());
}

TEST_F(WorldDocumentTest, OtherSectionsFallBackToWhatResetGave)
{
    testsupport::LogCapture log;
    GameBoard board;
    // Set before the load, so that the hour checked below can be told from a value the load would
    // have put there.
    board.getClock().setHour(7);
    ASSERT_TRUE(load(board, R"({"size":{"width":20,"height":20},
        "clock": "noon",
        "background": "../../etc/passwd",
        "countdownTimer": {"countdownTotalTime": 5, "countdownRemainingTime": 3},
        "limitParticleSystems": 1,
        "lutTableID": "LUTTableZombies",
        "entities": [1, 2],
        "globalBehaviours": {"Platfinder": [1], "Weather": {}},
        "temperature": 12})"));
    EXPECT_EQ(board.getClock().getHour(), 7u);
    EXPECT_EQ(board.getBackground().key, "");
    EXPECT_TRUE(log.contains("[GameBoard::deserialize] refused background name"));
    // Two of the section's times are given, yet neither is taken over: the total stays 0 and does
    // not become 5.
    EXPECT_EQ(board.getCountdownTotalTime(), 0.0f);
    EXPECT_FALSE(board.getIsCountdownTimerRunning());
    EXPECT_TRUE(board.limitParticleSystems);
    // An unknown table name falls back to the default, even if it begins like a known one.
    EXPECT_EQ(board.getLutTableID(), "LUTTable");
    // "Platfinder" has an array for its settings and "Weather" is no known behaviour, so neither
    // is added.
    EXPECT_TRUE(board.getGlobalBehaviours().empty());

    ASSERT_TRUE(load(board, R"({"size":{"width":20,"height":20}, "lutTableID": "/abs/path",
        "globalBehaviours": {"Platfinder": {"levelHeight": 7, "levelCount": 0}}, "background": 12})"));
    EXPECT_EQ(board.getLutTableID(), "LUTTable");
    EXPECT_EQ(board.getGlobalBehaviours().size(), 1u);
}

TEST_F(WorldDocumentTest, TheForegroundImageMarksTheCellsItCovers)
{
    std::string askedPath;
    uint32_t imageWidth = 256;
    // The width is captured by reference, so the later loads get another image size by a change to
    // imageWidth, without a new loader.
    setForegroundImageLoader([&](const std::string& path, ForegroundImage& image) {
        askedPath = path;
        image.width = imageWidth;
        image.height = 64;
        // Four bytes a pixel, all zero, so every pixel starts transparent.
        image.rgba.assign(size_t(image.width) * image.height * 4, 0);
        // Opaque only in the left half of the image.
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width / 2; ++x) {
                // Sets the alpha byte, the fourth of each pixel: pixel 1 of row 0 writes byte (0 x
                // 256 + 1) x 4 + 3 = 7.
                image.rgba[(size_t(y) * image.width + x) * 4 + 3] = 255;
            }
        }
        return true;
    });
    // The three rocks probe different parts of the image. At scale 2 they fall on columns 6, 180
    // and 20, and the opaque half ends at column 127.
    const std::string doc = R"({"size":{"width":100,"height":20},"foreground":"Cave","particles":{"particleFlat":
        "{\"type\":\"Rock\",\"position\":[3,2]}|{\"type\":\"Rock\",\"position\":[90,2]}|{\"type\":\"Rock\",\"position\":[10,19]}|"}})";

    GameBoard board;
    ASSERT_TRUE(load(board, doc));
    EXPECT_EQ(askedPath, "Backgrounds/Cave_FG.png");
    EXPECT_EQ(board.foregroundScale, 2) << "256 is the smallest power of two not below 200";
    const Particle* left = board.getGrid()->getParticle(3, 2);
    EXPECT_EQ(left->maskIndex, 128);
    EXPECT_EQ(left->foregroundTexel[1], 6); // u = 2 x 3
    EXPECT_EQ(left->foregroundTexel[3], 4); // v = 2 x 2
    EXPECT_EQ(board.getGrid()->getParticle(90, 2)->maskIndex, 0) << "transparent there";
    EXPECT_EQ(board.getGrid()->getParticle(10, 19)->maskIndex, 128) << "row 38 of the 64-row image";

    imageWidth = 512;
    ASSERT_TRUE(load(board, doc));
    EXPECT_EQ(board.foregroundScale, 4);
    EXPECT_EQ(board.getGrid()->getParticle(10, 19)->maskIndex, 0) << "row 76 lies beyond the image";

    // An image smaller than the board only marks what it covers (no read past its end).
    imageWidth = 64;
    ASSERT_TRUE(load(board, doc));
    EXPECT_EQ(board.foregroundScale, 4);
    // At scale 4 this cell reads pixel 12, 8, inside the opaque 32 columns, while cell 90 below
    // would need column 360 of an image 64 wide.
    EXPECT_EQ(board.getGrid()->getParticle(3, 2)->maskIndex, 128);
    EXPECT_EQ(board.getGrid()->getParticle(90, 2)->maskIndex, 0);

    // The story mode takes the image from its campaign's layers.
    GameModeStory story;
    // From here the folder comes from the host, so the same document asks for a different path.
    board.setHost(&story);
    StoryManager::getInstance().setCurrentCampaign(std::make_unique<StoryCampaign>("Caves"));
    ASSERT_TRUE(load(board, doc));
    EXPECT_EQ(askedPath, "Story/Caves/layers/Cave_FG.png");
    // Any other runner gives the folder it knows.
    testsupport::RecordingBoardHost runner;
    runner.layerFolder = "Elsewhere/";
    board.setHost(&runner);
    ASSERT_TRUE(load(board, doc));
    EXPECT_EQ(askedPath, "Elsewhere/Cave_FG.png");
    // Both hosts are declared after the board and so are destroyed before it. Detaching them here
    // keeps the board from pointing at a dead host in its own destructor.
    board.setHost(nullptr);
}

TEST_F(WorldDocumentTest, AForegroundThatCannotBeHadIsSwitchedOff)
{
    int calls = 0;
    setForegroundImageLoader([&](const std::string&, ForegroundImage&) {
        ++calls;
        return false;
    });
    GameBoard board;
    ASSERT_TRUE(load(board, R"({"size":{"width":10,"height":10},"foreground":"Missing"})"));
    EXPECT_FALSE(board.hasForeground);
    // The name is dropped along with the flag, so a world saved after a failed load no longer asks
    // for the image.
    EXPECT_EQ(documentOf(board).find("\"foreground\""), std::string::npos);

    testsupport::LogCapture log;
    // The backslashes are escaped twice, for C++ and for JSON, so the board sees a\b. Each name
    // could lead out of the image folder or is no file name.
    for (const char* name : {"../../x", "/etc/x", "a\\\\b", "c:x", ""}) {
        const std::string doc = std::string(R"({"size":{"width":10,"height":10},"foreground":")") + name + "\"}";
        // A refused name costs the world its foreground and nothing more.
        ASSERT_TRUE(load(board, doc)) << name;
        EXPECT_FALSE(board.hasForeground) << name;
    }
    // The one call is from "Missing" above, whose name is acceptable but whose image cannot be
    // read.
    EXPECT_EQ(calls, 1) << "refused names never reach the loader";
    EXPECT_EQ(log.count("[GameBoard::deserialize] refused foreground name"), 5);
}

TEST_F(WorldDocumentTest, AReadWorldSettlesAndItsEntitiesHearWhenTheBoardIsSwapped)
{
    GameBoard board;
    ASSERT_TRUE(load(board, readText(kGoldenPath)));
    board.settleAfterLoad();
    EXPECT_FALSE(board.getGrid()->steppedCells.empty()) << "read particles wake their cells";
    Entity* mover = board.getEntityManager()->getEntitiesByType("Mover").at(0);
    auto* probe = entitytest::componentOf<entitytest::ProbeComponent>(*mover, "TestProbe");
    ASSERT_NE(probe, nullptr);
    // The template in SetUp() gives neither count nor label, so these two show that the entity's
    // own saved values were applied.
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->label, "golden");

    board.notifyBoardCopied();
    board.notifySwappedOut();
    // Exactly two, so loading and settling did not already send the probe an event it listens for.
    ASSERT_EQ(probe->heard.size(), 2u);
    EXPECT_EQ(probe->heard[0], StringHash("BoardReady"));
    EXPECT_EQ(probe->heard[1], StringHash("SwapedOut"));
}

// Moves its particle a random step sideways and sometimes down: exercises the random
// numbers and the order in which cells and particles are stepped.
class WanderBehaviour : public ParticleBehaviour {
public:
    bool update() override
    {
        ParticleGrid* grid = getGrid();
        const CellCoord at = owner->cell;
        // The remainder 0, 1 or 2 becomes a step of -1, 0 or +1.
        const uint32_t x = at.x + static_cast<uint32_t>(qz::tools::rand() % 3) - 1;
        // The second number is drawn just above row 0, because && stops early there. How many
        // numbers are used therefore depends on the position, and a change to this order shifts
        // every later draw and with it the stored hash.
        const uint32_t y = at.y > 0 && qz::tools::rand() < 16383 ? at.y - 1 : at.y;
        // When neither coordinate changes, the cell found is the particle's own and not empty, so
        // it stays where it is.
        if (grid->getParticle(x, y) == nullptr) {
            grid->moveParticle(owner, CellCoord{x, y});
        }
        return false;
    }
};

// 64-bit FNV-1a: XOR first, then multiply, with the overflow wrapping as unsigned arithmetic
// defines. Unlike std::hash it gives the same value with every standard library, which a stored
// hash needs. Reading the bytes as unsigned char keeps those above 127 from being sign-extended.
uint64_t fnv1a(const std::string& text)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Builds, steps and hashes one world from nothing, so two calls can be compared. "Busy" must
// already have its behaviour replaced by the caller.
uint64_t steppedWorldHash()
{
    // Seeded before the board exists, so that any number drawn from then on belongs to the
    // repeatable sequence.
    qz::tools::srand(7);
    GameBoard board;
    board.reset(64, 48);
    for (uint32_t i = 0; i < 120; ++i) {
        // (i * 7) % 28 is 0, 7, 14 or 21, so the rows are 20, 27, 34 and 41. From i = 64 on the
        // cells repeat: 1 and 65 both give 1, 27. The order of this loop is thus part of the
        // result.
        board.getGrid()->addParticle(i % 64, 20 + (i * 7) % 28,
                                     (i % 3 == 0) ? "Busy" : (i % 3 == 1 ? "Faller" : "Sand"));
    }
    for (int step = 0; step < 150; ++step) {
        // A fixed time step, not a measured one, since the result may not depend on the speed of
        // the machine.
        board.update(1.0f / 22.0f);
    }
    std::unique_ptr<JSONNode> doc(board.serialize());
    // Hashes the particle text alone, so the order in which particles are written counts, while
    // the clock and other sections do not.
    return fnv1a(doc->get("particles")->get("particleFlat")->as_string());
}

TEST_F(WorldDocumentTest, ASteppedWorldIsTheSameInEveryRun)
{
    testsupport::replaceBehaviour("Busy", [] { return new WanderBehaviour(); });
    const uint64_t first = steppedWorldHash();
    // A second run in the same process finds state that the first one left behind; the stored
    // number below finds differences between builds. A deliberate change to the stepping, the
    // random numbers or the written format needs a new number there.
    EXPECT_EQ(steppedWorldHash(), first);
    EXPECT_EQ(first, 16369855549271833407ull) << "stored hash of the stepped world";
}

} // namespace
