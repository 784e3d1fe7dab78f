// The shipped presentation entities against their data: templates, sheets, sounds and cards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "components/presentation/Component_Mask.h"
#include "components/presentation/Component_MusicOverride.h"
#include "components/presentation/Component_RandSoundLoop.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/Localization.h"
#include "pictures/PFG.h"
#include "world/GameBoard.h"

namespace {

// Both the creation test and the card test walk this list, so a type added here needs a template
// that can be placed and a full set of card texts in each tested language.
const char* const kShipped[] = {"Rainbow", "Firefly", "Cricket", "Jukebox", "LottoBox", "Flag", "GhostBlock"};

class PresentationDataCheck : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        // Templates come from the data on disk instead of strings in the test, and they must be
        // loaded before place can create anything by type name.
        EntityNodeDepot::getInstance().loadFromDisk();
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(200, 120));
    }
    // Sends the board-ready event to the new entity alone, after the pending entities are flushed,
    // so that components can look up what they name. A failed creation is returned as null for the
    // caller to assert on.
    Entity* place(const char* type)
    {
        Entity* entity = board->getEntityManager()->createEntity(100, 10, type);
        board->getEntityManager()->flushPending();
        if (entity != nullptr) entity->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        return entity;
    }
    std::unique_ptr<GameBoard> board;
};

TEST_F(PresentationDataCheck, EveryEntityIsMadeAndFindsWhatItsComponentsName)
{
    for (const char* type : kShipped) {
        SCOPED_TRACE(type);
        // An assertion rather than an expectation: the first type that cannot be made ends the
        // test, and the trace names it.
        ASSERT_NE(place(type), nullptr);
    }
    Entity* rainbow = place("Rainbow");
    Component_Mask* mask = Component_Mask::getFrom(rainbow);
    ASSERT_NE(mask, nullptr);
    // The count covers the numbered frames, so ten means numbers 0 to 9; the check on Fade9 below
    // confirms the last one by name.
    EXPECT_EQ(mask->getFrameCount(), 10) << "the rainbow's mask runs Fade0 .. Fade9";
    auto* render = entitytest::componentOf<Component_Render>(*rainbow, "Render");
    EXPECT_TRUE(render->getMaskSheet()->hasFrame(StringHash("Fade9")));
    EXPECT_FLOAT_EQ(rainbow->getWidth(), 150.0f) << "the sparkles' band is 150 cells wide";

    Entity* box = place("LottoBox");
    auto* boxRender = entitytest::componentOf<Component_Render>(*box, "Render");
    // Only the first frame of each of the four animations is looked up, which shows that the
    // animation exists in the sheet but not how long it is.
    for (const char* frame : {"Open0", "Close0", "OpenedIdle0", "ClosedIdle0"})
        EXPECT_TRUE(boxRender->hasFrame(frame)) << frame;
}

TEST_F(PresentationDataCheck, TheSoundsAndTheTrackAreShipped)
{
    const qz::tools::JSONNode* cricket = EntityNodeDepot::getInstance().getTemplate(StringHash("Cricket"));
    ASSERT_NE(cricket, nullptr);
    const qz::tools::JSONNode* loop = cricket->get("sfx")->get("rand_loop");
    ASSERT_TRUE(loop != nullptr && loop->isArray());
    EXPECT_EQ(loop->as_array().size(), 3u);
    // A path that names nothing fails here, and so does one that names a directory.
    for (const qz::tools::JSONNode* path : loop->as_array())
        EXPECT_TRUE(std::filesystem::is_regular_file(path->as_string())) << path->as_string();
    Entity* jukebox = place("Jukebox");
    auto* music = entitytest::componentOf<Component_MusicOverride>(*jukebox, "MusicOverride");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(music->trackPath())) << music->trackPath();
}

TEST_F(PresentationDataCheck, EveryCardHasItsNameDescriptionAndSkillsInEveryLanguage)
{
    Localization table;
    // The bundle is loaded once and the table is then switched between languages, so the strings
    // for all eight come from the same file.
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        table.setLanguage(language);
        for (const char* type : kShipped) {
            const std::string name(type);
            // Skill numbers are joined to the type name without a separator, as in
            // ElementSkill/Flag0. Every type needs six keys, so seven types in eight languages
            // make 336 lookups. A missing key is reported with its language and the loop goes on,
            // so one run lists all the gaps.
            for (const std::string& key :
                 {"ElementName/" + name, "ElementDescription/" + name, "ElementSkill/" + name + "0",
                  "ElementSkill/" + name + "1", "ElementSkill/" + name + "2", "ElementSkill/" + name + "3"})
                EXPECT_TRUE(table.hasKey(key)) << language << " " << key;
        }
    }
}

} // namespace
