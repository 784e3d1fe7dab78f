#pragma once

#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "support/RecordingBoardHost.h"

namespace elementtest {

// A host that gives elements real sounds of an engine of its own, never started: a sound's
// playing flag follows play and stop at once, and nothing is heard.
class SoundingBoardHost : public testsupport::RecordingBoardHost {
public:
    qz::tools::Sound* createSound() override
    {
        ++soundsMade;
        return engine().createSound<qz::tools::SimpleSound>("");
    }
    void stopMusic() override { ++musicStops; }

    static qz::tools::SoundEngine& engine()
    {
        // Outlives every board of the test program.
        static qz::tools::SoundEngine* instance = new qz::tools::SoundEngine();
        return *instance;
    }

    int soundsMade = 0;
    int musicStops = 0;
};

} // namespace elementtest
