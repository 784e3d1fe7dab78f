// The lotto box opens for the controlled entity within its circle and closes when it leaves.
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "components/control/Component_Controllable.h"
#include "components/items/Component_Lotto.h"
#include "entities/Component_Animation.h"

using namespace presentationtest;

namespace {

// Keeps raw pointers to one box and to its lotto and animation components, so a test can write
// their state and read it back between updates. They hold as long as the box lives, and no test
// removes it.
class LottoBox : public PresentationBoard {
protected:
    void SetUp() override
    {
        PresentationBoard::SetUp();
        addTemplate(R"({"type": "Box", "components": [)" + renderEntry() +
                    R"(, {"type": "Animation", "frameRate": 0.1}, {"type": "Lotto"}]})");
        addTemplate(R"({"type": "Player", "properties": {"categories": ["CONTROLLED"]}, "components": [)" +
                    renderEntry() + R"(, {"type": "Controllable"}]})");
        // The box's centre is (32, 12); the players are 4 x 4 cells, so a player at x has its
        // centre at x + 2.
        box = place("Box", 30, 10);
        lotto = componentOf<Component_Lotto>(box, "Lotto");
        animation = componentOf<Component_Animation>(box, "Animation");
    }
    // The category in the template is not enough to open the box: control must also be started on
    // the component, which a bare place("Player") leaves out.
    Entity* controlledPlayerAt(float x, float y)
    {
        Entity* player = place("Player", x, y);
        Component_Controllable::get(player)->startControlling(false);
        return player;
    }
    // Updates the lotto alone, not the board, so tests send animation events and rebucket moved
    // entities themselves.
    void step() { lotto->update(1.0f / 60.0f); }

    Entity* box = nullptr;
    Component_Lotto* lotto = nullptr;
    Component_Animation* animation = nullptr;
};

TEST_F(LottoBox, OpensForAPlayer23CellsAwayButNot24)
{
    struct Case {
        float centreDistance;
        bool opens;
    };
    for (const Case& c : {Case{23.0f, true}, Case{24.0f, false}}) {
        SCOPED_TRACE(c.centreDistance);
        // For 23 the player stands at 32 + 23 - 2 = 53, which puts its centre at (55, 12), level
        // with the box's centre.
        Entity* player = controlledPlayerAt(32.0f + c.centreDistance - 2.0f, 10.0f);
        step();
        EXPECT_EQ(lotto->playerDetected, c.opens);
        EXPECT_EQ(animation->animID, c.opens ? "Open" : "");
        entities().removeEntity(player);
        entities().flushPending();
        // With the player gone this step closes the box again. The "Close" it leaves behind is
        // cleared, or the 24-cell case would not find an empty animID.
        step();
        animation->animID.clear();
    }
}

TEST_F(LottoBox, APlayerStandingInsideOpensOnceAndLeavingClosesIt)
{
    Entity* player = controlledPlayerAt(40.0f, 10.0f);
    step();
    ASSERT_EQ(animation->animID, "Open");
    // A marker: starting "Open" again would put the frame back.
    animation->frame = 1;
    step();
    EXPECT_EQ(animation->frame, 1) << "not restarted while the player stays";
    EventAnimationEnded opened;
    opened.animID = "Open";
    box->dispatch(opened);
    EXPECT_EQ(animation->animID, "OpenedIdle");
    EXPECT_TRUE(animation->looping);
    // The centre is now (7, 32), 25 columns and 20 rows from the box's, about 32 cells away.
    player->setPosition(5.0f, 30.0f);
    entities().rebucketAll();
    step();
    EXPECT_FALSE(lotto->playerDetected);
    EXPECT_EQ(animation->animID, "Close");
    EXPECT_FALSE(animation->looping);
}

TEST_F(LottoBox, AnIdleControllableOrAnEntityOutsideTheCategoryDoesNotOpenIt)
{
    place("Player", 34.0f, 10.0f); // controllable, not controlled
    addTemplate(R"({"type": "Stranger", "components": [)" + renderEntry() + R"(, {"type": "Controllable"}]})");
    Entity* stranger = place("Stranger", 33.0f, 10.0f);
    // The stranger is under control but lacks the category, while the player above has the
    // category but no control. Both stand within 4 cells, so distance cannot be what keeps the box
    // shut.
    Component_Controllable::get(stranger)->startControlling(false);
    step();
    EXPECT_FALSE(lotto->playerDetected);
    EXPECT_EQ(animation->animID, "");
}

TEST_F(LottoBox, ABoxLoadedOpenClosesOnItsFirstStepWhenThePlayerIsAway)
{
    lotto->playerDetected = true;
    step();
    EXPECT_FALSE(lotto->playerDetected);
    EXPECT_EQ(animation->animID, "Close");
    // "Open" already running at the moment of entry is not restarted, and the box counts as open.
    animation->play("Open", 0.1f, false, false);
    animation->frame = 1;
    controlledPlayerAt(30.0f, 10.0f);
    step();
    EXPECT_TRUE(lotto->playerDetected);
    EXPECT_EQ(animation->frame, 1);
}

} // namespace
