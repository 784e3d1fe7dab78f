// Particle emitters: description files, emission, stopping and removing themselves.
#include "2d/ParticleSystemQuad.h"
#include "base/AutoreleasePool.h"
#include "renderer/GLContext.h"
#include "renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace cocos2d;

namespace {

// Gives each test a folder named after it, so tests do not meet each other's files. No scene or
// director runs here; the tests call update themselves with the time they want.
class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("particle_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // Emitters and nodes from create are autoreleased, and no main loop empties the pool here,
        // so it is done by hand after each test.
        PoolManager::getInstance()->getCurrentPool()->clear();
        std::filesystem::remove_all(dir);
    }

    // Returns the full path. The temporary stream closes at the end of its statement, so the file
    // is complete before anyone reads it.
    std::string write(const std::string& name, const std::string& body)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path) << body;
        return path;
    }

    // Wraps key and value pairs in the property list frame that the emitter reader expects.
    static std::string plist(const std::string& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
               "</dict>\n</plist>\n";
    }

    std::filesystem::path dir;
};

// 20 particles a second for 0.5 s make 10, below the maximum of 20, so the limit never interferes
// with the counts.
const char* kBurst = "<key>maxParticles</key><integer>20</integer>"
                     "<key>duration</key><real>0.5</real>"
                     "<key>particleLifespan</key><real>1.0</real>"
                     "<key>emissionRate</key><real>20</real>"
                     "<key>speed</key><real>100</real>"
                     "<key>angle</key><real>90</real>"
                     "<key>gravityy</key><real>-10</real>"
                     "<key>textureFileName</key><string>missing_dot.png</string>"
                     "<key>flag</key><true/>";

TEST_F(ParticleFiles, ReadsTheEmitterValues)
{
    testing::internal::CaptureStderr();
    ParticleSystemQuad* system = ParticleSystemQuad::create(write("burst.plist", plist(kBurst)));
    // Ends the capture before the ASSERT: a failure there returns from the test, and googletest
    // allows only one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(system->getLife(), 1.0f);
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(system->getGravity().y, -10.0f);
    EXPECT_NE(system->getTexture(), nullptr) << "a missing picture falls back to a dot";
}

TEST_F(ParticleFiles, EmitsForItsDurationThenDiesAndRemovesItself)
{
    testing::internal::CaptureStderr();
    ParticleSystemQuad* system = ParticleSystemQuad::create(write("burst.plist", plist(kBurst)));
    testing::internal::GetCapturedStderr();
    ASSERT_NE(system, nullptr);
    Node* parent = Node::create();
    parent->addChild(system);
    system->setAutoRemoveOnFinish(true);

    for (int i = 0; i < 15; ++i) // 0.25 s at 60 Hz
        system->update(1.0f / 60);
    EXPECT_TRUE(system->isActive());
    // 0.25 s at 20 a second is 5; rounding of the frame times may shift it by one.
    EXPECT_NEAR(system->getParticleCount(), 5, 1);

    for (int i = 0; i < 30; ++i) // past the 0.5 s duration
        system->update(1.0f / 60);
    EXPECT_FALSE(system->isActive());
    const int emitted = system->getParticleCount();
    // Now at 0.75 s: emission stopped at 10, and none has died, since each lives 1 s.
    EXPECT_NEAR(emitted, 10, 1);

    // Leaving the parent drops the parent's reference; this one keeps the emitter valid for the
    // checks that follow.
    system->retain();
    // The last particles, born near 0.5 s, die near 1.5 s, about 45 updates from here. The bound
    // of 60 keeps a failure from looping forever.
    for (int i = 0; i < 60 && system->getParent(); ++i) system->update(1.0f / 60);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr) << "removed once emission ended and the last particle died";
    system->release();
}

TEST_F(ParticleFiles, StopSystemEndsEmissionAtOnce)
{
    testing::internal::CaptureStderr();
    ParticleSystemQuad* system = ParticleSystemQuad::create(write("burst.plist", plist(kBurst)));
    testing::internal::GetCapturedStderr();
    ASSERT_NE(system, nullptr);
    // Without an end of its own, only stopSystem can finish the emission.
    system->setDuration(ParticleSystemQuad::DURATION_INFINITY);
    system->update(0.2f);
    const int before = system->getParticleCount();
    EXPECT_GT(before, 0);
    system->stopSystem();
    system->update(0.1f);
    // 0.1 s more would have added about two particles. At 0.3 s none has reached its 1 s life, so
    // an equal count means that nothing was emitted and nothing was cut short.
    EXPECT_EQ(system->getParticleCount(), before);
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleFiles, BrokenFilesAreRefused)
{
    // The huge and zero counts sit in well-formed files, so they test the range check and not the
    // parser. The last path is never written.
    const std::string cases[] = {
        write("text.plist", "just text"),
        write("truncated.plist", "<plist><dict><key>maxParticles</key><integer>20"),
        write("huge.plist", plist("<key>maxParticles</key><integer>1000000000</integer>")),
        write("zero.plist", plist("<key>maxParticles</key><integer>0</integer>")),
        (dir / "absent.plist").string(),
    };
    for (const auto& path : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ParticleSystemQuad::create(path), nullptr) << path;
        // Refusal must not be silent; the capture is renewed for each path so every file needs its
        // own message.
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << path;
    }
}

} // namespace
