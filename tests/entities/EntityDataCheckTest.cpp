// The shipped entity templates against their sheets: every template builds, every Render
// component finds its sheet and frame, every animation a template names has its frames.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/DeathSequence.h"
#include "entities/Component_Render.h"
#include "entities/EntityNodeDepot.h"
#include "entities/PFGDepot.h"
#include "pictures/PFG.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

using namespace entitytest;

namespace {

// The path is relative, so the test has to run from the folder that holds GameResources; if the
// folder is missing, the iterator's constructor throws. The order of the names follows the
// directory walk and is unspecified.
std::vector<std::string> shippedTypes()
{
    std::vector<std::string> types;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("GameResources/Entities")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        bool error = false;
        std::unique_ptr<JSONNode> root(
            JSONNode::parse(testsupport::TempStorage::readAll(entry.path().string()), &error));
        // A file that does not parse fails the calling test, yet the walk goes on, so one run
        // names each broken file.
        EXPECT_FALSE(error) << entry.path();
        // JSON that parses but has no "type" at its root is passed over without a failure, so it
        // is not built below.
        if (!error && root && root->isObject() && root->get("type") != nullptr)
            types.push_back(root->get("type")->as_string());
    }
    return types;
}

class EntityDataCheck : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
};

} // namespace

TEST_F(EntityDataCheck, EveryTemplateBuildsWithItsSheetsAndFrames)
{
    const std::vector<std::string> types = shippedTypes();
    // With an empty list the loop below would pass without having checked a single template.
    ASSERT_FALSE(types.empty());
    // Capturing starts before the first build, because the two log checks after the loop cover all
    // the types at once.
    testsupport::LogCapture log;
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        Entity entity;
        // A failed ASSERT leaves the test body, so the types after this one go unchecked in that
        // run; the trace tells which type it was.
        ASSERT_TRUE(entity.initForType(type));
        for (Component* component : entity.getComponents("Render")) {
            auto* render = dynamic_cast<Component_Render*>(component);
            ASSERT_NE(render, nullptr);
            ASSERT_NE(render->getSheet(), nullptr);
            // Searching backwards from position 0 can match only at the very start: the result is
            // 0 when the path begins with the sheet folder and npos otherwise.
            EXPECT_EQ(render->getSheet()->getPath().rfind(PFGDepot::SHEET_FOLDER, 0), 0u);
            EXPECT_NE(render->getFrame(), nullptr);
            EXPECT_GT(entity.width, 0.0f);
        }
        if (auto* animation = componentOf<Component_Animation>(entity, "Animation")) {
            // A template may leave animID empty; a name that is given must exist.
            if (!animation->animID.empty()) {
                EXPECT_TRUE(animation->hasAnimation(animation->animID)) << animation->animID;
            }
            for (const auto& [name, offset] : animation->animationsOffsets) {
                // "Default" among the offsets needs no animation of that name. The frame rates
                // below get no such exemption.
                if (name != "Default") {
                    EXPECT_TRUE(animation->hasAnimation(name)) << name;
                }
            }
            for (const auto& [name, rates] : animation->animationsFrameRates)
                EXPECT_TRUE(animation->hasAnimation(name)) << name;
        }
    }
    EXPECT_FALSE(log.contains("Error, creating Component"));
    EXPECT_FALSE(log.contains("[PFG::loadFromFile]"));
}

TEST_F(EntityDataCheck, TheEffectsTheComponentsCreateAreShipped)
{
    for (const char* type : {"Effect_Fast", "Effect_ShieldTrail", "Effect_Generic", "Effect_Healing", "Effect_Jump",
                             "Effect_Run", "Effect_Shield", "Effect_WeaponPickup", "Effect_Rainbow", "Effect_Hit1",
                             "Effect_Hit2", "Effect_Hit3", "Effect_NoDamageHit1", "Effect_NoDamageHit2",
                             "Effect_DyingPuff", "Effect_CureZombie", "Effect_NoticeTarget", "Zombie"}) {
        // EXPECT rather than ASSERT lets one run list all the missing templates.
        EXPECT_NE(EntityNodeDepot::getInstance().getTemplate(type), nullptr) << type;
    }
    PFG* melt = PFGDepot::getInstance().getSheet(Component_Render::MELT_MASK_SHEET);
    // The frame check below dereferences the sheet, so a missing one must stop the test here.
    ASSERT_NE(melt, nullptr);
    EXPECT_TRUE(melt->hasFrame(Component_Render::MELT_MASK_FRAME));
}

TEST_F(EntityDataCheck, TheSoundsOfHurtingDyingAndZombiesAreShipped)
{
    // These constants are used as file paths relative to the working directory, like the entity
    // folder above.
    for (const char* path : {Component_Defense::OXYGEN_HURT_SOUND, DeathSequence::GENERIC_DEATH_SOUND,
                             ZombieDeathSequence::CONVERT_SOUND, CureZombieDeathSequence::PLACE_SOUND})
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}
