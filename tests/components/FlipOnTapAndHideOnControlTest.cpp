// Flip on tap mirrors every picture; hide on control fades the entity while the player controls.
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "components/devices/Component_FlipOnTap.h"
#include "components/devices/Component_HideOnControl.h"
#include "foundation/GlobalNotifier.h"

using namespace presentationtest;

namespace {

// Three templates cover the cases: a Flag with two pictures, a Ghost with one picture and an
// opacity of 0.5, and a BareGhost with both devices but no picture.
class FlipAndHide : public PresentationBoard {
protected:
    void SetUp() override
    {
        PresentationBoard::SetUp();
        addTemplate(R"({"type": "Flag", "components": [)" + renderEntry() + ", " + renderEntry() +
                    R"(, {"type": "FlipOnTap"}]})");
        addTemplate(R"({"type": "Ghost", "components": [)" + renderEntry() +
                    R"(, {"type": "HideOnControl", "opacity": 0.5}]})");
        addTemplate(R"({"type": "BareGhost", "components": [{"type": "HideOnControl"}, {"type": "FlipOnTap"}]})");
    }
    // One flag per Render component, in the order the entity lists them. The cast relies on that
    // name being used for Component_Render alone.
    std::vector<bool> flips(const Entity* entity)
    {
        std::vector<bool> out;
        for (Component* component : entity->getComponents(StringHash("Render")))
            out.push_back(static_cast<Component_Render*>(component)->getFlipX());
        return out;
    }
    // Queues the event and delivers it at once, so a check on the next line already sees the
    // effect.
    void post(const char* name)
    {
        qz::tools::GlobalNotifier::getInstance().postEvent(name);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    // Alpha and colour are scaled together. An opacity of 0.5 gives 255 x 0.5 = 127.5, cut to 127
    // in all four channels.
    static cocos2d::Color4B grey(uint8_t v) { return cocos2d::Color4B(v, v, v, v); }
};

TEST_F(FlipAndHide, TappingTwiceFlipsEveryPictureAndBack)
{
    Entity* flag = place("Flag");
    // The pictures start out different, {true, false}. A tap must give {false, true}, which shows
    // that each one is toggled and not set to a shared value.
    renderOf(flag)->setFlipX(true);
    const float x = flag->getX();
    flag->dispatch(EntityEvent(entity_events::Tap));
    EXPECT_EQ(flips(flag), (std::vector<bool>{false, true}));
    flag->dispatch(EntityEvent(entity_events::Tap));
    EXPECT_EQ(flips(flag), (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(flag->getX(), x) << "looks as before";
}

TEST_F(FlipAndHide, ControlAndTheArcadeScreenHideTheEntityAndTheirEndShowsIt)
{
    Entity* ghost = place("Ghost");
    Component_Render* render = renderOf(ghost);
    struct Case {
        const char* event;
        cocos2d::Color4B colour;
    };
    const cocos2d::Color4B white(255, 255, 255, 255);
    // One Ghost goes through the whole list in order. Each start event is followed by its own end
    // event, so every white result begins from a hidden entity.
    for (const Case& c : {Case{"arcadescreen_pushed", grey(127)}, Case{"arcadescreen_poped", white},
                          Case{"started_control", grey(127)}, Case{"stopped_control", white},
                          Case{"started_control_laser", grey(127)}, Case{"stopped_control_laser", white}}) {
        post(c.event);
        EXPECT_EQ(render->color, c.colour) << c.event;
    }
}

TEST_F(FlipAndHide, APlayModeHidesAtOnceAndTheEditorShowsIt)
{
    struct Case {
        int32_t modeKind;
        bool hidden;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{4, true}, Case{0, false}}) {
        // The mode is set before the Ghost is placed and told that the board is ready. Kinds 1, 3
        // and 4 hide it without any control event; 2 and 0 leave it white.
        host.modeKind = c.modeKind;
        Entity* ghost = place("Ghost");
        ready();
        EXPECT_EQ(renderOf(ghost)->color, c.hidden ? grey(127) : cocos2d::Color4B(255, 255, 255, 255)) << c.modeKind;
    }
}

TEST_F(FlipAndHide, AnEntityWithoutPicturesIsLeftAlone)
{
    // Events, taps and a play mode all reach the devices here with no Render component to act on.
    Entity* bare = place("BareGhost");
    post("started_control");
    bare->dispatch(EntityEvent(entity_events::Tap));
    host.modeKind = 1;
    ready();
    EXPECT_EQ(bare->getComponents(StringHash("Render")).size(), 0u);
    auto* hide = componentOf<Component_HideOnControl>(bare, "HideOnControl");
    // The template gives no opacity, so this is the default of 0, unchanged by the events above.
    EXPECT_FLOAT_EQ(hide->opacity, 0.0f);
}

} // namespace
