// The story dialogue on its shipped layout and timelines, with no script behind it: speakers
// coming in and leaving, the line appearing and the taps, the voices chosen by name.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "DialogFixture.h"
#include "gui/campaign/DialogScreen.h"
#include "store/CurrencyEffects.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Each test gets a fresh dialogue pushed on the scene's popup stack and drives it directly with
// say, onTap, onKeyEvent, giveCurrency or end. Frames are then stepped by hand, because speakers,
// letters and coins only move as time advances. What the player would see is read back from the
// layout's controls by path, and a callback counts how often the dialogue asks to go on. The voice
// test at the end needs no scene, as it only asks for file names.
class DialogScreenTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        // The base opens the scene first, since open() pushes onto that scene's stack.
        DialogFixture::SetUp();
        linkGameResources();
        dialogue = open(DialogScreen::create());
        // A fatal failure here makes gtest skip the test body, so tests can use the pointer
        // unchecked.
        ASSERT_NE(dialogue, nullptr);
        dialogue->setOnContinue([this] { ++continues; });
    }

    // Frames until the speaker has come in and the line waits for the player.
    bool waitForLine()
    {
        // The cap of 180 steps turns a speaker who never arrives into a false result instead of an
        // endless loop.
        for (int frame = 0; frame < 180 && (dialogue->isBusy() || !dialogue->isWaitingForTap()); ++frame) step();
        return !dialogue->isBusy() && dialogue->isWaitingForTap();
    }
    std::string line(bool right)
    {
        // For the left side this reads bottom/AniDialogContainerL/ContainerDialog/LabelText. A
        // missing label gives "<no text>", so it can't pass for an empty line.
        return textAt(dialogue,
                      std::string("bottom/AniDialogContainer") + (right ? "R" : "L") + "/ContainerDialog/LabelText");
    }
    Node* side(const std::string& node, bool right)
    {
        return dialogue->getControl("bottom/" + node + (right ? "R" : "L"));
    }

    // Belongs to the popup stack's handling, not to the fixture: a test that closes the dialogue
    // early must stop using it.
    DialogScreen* dialogue = nullptr;
    int continues = 0;
};

TEST_F(DialogScreenTest, ATapCompletesTheAppearingLineAndTheNextTapGoesOn)
{
    const std::string words = "The first light of the world.";
    dialogue->say(false, "GaiaExplaining", words);
    EXPECT_TRUE(dialogue->isBusy());
    EXPECT_TRUE(side("AniCharDialog", false)->isVisible());
    EXPECT_TRUE(side("AniDialogContainer", false)->isVisible());
    dialogue->onTap();
    EXPECT_EQ(continues, 0) << "a tap while the speaker comes in does nothing";
    ASSERT_TRUE(waitForLine());
    // Two frames are enough for a first letter but far too few for all 29 characters.
    step(2);
    EXPECT_FALSE(dialogue->isTextComplete());
    const std::string shown = line(false);
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), words.size()) << "the line appears letter by letter";
    // Zero only if the shown text is a prefix of the line, so letters must appear in order from
    // the start.
    EXPECT_EQ(words.compare(0, shown.size(), shown), 0);

    dialogue->onTap();
    EXPECT_EQ(line(false), words);
    EXPECT_TRUE(dialogue->isTextComplete());
    EXPECT_EQ(continues, 0) << "the first tap only completes the line";
    dialogue->onTap();
    EXPECT_EQ(continues, 1);
    dialogue->onTap();
    EXPECT_EQ(continues, 1) << "one line, one continue";

    // Left alone, a line completes by itself; a key press and its release are two taps.
    dialogue->say(false, "GaiaExplaining", "Again.");
    EXPECT_FALSE(dialogue->isBusy()) << "the same speaker on the same side starts at once";
    advance(1.0f);
    EXPECT_EQ(line(false), "Again.");
    // The line is already complete, so this press alone goes on and the count rises from 1 to 2.
    dialogue->onKeyEvent(KeyEvent(1, 164));
    EXPECT_EQ(continues, 2);
    dialogue->say(false, "GaiaExplaining", "Once more.");
    dialogue->onKeyEvent(KeyEvent(1, 164));
    dialogue->onKeyEvent(KeyEvent(0, 164));
    EXPECT_EQ(continues, 3) << "the press completes the line, the release goes on";
}

TEST_F(DialogScreenTest, TheSameCharacterOnTheOtherSideLeavesAndComesBackThere)
{
    dialogue->say(false, "God", "Here.");
    ASSERT_TRUE(waitForLine());
    dialogue->say(true, "God", "There.");
    EXPECT_TRUE(dialogue->isBusy()) << "the speaker leaves first";
    EXPECT_FALSE(dialogue->isWaitingForTap());
    ASSERT_TRUE(waitForLine());
    EXPECT_TRUE(dialogue->isRightSide());
    EXPECT_FALSE(side("AniCharDialog", false)->isVisible());
    EXPECT_FALSE(side("AniDialogContainer", false)->isVisible()) << "the box moved too";
    EXPECT_TRUE(side("AniCharDialog", true)->isVisible());
    EXPECT_TRUE(side("AniDialogContainer", true)->isVisible());
    EXPECT_EQ(line(false), "");
    // The file name itself must start with the set's prefix: the prefix has to be found right
    // after the last slash.
    EXPECT_EQ(dialogue->getVoiceFile().find("s_gameplay_god"), dialogue->getVoiceFile().rfind('/') + 1)
        << "each entry plays a voice of its set: " << dialogue->getVoiceFile();
}

TEST_F(DialogScreenTest, StartThenEndPlaysTheLeftSidesLeaveAndCloses)
{
    int closed = 0;
    // The counter is a local captured by reference, so the close has to happen before the test
    // body ends.
    dialogue->setOnClosed([&closed] { ++closed; });
    dialogue->end();
    EXPECT_EQ(stack().size(), 1u) << "the leave animation plays first";
    EXPECT_TRUE(dialogue->isBusy());
    advance(1.0f);
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(closed, 1);
}

// The coins fly in the running scene: a dialogue closed under them is not touched when they
// arrive, and the counters count again.
TEST_F(DialogScreenTest, CoinsArrivingAfterTheDialogueClosedOnlyWakeTheCounters)
{
    dialogue->say(true, "God", "Take this.");
    ASSERT_TRUE(waitForLine());
    dialogue->giveCurrency(true, "soft", 5);
    EXPECT_TRUE(dialogue->isGiving());
    // The switch is shared and not held by the dialogue, so it would stay off if the arriving
    // coins did not restore it.
    EXPECT_FALSE(CurrencyEffects::isCounterAnimationEnabled());
    stack().closeAll();
    dialogue = nullptr;
    advance(1.5f);
    EXPECT_TRUE(CurrencyEffects::isCounterAnimationEnabled());
}

TEST(DialogScreenVoices, EachSetPlaysItsThreeVoicesBeforeRepeatingAndOtherNamesHaveTheFirstGaiaVoice)
{
    const std::string folder = "GameResources/SFX/Gameplay/";
    for (const std::string set : {"God", "Gaia"}) {
        SCOPED_TRACE(set);
        std::string lower = set;
        lower[0] = char(std::tolower(lower[0]));
        // Six voices in a row hold a whole shuffled round, wherever the round started.
        std::map<std::string, int> played;
        // The names only contain the set's word, which is enough to choose it.
        for (int i = 0; i < 6; ++i) ++played[DialogScreen::nextVoiceFile(set == "Gaia" ? "GaiaExplaining" : "GodMad")];
        int total = 0;
        for (const auto& [file, count] : played) {
            EXPECT_EQ(file.rfind(folder + "s_gameplay_" + lower, 0), 0u) << file;
            // Six draws touch at most three rounds, for example the last voice of one, three of
            // the next and two of a third, so one voice can come up three times.
            EXPECT_LE(count, 3);
            total += count;
        }
        EXPECT_EQ(total, 6);
        EXPECT_EQ(played.size(), 3u) << "all three voices of the set";
    }
    // A name with neither word gets this fixed file, not a shuffled one, so the whole path can be
    // compared.
    EXPECT_EQ(DialogScreen::nextVoiceFile("Sheep"), folder + "s_gameplay_gaia1.ogg");
    EXPECT_EQ(DialogScreen::nextVoiceFile(""), folder + "s_gameplay_gaia1.ogg");
    // "God" is looked for before "Gaia".
    EXPECT_EQ(DialogScreen::nextVoiceFile("GaiaAndGod").rfind(folder + "s_gameplay_god", 0), 0u);
}

} // namespace
