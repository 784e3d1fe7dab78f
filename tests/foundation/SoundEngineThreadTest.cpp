#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/SoundTestFiles.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"

using qz::tools::SimpleSound;
using qz::tools::Sound;
using qz::tools::SoundEngine;

TEST(EngineThread, ThreadedEngineRunsAndStopsWhileTheGameThreadPosts)
{
    if (!std::getenv("ALSOFT_DRIVERS")) GTEST_SKIP() << "runs under ctest, which selects the null driver";
    testsupport::TempFolder folder;
    std::string path =
        folder.write("t.wav", testsupport::makeWav(1, 16, 22050, testsupport::toneSegments(22050, {500.0}, 0.3)));
    SoundEngine engine;
    ASSERT_TRUE(engine.init("", true));
    engine.setDistanceModel(0);
    engine.setAttenuation(10, 120, 1);
    // The game thread creates, commands and destroys sounds while the audio thread runs;
    // nothing here waits for the audio thread (the point is a clean run under sanitizers).
    for (int round = 0; round < 200; ++round) {
        auto* sound = engine.createSound<SimpleSound>("s" + std::to_string(round % 7));
        sound->onComplete = [](Sound*) {};
        sound->load(path);
        sound->setFadeOutDuration(0.2f);
        sound->play();
        if (round % 3 == 0) sound->stop();
        engine.setCategoryVolume("sfx", float(round % 10) / 10.0f);
        if (round % 50 == 0) engine.mute();
        if (round % 50 == 25) engine.unmute();
        engine.getSound("s3");
        if (round % 2 == 0) engine.destroySound(sound);
    }
    engine.unmute();
    engine.shutdown();
}
