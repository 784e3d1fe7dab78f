// The piano cell's note editor and the worker level's settings, opened from the gameplay scene
// and drawn off-screen (EGL), driven by clicks where their buttons are drawn. Pictures go to
// build/screenshots/PianoAndJobsDrawn/. Skips without an off-screen GL context.

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "elements/NoteBehaviours.h"
#include "foundation/GlobalNotifier.h"
#include "gui/gameplay/popups/JobLevelConfigPopup.h"
#include "gui/gameplay/popups/PianoNoteScreen.h"
#include "modes/GameModeCreate.h"
#include "world/ParticleGrid.h"

namespace {

using testsupport::Pixel;

const char* const kSuite = "PianoAndJobsDrawn";

bool gold(const Pixel& p)
{
    return p.r > 200 && p.g > 140 && p.g < 215 && p.b < 110;
}
bool ivory(const Pixel& p)
{
    return p.r > 190 && p.g > 185 && p.b > 170;
}

class PianoAndJobsDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void prepareWorld() override
    {
        Particle* cell = mode->getBoard()->getGrid()->addParticle(60, 20, StringHash("PianoNote"));
        ASSERT_NE(cell, nullptr);
        piano = dynamic_cast<PianoNoteBehaviour*>(cell->getBehaviour());
    }

    PianoNoteBehaviour* piano = nullptr;
};

TEST_F(PianoAndJobsDrawn, TheNoteEditorShowsTheChosenKeysInGold)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(piano, nullptr);
    // A new piano cell holds the c of octave 2.
    piano->onInteract();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    step(40);
    auto* editor = dynamic_cast<PianoNoteScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(editor, nullptr);

    click(editor->getKey(PianoNoteBehaviour::G, PianoNoteBehaviour::Sharp));
    click(editor->getKey(PianoNoteBehaviour::E, PianoNoteBehaviour::Natural));
    EXPECT_TRUE(piano->hasNote(2, PianoNoteBehaviour::Sharp, PianoNoteBehaviour::G));
    EXPECT_TRUE(piano->hasNote(2, PianoNoteBehaviour::Natural, PianoNoteBehaviour::E));
    step(2);
    drawFrame();
    saveScreenshot("note-editor", kSuite);

    // The note dot sits 30 points above a key's front edge, in the middle of the key.
    auto dot = [&](uint32_t note, uint32_t type) {
        cocos2d::ui::CheckBox* key = editor->getKey(note, type);
        return pixelOf(key, cocos2d::Vec2(key->getContentSize().width / 2, 30));
    };
    using P = PianoNoteBehaviour;
    for (const auto& [note, type] : {std::pair{P::C, P::Natural}, {P::E, P::Natural}, {P::G, P::Sharp}})
        EXPECT_TRUE(gold(dot(note, type))) << "chosen key " << note << "/" << type << ": " << dot(note, type);
    for (const uint32_t note : {P::D, P::F, P::B})
        EXPECT_TRUE(ivory(dot(note, P::Natural))) << "white key " << note << ": " << dot(note, P::Natural);
    const Pixel black = dot(P::F, P::Sharp);
    EXPECT_LT(black.r + black.g + black.b, 200) << "an unchosen black key: " << black;

    // Octave 3 shows its own, empty keys; OK closes the editor.
    click(editor->getScaleButton(3));
    step(2);
    drawFrame();
    EXPECT_TRUE(ivory(dot(P::C, P::Natural))) << dot(P::C, P::Natural);
    click(editor->getControl("center/MainPanel/ButtonOK"));
    step(40);
    EXPECT_TRUE(gameplay->getPopupStack().empty());
}

// The level settings over an editor world without workers: the steppers are off, a tapped
// job turns dark and the jobs the world offers keep their bright pictures.
TEST_F(PianoAndJobsDrawn, TheLevelSettingsShowLockedJobsDark)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    auto* editor = dynamic_cast<GameModeCreate*>(mode);
    ASSERT_NE(editor, nullptr);
    editor->lockInWorld("ClimbPowder");
    gameplay->openJobLevelConfig();
    step(40);
    auto* settings = dynamic_cast<JobLevelConfigPopup*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(settings, nullptr);
    const std::string jobs = "center/MainPanel/HumanJobsPanel/";
    click(settings->getControl(jobs + "ContainerWalker/Button"));
    EXPECT_FALSE(editor->isWorldUnlocked("WalkPowder"));
    step(2);
    drawFrame();
    saveScreenshot("level-settings", kSuite);

    // The summed brightness of a job button's middle.
    auto brightness = [&](const char* container) {
        cocos2d::Node* button = settings->getControl(jobs + container + "/Button");
        const float scale = float(width) / director->getWinSize().width;
        const cocos2d::Vec2 at = button->convertToWorldSpace(cocos2d::Vec2(32, 32)) * scale;
        int sum = 0;
        for (const Pixel& p : read(int(at.x) - 6, int(at.y) - 6, 12, 12)) sum += p.r + p.g + p.b;
        return sum;
    };
    const int walker = brightness("ContainerWalker");
    const int climber = brightness("ContainerClimb");
    for (const char* offered : {"ContainerPolice", "ContainerDemo", "ContainerBuilder"})
        EXPECT_GT(brightness(offered), walker * 3 / 2) << offered << " against the locked walker";
    // Each job's powder has a colour of its own (the blaster's is a dark grey): the climber is
    // measured against itself, offered again by a click.
    click(settings->getControl(jobs + "ContainerClimb/Button"));
    EXPECT_TRUE(editor->isWorldUnlocked("ClimbPowder"));
    step(2);
    drawFrame();
    EXPECT_GT(brightness("ContainerClimb"), climber * 3 / 2) << "the offered climber against the locked one";
    auto* spawn =
        dynamic_cast<cocos2d::ui::Text*>(settings->getControl("center/MainPanel/ValuesConfig/Spawn/Container/Value"));
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getString(), "-");
}

} // namespace
