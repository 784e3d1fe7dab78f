// The painting tools' sound, heard on a loopback device: the element's creation sound loops for
// as long as a stroke lasts, a quick tap still plays its first 0.3 seconds once, an element
// without sounds is silent, erase mode loops the eraser, and a one-shot sound is not cut.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/audio/Sound.h"
#include "modes/worlds/TemplateDepot.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "modes/tools/ToolSoundLoop.h"
#include "support/LoopbackAudio.h"
#include "world/ParticleDescriptor.h"

namespace {

class ToolSoundLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(audio.ready());
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        ToolSoundLoop::setEngine(&audio.engine);
        ToolSoundLoop::setClock([this] { return ticks; });
        brush = std::make_unique<GameBoardToolBrush>();
        step(1);
    }
    void TearDown() override
    {
        brush.reset();
        step(1);
        ToolSoundLoop::setEngine(nullptr);
        ToolSoundLoop::setClock(nullptr);
    }

    // Steps the engine and the tools' clock together, 0.1 s at a time.
    void step(int count)
    {
        for (int i = 0; i < count; ++i) {
            audio.step(1, 0.1f);
            ticks += 1000000;
        }
    }
    // The loudness over 0.1 s starting `seconds` after the frame `from`.
    double levelAt(size_t from, float seconds) const { return audio.levelAt(from, seconds); }
    qz::tools::Sound* sound() const { return brush->getSoundLoop().getSound(); }

    testsupport::LoopbackAudio audio;
    int64_t ticks = 0;
    std::unique_ptr<GameBoardToolBrush> brush;
};

constexpr double kHeard = 0.005;

TEST_F(ToolSoundLoopTest, ALoopingCreationSoundLastsTheStrokeAndStopsAtRelease)
{
    brush->setElement(StringHash("Water"));
    const size_t begin = audio.frames();
    brush->beginStroke();
    step(25); // the water sounds last one second each: this hears them loop
    EXPECT_TRUE(brush->getSoundLoop().isLooping());
    EXPECT_NE(brush->getSoundLoop().getFile().find("GameResources/SFX/Elements/water_"), std::string::npos);
    for (const float at : {0.3f, 1.2f, 2.2f}) EXPECT_GT(levelAt(begin, at), kHeard) << at << " s into the stroke";
    brush->endStroke();
    const size_t release = audio.frames();
    step(5);
    EXPECT_FALSE(sound()->isPlaying());
    EXPECT_LT(levelAt(release, 0.2f), kHeard) << "silent after the release";
}

TEST_F(ToolSoundLoopTest, AQuickTapPlaysTheFirstPartOfTheSoundOnce)
{
    brush->setElement(StringHash("Water"));
    const size_t begin = audio.frames();
    brush->beginStroke();
    step(1);
    brush->endStroke(); // 0.1 s after the start
    EXPECT_TRUE(sound()->isPlaying()) << "played again, once";
    step(10);
    EXPECT_GT(levelAt(begin, 0.15f), kHeard);
    EXPECT_FALSE(sound()->isPlaying()) << "the 0.3 s range has run out";
    EXPECT_LT(levelAt(begin, 0.7f), kHeard);
    EXPECT_LT(levelAt(begin, 0.9f), kHeard);
}

TEST_F(ToolSoundLoopTest, AnElementWithoutSoundsIsSilent)
{
    brush->setElement(StringHash("Wall"));
    const size_t begin = audio.frames();
    brush->beginStroke();
    step(5);
    brush->endStroke();
    step(3);
    EXPECT_TRUE(brush->getSoundLoop().getFile().empty());
    EXPECT_FALSE(sound()->isLoaded());
    EXPECT_FALSE(sound()->isPlaying());
    for (const float at : {0.1f, 0.4f, 0.6f}) EXPECT_LT(levelAt(begin, at), kHeard);

    // An unknown name is silent too.
    brush->setElement(StringHash("NoSuchElement"));
    brush->beginStroke();
    EXPECT_TRUE(brush->getSoundLoop().getFile().empty());
    brush->endStroke();
}

TEST_F(ToolSoundLoopTest, EraseModeLoopsTheEraserWhateverTheElement)
{
    brush->setElement(StringHash("Wall"));
    brush->setEraseMode(true);
    const size_t begin = audio.frames();
    brush->beginStroke();
    step(20);
    EXPECT_EQ(brush->getSoundLoop().getFile(), ToolSoundLoop::ERASER_FILE);
    EXPECT_TRUE(brush->getSoundLoop().isLooping());
    for (const float at : {0.2f, 1.0f, 1.8f}) EXPECT_GT(levelAt(begin, at), kHeard) << at;
    brush->endStroke();
    step(2);
    EXPECT_FALSE(sound()->isPlaying());
}

TEST_F(ToolSoundLoopTest, AOneShotCreationSoundIsNotCutAtRelease)
{
    brush->setElement(StringHash("Stone"));
    const size_t begin = audio.frames();
    brush->beginStroke();
    brush->endStroke();
    EXPECT_FALSE(brush->getSoundLoop().isLooping());
    EXPECT_TRUE(sound()->isPlaying());
    step(1);
    EXPECT_GT(levelAt(begin, 0.0f), kHeard);
}

TEST_F(ToolSoundLoopTest, AVariantNameSoundsAsItsBaseElementAndTemplatesFallBackToTheBlock)
{
    ElementDescriptorSoundAdaptor elements;
    elements.select("Water/2");
    EXPECT_NE(elements.getSoundFile().find("water_"), std::string::npos);
    EXPECT_TRUE(elements.isLooping());
    elements.select("Nothing");
    EXPECT_EQ(elements.getSoundFile(), "");
    EXPECT_FALSE(elements.isLooping());

    TemplateSoundAdaptor templates;
    templates.select("no such template");
    EXPECT_EQ(templates.getSoundFile(), "");
    EXPECT_FALSE(templates.isLooping());
}

} // namespace
