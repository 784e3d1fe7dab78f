#pragma once
// A story level in the editor on a small real board with the game's elements and a camera, for
// the trigger tests: a trigger is played as the first command of "setup", followed by
// test/mark "done".

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "foundation/ThreadsManager.h"
#include "modes/GameModeCreate.h"
#include "render/KRVCamera.h"
#include "story/StoryTestSupport.h"
#include "support/ParticleTestElements.h"
#include "support/RenderingConfig.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace storytest {

class TriggerFixture : public StoryFixture {
protected:
    // The modes make their tools at construction.
    static void SetUpTestSuite() { registerGameFactories(); }
    void SetUp() override
    {
        StoryFixture::SetUp();
        ThreadsManager::getInstance().stop();
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        testsupport::registerGameElementsAfresh();
        standIns = testsupport::registerStandInBehaviours();
        // 100 cells across at zoom 1; zooms from 0.25 (400 cells) to 10 (10 cells).
        testsupport::setCameraWidths(100.0f, 400.0f, 10.0f);
        ASSERT_TRUE(editor.createGameBoard(boardWidth, boardHeight));
        GameMode::setCurrent(&editor);
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        GameMode::setCurrent(nullptr);
        testsupport::unregisterBehaviours(standIns);
    }

    // Plays the trigger as the first command of "setup", then "done"; `more` adds blocks.
    void wait(const std::string& trigger, const std::string& more = "")
    {
        notes().clear();
        play("block \"setup\"\n " + trigger + "\n test/mark \"done\"\nend\n" + more);
    }
    bool done() const
    {
        const std::vector<std::string>& seen = journal();
        return std::find(seen.begin(), seen.end(), "done") != seen.end();
    }
    // Story updates until "done" was noted; the number of updates it took, 0 when it did not
    // within `limit`.
    int updatesUntilDone(int limit = 3)
    {
        for (int i = 1; i <= limit; ++i) {
            update();
            if (done()) return i;
        }
        return 0;
    }

    struct TriggerCase {
        std::string trigger;
        bool finishes;
    };
    // Each trigger in a fresh level; finishing means "done" within three updates.
    void expectAll(const std::vector<TriggerCase>& cases)
    {
        for (const TriggerCase& item : cases) {
            SCOPED_TRACE(item.trigger);
            wait(item.trigger);
            EXPECT_EQ(updatesUntilDone() != 0, item.finishes);
        }
    }

    GameBoard& board() { return *editor.getBoard(); }
    ParticleGrid& grid() { return *board().getGrid(); }
    KRVCamera& camera() { return *editor.getCamera(); }
    Particle* put(uint32_t x, uint32_t y, const char* type)
    {
        Particle* particle = grid().addParticle(x, y, StringHash(type));
        EXPECT_NE(particle, nullptr) << type << " at " << x << "," << y;
        return particle;
    }
    Particle* paint(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        Particle* particle = put(x, y, "Color");
        if (particle != nullptr) particle->color = ParticleColor{r, g, b, a};
        return particle;
    }

    // The board's size; a fixture may change it in its constructor.
    int32_t boardWidth = 40;
    int32_t boardHeight = 30;
    GameModeCreate editor;
    std::vector<std::string> standIns;
};

} // namespace storytest
