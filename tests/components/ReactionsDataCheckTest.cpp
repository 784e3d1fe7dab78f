// The shipped cell-reaction entities against what their components show and play: each card's
// template loads with its picture, the melt mask has its frames, the sounds they name are
// shipped, and the cards' names, descriptions and skill lines read in every language.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "components/reactions/DamageMask.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/Localization.h"
#include "pictures/PFG.h"

using namespace entitytest;

namespace {

class ReactionsDataCheck : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
};

const char* const kReactionCards[] = {"MetalRobot", "StoneIdol", "LightningBolt", "FrostSpirit", "Sponge", "Charger"};

} // namespace

TEST_F(ReactionsDataCheck, EveryReactionTemplateLoadsWithItsPictureAndItsSounds)
{
    for (const char* type : kReactionCards) {
        SCOPED_TRACE(type);
        Entity entity;
        ASSERT_TRUE(entity.initForType(StringHash(type)));
        auto* render = componentOf<Component_Render>(entity, "Render");
        ASSERT_NE(render, nullptr);
        EXPECT_TRUE(render->hasFrame("Idle"));
        for (const char* hook : {"on_fall", "on_blockHit", "on_blockDestroy", "on_jump", "on_land", "on_die"}) {
            const std::string path = entity.getSfx(hook);
            if (!path.empty()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(path)) << hook << " " << path;
            }
        }
    }
    Entity charger;
    ASSERT_TRUE(charger.initForType(StringHash("Charger")));
    EXPECT_FALSE(charger.getSfx("on_blockDestroy").empty()) << "the charger's breaking sound";
    for (const char* sound :
         {"GameResources/SFX/Entities/on_fall.ogg", "GameResources/SFX/Entities/on_blockDestroy.ogg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(sound)) << sound;
    // The melt, shock and erosion mask: its first frames, in order.
    PFG mask;
    ASSERT_TRUE(mask.loadFromFile(DamageMask::SHEET));
    EXPECT_GE(mask.lastFrameIndex(DamageMask::PREFIX), 3) << "a few levels of melting at least";
}

TEST_F(ReactionsDataCheck, TheReactionCardsReadInEveryLanguage)
{
    Localization& texts = Localization::getInstance();
    texts.addStringsFromBundle("GameResources/Localization/gui.str");
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        texts.setLanguage(language);
        for (const char* type : kReactionCards) {
            for (const std::string& key :
                 {std::string("ElementName/") + type, std::string("ElementDescription/") + type,
                  std::string("ElementSkill/") + type + "0", std::string("ElementSkill/") + type + "3"})
                EXPECT_NE(texts.get(key), key) << language;
        }
    }
    texts.setLanguage("en");
}
