/*
 * Each test works on the one depot returned by getInstance(), either by loading a folder of
 * template files into it or by adding a template directly. The loading test writes small files
 * whose "marker" value tells them apart, then reads the marker back by type to see which file
 * supplied the template. Rejected files are checked through the captured log, since the load goes
 * on past them. The last test reads the real resource folder instead of a temporary one.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "entities/EntityNodeDepot.h"
#include "support/LogCapture.h"

using namespace entitytest;
namespace fs = std::filesystem;

namespace {

class TemplateFolder : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        // The test name in the path keeps the tests of this fixture out of each other's folders.
        root = fs::temp_directory_path() /
               ("entity-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an aborted run would be loaded too and change the counts, so the folder
        // starts empty.
        fs::remove_all(root);
        fs::create_directories(root / "sub");
    }
    void TearDown() override
    {
        fs::remove_all(root);
        TemplatesFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // depot reads it. A subfolder in the name must already exist, which is why SetUp creates
    // "sub".
    void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    std::string marker(const char* type)
    {
        JSONNode* node = EntityNodeDepot::getInstance().getTemplate(type);
        return node != nullptr ? node->get("marker")->as_string() : "<none>";
    }
    fs::path root;
};

} // namespace

TEST_F(TemplateFolder, LoadsEveryTemplateWithPcFilesReplacingTheirPlainSiblings)
{
    write("a.json", R"({"type": "A", "marker": "first"})");
    write("b.json", R"({"type": "A", "marker": "second"})"); // listed later: wins
    write("c_pc.json", R"({"type": "C", "marker": "pc"})");
    write("c.json", R"({"type": "C", "marker": "plain"})");
    write("sub/d.json", R"({"type": "D", "marker": "nested"})");
    write("bad.json", R"({"type": )");
    write("notype.json", R"({"marker": "x"})");
    write("list.json", R"([1, 2])");
    // Valid JSON under another extension: type T must stay unknown.
    write("readme.txt", R"({"type": "T", "marker": "text"})");

    testsupport::LogCapture log;
    EntityNodeDepot& depot = EntityNodeDepot::getInstance();
    // The result counts types, not files: a.json and b.json share A, the C pair gives one, and
    // sub/d.json adds D, which makes 3.
    EXPECT_EQ(depot.loadFromFolder(root.generic_string()), 3u);
    EXPECT_EQ(marker("A"), "second");
    EXPECT_EQ(marker("C"), "pc");
    EXPECT_EQ(marker("D"), "nested");
    EXPECT_EQ(marker("T"), "<none>");
    EXPECT_EQ(depot.getTemplate("Nothing"), nullptr);
    EXPECT_EQ(log.count("[EntityNodeDepot] Error while loading entity " + root.generic_string() + "/bad.json!"), 1);
    EXPECT_EQ(log.count("[EntityNodeDepot] Entity template " + root.generic_string() + "/notype.json has no"), 1);
    EXPECT_EQ(log.count("[EntityNodeDepot] Entity template " + root.generic_string() + "/list.json is not an object"),
              1);
    EXPECT_EQ(log.count("[EntityNodeDepot] 3 entity nodes loaded!"), 1);
}

TEST_F(TemplateFolder, AMissingFolderLoadsNothingAndAFilledDepotIsNotReloaded)
{
    testsupport::LogCapture log;
    EntityNodeDepot& depot = EntityNodeDepot::getInstance();
    EXPECT_EQ(depot.loadFromFolder((root / "missing").generic_string()), 0u);
    EXPECT_TRUE(log.contains("[EntityNodeDepot] Directory doesn't exist"));

    addTemplate(R"({"type": "Only", "marker": "mine"})");
    depot.loadFromDisk(); // the depot holds a template already: nothing is read
    EXPECT_EQ(depot.size(), 1u);
    EXPECT_EQ(marker("Only"), "mine");
}

TEST_F(TemplateFolder, ComponentEntriesAreFoundByTypeHash)
{
    addTemplate(R"({"type": "E", "components": [{"type": "X", "n": 1}, {"type": "X", "n": 2}, {"type": "Y"}]})");
    EntityNodeDepot& depot = EntityNodeDepot::getInstance();
    ASSERT_NE(depot.getComponentEntry("E", "X"), nullptr);
    // Two entries have type X; the first in the list is returned, hence 1 and not 2.
    EXPECT_EQ(depot.getComponentEntry("E", "X")->get("n")->as_int(), 1);
    EXPECT_NE(depot.getComponentEntry("E", "Y"), nullptr);
    EXPECT_EQ(depot.getComponentEntry("E", "Z"), nullptr);
    EXPECT_EQ(depot.getComponentEntry("None", "X"), nullptr);
    EXPECT_EQ(baseTypeName("Zombie/Blue"), "Zombie");
    EXPECT_EQ(baseTypeName("Zombie"), "Zombie");
}

// Every template shipped with the game loads.
TEST_F(TemplateFolder, ShippedTemplatesLoad)
{
    // The path is relative, so the test runs only when the working directory contains the
    // resources.
    if (!fs::is_directory("GameResources/Entities")) GTEST_SKIP() << "no GameResources/Entities";
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator("GameResources/Entities"))
        if (entry.is_regular_file() && entry.path().extension() == ".json") ++files;
    testsupport::LogCapture log;
    EntityNodeDepot& depot = EntityNodeDepot::getInstance();
    depot.loadFromDisk();
    EXPECT_FALSE(log.contains("[EntityNodeDepot] Error"));
    EXPECT_FALSE(log.contains("[EntityNodeDepot] Entity template"));
    EXPECT_GT(depot.size(), 0u);
    // Files may share a type or replace a sibling, so the file count is only an upper bound.
    EXPECT_LE(depot.size(), files);
}
