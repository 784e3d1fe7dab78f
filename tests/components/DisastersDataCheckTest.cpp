// The shipped world events against their data: templates, sheets, sounds, cards and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "components/disasters/Component_Earthquake.h"
#include "components/disasters/Component_Geyser.h"
#include "components/disasters/Component_Tornado.h"
#include "components/disasters/Component_Tsunami.h"
#include "components/disasters/Component_Weather.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/Localization.h"
#include "world/GameBoard.h"

namespace {

// Each name serves both as a template type and as the ending of its text keys, so a new entry
// needs a template with a sheet and six texts in each of the eight languages. "Earthquake" is not
// listed, only its seed; the quake itself is checked separately, for its component alone.
const char* const kDisasterCards[] = {"EarthquakeSeed", "Tsunami",  "Geyser",  "RainyWeather",
                                      "HeatWave",       "ColdSnap", "Tornado", "FireTornado"};

// Works on the real files through relative paths, so the tests have to run from the directory that
// holds GameResources.
class DisastersTestDataCheck : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk();
        board = std::make_unique<GameBoard>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // board without checking it.
        ASSERT_TRUE(board->reset(200, 120));
    }
    Entity* place(const char* type)
    {
        // Every entity lands on the same spot, well inside the 200 x 120 board. The flush comes
        // before the event, so the entity is no longer pending when it hears that the board is
        // ready. A null result is passed on for the caller to check.
        Entity* entity = board->getEntityManager()->createEntity(100, 10, type);
        board->getEntityManager()->flushPending();
        if (entity != nullptr) entity->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        return entity;
    }
    std::unique_ptr<GameBoard> board;
};

TEST_F(DisastersTestDataCheck, EveryTemplateIsMadeWithItsComponentAndSheet)
{
    for (const char* type : kDisasterCards) {
        SCOPED_TRACE(type);
        Entity* entity = place(type);
        ASSERT_NE(entity, nullptr);
        auto* render = entitytest::componentOf<Component_Render>(*entity, "Render");
        ASSERT_NE(render, nullptr);
        // The sheets name their first frame differently: a single "Idle", or a numbered "Idle0" or
        // "Absorb0". One of the three is enough here; the tornadoes and the geyser have their
        // frames checked more closely below.
        EXPECT_TRUE(render->hasFrame("Idle") || render->hasFrame("Absorb0") || render->hasFrame("Idle0"));
    }
    // The tornadoes loop "Idle" and fade with "Out"; the dust tornado pulls with "Attract".
    for (const char* type : {"Tornado", "FireTornado"}) {
        // No null check is needed, since the loop above has already asserted that both types can
        // be placed and have a Render.
        Entity* tornado = place(type);
        auto* render = entitytest::componentOf<Component_Render>(*tornado, "Render");
        // Only the first and last frame of each run are tested; a gap at 1 or 2 would go
        // unnoticed.
        for (const char* frame : {"Idle0", "Idle3", "Out0", "Out3"})
            EXPECT_TRUE(render->hasFrame(frame)) << type << frame;
        // The component goes by the name of its type, so one class is found as "Tornado" on one
        // entity and as "FireTornado" on the other.
        EXPECT_NE(entitytest::componentOf<Component_Tornado>(*tornado, type), nullptr) << type;
    }
    EXPECT_TRUE(entitytest::componentOf<Component_Render>(*place("Tornado"), "Render")->hasFrame("Attract3"));
    Entity* quake = place("Earthquake");
    ASSERT_NE(quake, nullptr);
    EXPECT_NE(entitytest::componentOf<Component_Earthquake>(*quake, "Earthquake"), nullptr);
    Entity* geyser = place("Geyser");
    auto* geyserRender = entitytest::componentOf<Component_Render>(*geyser, "Render");
    for (const char* frame : {"Absorb0", "Absorb3", "Burst0", "Burst3"})
        EXPECT_TRUE(geyserRender->hasFrame(frame)) << frame;
    for (const char* type : {"RainyWeather", "HeatWave", "ColdSnap"}) {
        auto* weather = entitytest::componentOf<Component_Weather>(*place(type), "Weather");
        ASSERT_NE(weather, nullptr) << type;
        // A weather may set the temperature, the humidity or both, but not neither.
        EXPECT_TRUE(!weather->presetTemp.empty() || !weather->presetHumidity.empty()) << type;
        if (!weather->presetTemp.empty()) {
            // Passes the name through the component's own lookup, so a preset that resolves to
            // nothing fails here although its template loads.
            EXPECT_FALSE(Component_Weather::temperatureTweakOf(weather->presetTemp).empty()) << type;
        }
    }
}

TEST_F(DisastersTestDataCheck, TheSoundsAreShipped)
{
    const std::pair<const char*, const char*> hooks[] = {
        {"Earthquake", "on_shake"}, {"Tsunami", "on_flood"},       {"Geyser", "on_burst"},    {"Tornado", "on_attract"},
        {"Tornado", "on_fade"},     {"FireTornado", "on_attract"}, {"FireTornado", "on_fade"}};
    for (const auto& [type, hook] : hooks) {
        // Reads the template itself, so no entity has to be placed to see its sounds.
        const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(StringHash(type));
        ASSERT_NE(root, nullptr) << type;
        // A missing "sfx" block and a missing hook both end up as null, so the single assertion
        // below covers absent, wrongly typed and empty lists.
        const qz::tools::JSONNode* sounds = root->get("sfx") != nullptr ? root->get("sfx")->get(hook) : nullptr;
        ASSERT_TRUE(sounds != nullptr && sounds->isArray() && !sounds->as_array().empty()) << type << " " << hook;
        // A hook may list several sounds, and each of them has to exist.
        for (const qz::tools::JSONNode* path : sounds->as_array())
            EXPECT_TRUE(std::filesystem::is_regular_file(path->as_string())) << path->as_string();
    }
}

TEST_F(DisastersTestDataCheck, EveryCardHasItsNameDescriptionAndSkillsInEveryLanguage)
{
    // A local table, so the changes of language stay inside this test.
    Localization table;
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        table.setLanguage(language);
        for (const char* type : kDisasterCards) {
            const std::string name(type);
            // For "Geyser" the keys are ElementName/Geyser, ElementDescription/Geyser and
            // ElementSkill/Geyser0 to ElementSkill/Geyser3. Eight types in eight languages make
            // 384 checks, and the message names the language and key that failed.
            for (const std::string& key :
                 {"ElementName/" + name, "ElementDescription/" + name, "ElementSkill/" + name + "0",
                  "ElementSkill/" + name + "1", "ElementSkill/" + name + "2", "ElementSkill/" + name + "3"})
                EXPECT_TRUE(table.hasKey(key)) << language << " " << key;
        }
    }
}

} // namespace
