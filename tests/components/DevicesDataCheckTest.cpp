// The shipped level devices and living objects against what their components play and show:
// the frames of every animation they start, their sounds, the sign's pictures, font, marker
// and word, and the texts of their picker cards.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/Component_Sign.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/Localization.h"
#include "pictures/PFG.h"
#include "support/TempStorage.h"

using namespace entitytest;

namespace {

// Checks the templates that ship with the game, not ones written in the test, so a renamed frame
// or a lost file shows up here.
class DevicesDataCheck : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        // The initForType calls in the tests look for shipped types, so the depot is filled before
        // each test body runs.
        EntityNodeDepot::getInstance().loadFromDisk();
    }
};

// Holds bare pointers and owns no text: the names must outlive the row, which is true of literals
// and of the static joint names.
struct DeviceFrames {
    const char* type;
    std::vector<const char*> frames;
};

} // namespace

TEST_F(DevicesDataCheck, EveryDeviceSheetHasTheFramesItsComponentsShow)
{
    std::vector<const char*> joints;
    // Static, so the strings behind the c_str() pointers stay in place while the table is used.
    // The four bits add U, D, R and L in that order: mask 5 has bits 0 and 2 and gives
    // "Conected_UR", mask 0 gives the bare prefix. The spelling is part of the frame name being
    // looked up.
    static const std::vector<std::string> jointNames = [] {
        std::vector<std::string> names;
        for (int mask = 0; mask < 16; ++mask) {
            std::string name = "Conected_";
            for (int bit = 0; bit < 4; ++bit)
                if (mask & (1 << bit)) name += "UDRL"[bit];
            names.push_back(name);
        }
        return names;
    }();
    for (const std::string& name : jointNames) joints.push_back(name.c_str());
    const DeviceFrames table[] = {
        {"CreatureSpawner", {"PreSpawn0", "PostSpawn0", "Idle0"}},
        {"EJoint", joints},
        {"PortalGreen", {"Active0", "Inactive0"}},
        {"PortalViolet", {"Active0", "Inactive0"}},
        {"Sign", {"Activate0", "ActivatedIdle0", "Deactivate0", "DeactivatedIdle0"}},
        {"Sunflower", {"Grow0", "Idle"}},
        {"Sapling", {"Grow0", "Idle"}},
        {"Mine", {"Explode0", "Idle0"}},
        {"AntidoteMine", {"Explode0", "Idle0"}},
        {"CrumblingFloor", {"Break00", "Break10"}},
        {"FruitTree", {"Idle"}},
        {"Apple", {"Idle0"}},
        {"Pear", {"Idle0"}},
        {"Hut", {"Build0", "Idle"}},
        {"MovingPlatform", {"Idle"}},
        {"GoalKeeper", {"Idle"}},
        {"TreeSeed", {"Idle"}},
    };
    for (const DeviceFrames& row : table) {
        SCOPED_TRACE(row.type);
        Entity entity;
        // A failed ASSERT ends the whole test, because the lines after it need the entity and its
        // Render. Missing frames are only expected, so one run lists them all, with the type from
        // the trace.
        ASSERT_TRUE(entity.initForType(StringHash(row.type)));
        auto* render = componentOf<Component_Render>(entity, "Render");
        ASSERT_NE(render, nullptr);
        for (const char* frame : row.frames) EXPECT_TRUE(render->hasFrame(frame)) << frame;
    }
}

TEST_F(DevicesDataCheck, TheDeviceSoundsSignPicturesAndTextsAreShipped)
{
    for (const char* type :
         {"CreatureSpawner", "Sign", "CrumblingFloor", "Mine", "AntidoteMine", "Sunflower", "Sapling", "Hut"}) {
        Entity entity;
        ASSERT_TRUE(entity.initForType(StringHash(type))) << type;
        // Not every type has a sound for every hook. An empty path is skipped, so only sounds that
        // a template names must exist as files.
        for (const char* hook :
             {"on_spawn", "on_message", "on_fall", "on_explode", "on_start_growing", "on_start_building"}) {
            const std::string path = entity.getSfx(hook);
            if (!path.empty()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(path)) << type << " " << path;
            }
        }
    }
    // The licence path is relative and resolves against the working directory, so the test has to
    // run where GameResources can be found.
    for (const char* path :
         {Component_Sign::DIALOG_PICTURE, Component_Sign::MESSAGE_PICTURE, Component_Sign::MESSAGE_FONT,
          Component_Sign::MARKER_FONT, "GameResources/Fonts/TSB2.LICENSE.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    // A plain text search: it proves that the marker's name occurs in the atlas, not that its
    // entry is well formed.
    const std::string atlas = testsupport::TempStorage::readAll("GameResources/GUI/GuiAtlas.json");
    EXPECT_NE(atlas.find(Component_Sign::MARKER_FRAME), std::string::npos) << "the sign's marker in the atlas";

    Localization& texts = Localization::getInstance();
    texts.addStringsFromBundle("GameResources/Localization/gui.str");
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        // A text that comes back equal to its key counts as missing in that language.
        texts.setLanguage(language);
        for (const char* key : {"Default/Sign", "Sign/Welcome", "Tooltip/Spawner"})
            EXPECT_NE(texts.get(key), key) << language;
    }
    // The localization object is shared by the whole process, so the language is put back for the
    // tests that run afterwards.
    texts.setLanguage("en");
}
