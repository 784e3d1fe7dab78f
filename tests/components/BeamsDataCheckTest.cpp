// The shipped beams and explosives against their data: templates, sheets, sounds and cards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "world/BackgroundDepot.h"
#include "world/GameBoard.h"

namespace {

// Each shipped entity and the component that makes it what it is.
const std::pair<const char*, const char*> kBeamsShipped[] = {
    {"GhostHunter", "RayLauncher"},  {"GhostHunterVac", "Chipper"},
    {"KillZonePad", "RayKillZone"},  {"FallingRock", "HurtEntities"},
    {"TntBarrel", "ExplodeOnDeath"}, {"Pinata", "SpawnOnDeath"},
    {"FireworkRocket", "Fireworks"}, {"UFO", "UFO"},
    {"Unicorn", "Unicorn"},          {"NukeMissile", "NukeMissile"}};

// Works on the templates read from disk instead of ones written in the test, so a failure here
// points to a data file or to a component that no longer fits its data.
class BeamsDataCheck : public entitytest::TemplatesFixture {
protected:
    // The ASSERT sits in SetUp because a fatal failure there makes the framework skip the test
    // body. The tests can therefore use the board without checking it.
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk();
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(200, 120));
    }
    // Makes the entity at (100, 10), flushes so that the creation is no longer pending, and only
    // then announces the board to it by hand. When the entity could not be made, no event is sent
    // and null comes back.
    Entity* place(const char* type)
    {
        Entity* entity = board->getEntityManager()->createEntity(100, 10, type);
        board->getEntityManager()->flushPending();
        if (entity != nullptr) entity->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        return entity;
    }
    std::unique_ptr<GameBoard> board;
};

TEST_F(BeamsDataCheck, EveryEntityIsMadeWithItsComponentAndSheet)
{
    // An ASSERT returns from the whole test, so the first type that cannot be made hides those
    // after it in the table. A missing listed component or idle frame is an EXPECT and lets the
    // loop go on.
    for (const auto& [type, component] : kBeamsShipped) {
        SCOPED_TRACE(type);
        Entity* entity = place(type);
        ASSERT_NE(entity, nullptr);
        EXPECT_NE(entity->getComponent(StringHash(component)), nullptr) << component;
        auto* render = entitytest::componentOf<Component_Render>(*entity, "Render");
        ASSERT_NE(render, nullptr);
        EXPECT_TRUE(render->hasFrame("Idle")) << "the sheet has its idle frame";
    }
}

// A rock dropped by the disasters' sky must fall by itself: the template carries its gravity.
TEST_F(BeamsDataCheck, AFallingRockFallsFromWhereItIsDropped)
{
    // Made without place(), which would put it at y 10. Starting at 100 leaves the rock room to
    // fall.
    Entity* rock = board->getEntityManager()->createEntity(100, 100, "FallingRock");
    board->getEntityManager()->flushPending();
    ASSERT_NE(rock, nullptr);
    rock->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    const float startY = rock->getY();
    // Sixty steps of 1/60 add up to one second, in which the rock must lose more than one unit of
    // height.
    for (int i = 0; i < 60; ++i) board->getEntityManager()->update(1.0f / 60.0f, false);
    EXPECT_LT(rock->getY(), startY - 1.0f);
}

TEST_F(BeamsDataCheck, TheSoundsAreShipped)
{
    // Only the first entry spells out its type: the element type of the list is deduced from it,
    // and bare braces alone would not compile.
    for (const auto& [type, hook] : {std::pair<const char*, const char*>{"GhostHunter", "on_launch"},
                                     {"GhostHunterVac", "on_launch"},
                                     {"ArmoredGhostHunter", "on_launch"},
                                     {"TntBarrel", "on_explode"}}) {
        SCOPED_TRACE(type);
        const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(StringHash(type));
        ASSERT_NE(root, nullptr);
        const qz::tools::JSONNode* sounds = root->get("sfx")->get(hook);
        // The hook must hold a list even for a single sound, since the loop below reads it as an
        // array.
        ASSERT_TRUE(sounds != nullptr && sounds->isArray());
        // The paths are relative, so the test has to run from the directory that holds
        // GameResources.
        for (const qz::tools::JSONNode* path : sounds->as_array())
            EXPECT_TRUE(std::filesystem::is_regular_file(path->as_string())) << path->as_string();
    }
    for (const char* file : {"GameResources/SFX/Entities/on_trapped.ogg", "GameResources/SFX/Entities/on_fire.ogg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

// The hunter of the lantern head's level is the ghost hunter with health of his own: every
// component of the hunter (his beam, keys, sheet and body), and a defense that takes more than
// one blow, which the hunter of the other levels has not (their ghosts' touches would wear him down).
TEST_F(BeamsDataCheck, TheArmoredHunterIsTheHunterWithHealth)
{
    Entity* hunter = place("GhostHunter");
    Entity* armored = place("ArmoredGhostHunter");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(armored, nullptr);
    // Compares the number of components of each type, so one that the hunter carries twice must be
    // there twice. Types that only the armored one has pass, which leaves room for his Defense.
    for (const Component* component : hunter->getAttachedComponents())
        EXPECT_EQ(armored->getComponents(component->typeName()).size(),
                  hunter->getComponents(component->typeName()).size())
            << component->typeName().text();
    // Needs its own check: a Defense on both hunters would give equal counts and pass the loop
    // above.
    EXPECT_EQ(hunter->getComponent(StringHash("Defense")), nullptr) << "the hunter of the other levels has health";
    auto* defense = entitytest::componentOf<Component_Defense>(*armored, "Defense");
    ASSERT_NE(defense, nullptr);
    EXPECT_GE(defense->getHealth(), 3.0f);
}

TEST_F(BeamsDataCheck, EveryCardHasItsNameDescriptionAndSkillsInEveryLanguage)
{
    Localization table;
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    // Ten entities with six keys each, in eight languages, make 480 lookups.
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        table.setLanguage(language);
        for (const auto& shipped : kBeamsShipped) {
            const std::string name(shipped.first);
            // For GhostHunter the keys run from ElementName/GhostHunter to
            // ElementSkill/GhostHunter3. Skills are numbered from 0 and all four must exist. Only
            // the presence of a key is tested, not its text.
            for (const std::string& key :
                 {"ElementName/" + name, "ElementDescription/" + name, "ElementSkill/" + name + "0",
                  "ElementSkill/" + name + "1", "ElementSkill/" + name + "2", "ElementSkill/" + name + "3"})
                EXPECT_TRUE(table.hasKey(key)) << language << " " << key;
        }
    }
}

TEST_F(BeamsDataCheck, TheNukesBlastPiecesTheirSoundAndTheWasteland)
{
    // Each piece is paired with a frame of its own, since only the wave is asked for an Idle
    // frame.
    for (const auto& [type, frame] : {std::pair<const char*, const char*>{"NukeExplosion", "Explosion0"},
                                      {"NukeWave", "Idle"},
                                      {"NukeSmoke", "Smoke0"}}) {
        SCOPED_TRACE(type);
        Entity* entity = place(type);
        ASSERT_NE(entity, nullptr);
        auto* render = entitytest::componentOf<Component_Render>(*entity, "Render");
        ASSERT_NE(render, nullptr);
        EXPECT_TRUE(render->hasFrame(frame)) << frame;
    }
    EXPECT_NE(place("NukeExplosion")->getComponent(StringHash("NukeExplosion")), nullptr);
    EXPECT_TRUE(entitytest::componentOf<Component_Render>(*place("NukeMissile"), "Render")->hasFrame("Wave"))
        << "the landed missile's tiny wave";
    const qz::tools::JSONNode* blast = EntityNodeDepot::getInstance().getTemplate(StringHash("NukeExplosion"));
    ASSERT_NE(blast, nullptr);
    const qz::tools::JSONNode* sounds = blast->get("sfx")->get("on_explode");
    ASSERT_TRUE(sounds != nullptr && sounds->isArray());
    for (const qz::tools::JSONNode* path : sounds->as_array())
        EXPECT_TRUE(std::filesystem::is_regular_file(path->as_string())) << path->as_string();
    BackgroundDescription wasteland;
    std::string text;
    {
        // The inner scope closes the file before its text is parsed. A file that cannot be opened
        // leaves the text empty.
        std::ifstream file("GameResources/Graphics/Backgrounds/wasteland.json");
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(BackgroundDepot::parseDescription(text, "Backgrounds/", wasteland));
    // The count is settled first, since an empty list would let the loop below pass without
    // looking at a single picture.
    ASSERT_EQ(wasteland.layers.size(), 2u);
    for (const BackgroundDescription::Layer& layer : wasteland.layers)
        EXPECT_TRUE(std::filesystem::is_regular_file("GameResources/Graphics/" + layer.path)) << layer.path;
    EXPECT_TRUE(std::filesystem::is_regular_file("GameResources/PointSprites/nuke_ash.json"));
}

TEST_F(BeamsDataCheck, TheUnicornCarriesItsTransmuteArea)
{
    Entity* unicorn = place("Unicorn");
    ASSERT_NE(unicorn, nullptr);
    EXPECT_NE(unicorn->getComponent(StringHash("TransmuteArea")), nullptr) << "it greens the soil it walks on";
    EXPECT_NE(unicorn->getComponent(StringHash("Motion")), nullptr) << "the area works only on a walker";
}

} // namespace
