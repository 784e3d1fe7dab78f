// The world's settings popups driven by clicks on their real layouts: the configuration screen
// (selector events, hour bands, temperature presets, locked features, render switches, the
// mini-map, its sounds), the background picker, the battery popup and the sign text popup.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "EditorFixture.h"
#include "TextBoxes.h"
#include "elements/PowerBehaviours.h"
#include "elements/PuzzleBehaviours.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "components/devices/Component_Sign.h"
#include "entities/SignText.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "gui/Audio.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/BackgroundScreen.h"
#include "gui/editor/BatteryScreen.h"
#include "gui/editor/ConfigScreen.h"
#include "gui/editor/ConfigureSignScreen.h"
#include "modes/NavigationMap.h"
#include "world/BackgroundDepot.h"
#include "render/GameRender.h"
#include "support/GameEventLog.h"
#include "support/LayoutContract.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

using editortest::EditorFixture;
using testsupport::GameEventLog;

namespace {

// Ends with a slash, so a control's name is appended directly. Strip the last character to address
// the inner panel itself, as the switch test does.
const std::string kB = "center/MainPanelA/MainPanelB/";

// The game events that start with "selected_", in order.
std::vector<std::string> selections(const GameEventLog& log)
{
    std::vector<std::string> out;
    for (const std::string& name : log.names) {
        // rfind with start position 0 can only match at the very beginning, so this is a prefix
        // test that does not search the rest of the name. Repeated events are kept, so a selection
        // posted twice makes the comparisons below fail.
        if (name.rfind(screen_events::game::SELECTED, 0) == 0) out.push_back(name);
    }
    return out;
}

// Base of all the fixtures below. It builds a world with known settings (hour 12, 20 degrees,
// rain), which is why a freshly opened configuration screen is expected to report Noon, Normal and
// Rain. Derived fixtures run this SetUp first, because their own steps need the board and the test
// elements to be in place.
class WorldSettingsTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The test elements are registered before the editor starts, and TearDown puts the game's
        // own elements back, so tests that run later in the same process do not meet these.
        testsupport::useTestElements();
        mode = startEditor(60, 40);
        board = mode->getBoard();
        Tweaking& tweaks = board->getTweaks();
        // The five preset temperatures are pinned here because the preset checks are written
        // against these numbers: 45.5 counts as Hot only while Hot is 45, and the Very Cold button
        // is expected to write -30.
        tweaks.setValue(StringHash("Very Hot Temp"), 80.0f);
        tweaks.setValue(StringHash("Hot Temp"), 45.0f);
        tweaks.setValue(StringHash("Normal Temp"), 20.0f);
        tweaks.setValue(StringHash("Cold Temp"), 0.0f);
        tweaks.setValue(StringHash("Very Cold Temp"), -30.0f);
        board->getTemperature()->roomTemp = 20.0f;
        board->getClock().setHour(12);
        board->getWeather()->humidity_state = WeatherField::RAIN;
        // The game copies the background pictures into storage, which the pictures are found in.
        const std::string backgrounds = fs::getStoragePath("Backgrounds");
        std::filesystem::create_directories(backgrounds);
        // Without overwrite_existing, copy_file throws when the target is already there, for
        // instance from an earlier test's SetUp.
        std::filesystem::copy_file(repository + "/GameResources/Graphics/Backgrounds/no_background.png",
                                   backgrounds + "/no_background.png",
                                   std::filesystem::copy_options::overwrite_existing);
        cocos2d::FileUtils::getInstance()->addSearchPath(fs::getWritablePath());
        // The options are process-wide, so they are emptied before the known set is loaded. Lights
        // start at 1 and soft shadows at 0 on purpose: the render test relies on the two being
        // different.
        ConfigManager::clearForTesting();
        ConfigManager::LoadConfigManagerFile(
            R"({"lensflares-enabled": 1, "lights-enabled": 1, "soft-shadows": 0, "background": 1,
                "textured-areas": 0, "glow-enabled": 1, "scattering-enabled": 1, "imageSpaceDistortion-enabled": 1})",
            "rendering-user");
    }
    void TearDown() override
    {
        ConfigManager::clearForTesting();
        EditorFixture::TearDown();
        testsupport::registerGameElementsAfresh();
    }

    ConfigScreen* openConfig()
    {
        // The screen is made inside the callable, so open() decides when it is created. Tests that
        // need a target set on the popup do that in their own callable, before open() gets the
        // screen back.
        return open([] { return ConfigScreen::create(); });
    }
    double option(const std::string& key)
    {
        // A missing option comes back as -1, which cannot be mistaken for the 0 and 1 that the
        // switches write.
        const qz::tools::JSONNode* node = ConfigManager::get("rendering-user/" + key);
        return node != nullptr ? node->as_double() : -1.0;
    }

    // Both pointers are borrowed: the mode comes from startEditor and the board from the mode, and
    // nothing here deletes them.
    GameModeCreate* mode = nullptr;
    GameBoard* board = nullptr;
};

TEST_F(WorldSettingsTest, OpeningPostsTheThreeSelectionsOnceAndReturningToWeatherPostsThemAgain)
{
    // The log is created before the popup because the selections are posted while it opens. A log
    // made afterwards would miss them.
    GameEventLog log;
    ConfigScreen* config = openConfig();
    EXPECT_EQ(selections(log),
              (std::vector<std::string>{screen_events::game::selected("Noon"), screen_events::game::selected("Normal"),
                                        screen_events::game::selected("Rain")}));
    EXPECT_EQ(config->getCurrentTab(), ConfigScreen::Weather);
    // Each selector sits on its button.
    cocos2d::Node* noon = config->getControl(kB + "ContainerTimeState/ButtonNoon");
    cocos2d::Node* selector = config->getControl(kB + "ContainerTimeState/SelectorTimeState");
    ASSERT_NE(selector, nullptr);
    // The selector is placed 5 units above the button's own position, so both must share one
    // parent for this sum to hold; here that is ContainerTimeState.
    EXPECT_EQ(selector->getPosition(), noon->getPosition() + cocos2d::Vec2(0, 5));

    // Forgets the three opening events, so the empty check below speaks only about the change to
    // the System tab.
    log.names.clear();
    click(config, "center/MainPanelA/ButtonTabSystem");
    EXPECT_EQ(config->getCurrentTab(), ConfigScreen::System);
    EXPECT_TRUE(selections(log).empty());
    // Changing the tab takes the controls of the former tab out of the panel. Pointers fetched
    // before the click, such as noon and selector above, must not be used after it; look the
    // control up again.
    EXPECT_EQ(config->getControl(kB + "ContainerTimeState"), nullptr) << "the weather controls are gone";
    click(config, "center/MainPanelA/ButtonTabWeather");
    EXPECT_EQ(selections(log),
              (std::vector<std::string>{screen_events::game::selected("Noon"), screen_events::game::selected("Normal"),
                                        screen_events::game::selected("Rain")}));
    // The close button hangs on MainPanelA, outside the inner panel whose content the tabs
    // exchange, so it has to outlast both changes.
    EXPECT_NE(config->getControl("center/MainPanelA/ButtonClose"), nullptr);
}

TEST_F(WorldSettingsTest, EverySwitchKeepsItsCaptionAndItsSwitchOnTheButtonsFace)
{
    ConfigScreen* config = openConfig();
    ASSERT_NE(config, nullptr);
    size_t switches = 0;
    for (const char* tab : {"ButtonTabWeather", "ButtonTabAesthetic", "ButtonTabSystem"}) {
        click(config, std::string("center/MainPanelA/") + tab);
        // The prefix without its final slash names the inner panel, whose direct children are the
        // current tab's controls.
        cocos2d::Node* inner = config->getControl(kB.substr(0, kB.size() - 1));
        ASSERT_NE(inner, nullptr) << tab;
        for (cocos2d::Node* button : inner->getChildren()) {
            cocos2d::Node* caption = button->getChildByName("Label");
            cocos2d::Node* mark = button->getChildByName("SwitchON");
            // A switch is recognised by having both a caption and an ON mark; other children, such
            // as the containers of preset buttons, are passed over. Since a renamed child would
            // also be passed over silently, the count after the loops guards against a test that
            // checks nothing.
            if (caption == nullptr || mark == nullptr) continue;
            ++switches;
            SCOPED_TRACE(button->getName());
            // The dialogs' button picture is drawn in nine slices: its frame keeps the picture's
            // own border width round the face (the picture drawn unsliced would stretch it).
            auto* framed = dynamic_cast<cocos2d::ui::Button*>(button);
            ASSERT_NE(framed, nullptr);
            ASSERT_TRUE(framed->isScale9Enabled()) << "the switch's picture stretches its frame";
            // The face is given in the button's own coordinates while the caption and the mark are
            // measured in world coordinates. Converting two opposite corners gives the world
            // rectangle, which is right for a moved or scaled button but not for a rotated one.
            const cocos2d::Rect own = testsupport::buttonFace(framed);
            const cocos2d::Vec2 low = button->convertToWorldSpace(own.origin);
            const cocos2d::Vec2 high = button->convertToWorldSpace(cocos2d::Vec2(own.getMaxX(), own.getMaxY()));
            const cocos2d::Rect face(low.x, low.y, high.x - low.x, high.y - low.y);
            EXPECT_TRUE(textboxes::inside(textboxes::worldRect(caption), face)) << "the caption runs over the frame";
            EXPECT_TRUE(textboxes::inside(textboxes::worldRect(mark), face)) << "the switch runs over the frame";
            EXPECT_FALSE(textboxes::worldRect(caption).intersectsRect(textboxes::worldRect(mark)));
        }
    }
    EXPECT_GE(switches, 11u) << "three weather, two aesthetic and six system switches";
}

TEST_F(WorldSettingsTest, HourBandsAndTemperaturePresetsSelectTheirButtons)
{
    ConfigScreen* config = openConfig();
    // The cases sit on both sides of each border: Dawn covers hours 3 to 8, Noon 9 to 14, Dusk 15
    // to 20, and Night runs from 21 over midnight to 2.
    struct Hour {
        uint32_t hour;
        const char* band;
    };
    for (const Hour& c : {Hour{2, "Night"}, Hour{3, "Dawn"}, Hour{8, "Dawn"}, Hour{9, "Noon"}, Hour{14, "Noon"},
                          Hour{15, "Dusk"}, Hour{20, "Dusk"}, Hour{21, "Night"}}) {
        // A fresh log for each case, so the comparison demands exactly one selection per refresh
        // and not merely that the right one is among them.
        GameEventLog log;
        board->getClock().setHour(c.hour);
        config->refreshTime();
        EXPECT_EQ(selections(log), std::vector<std::string>{std::string(screen_events::game::SELECTED) + c.band})
            << c.hour;
        EXPECT_EQ(config->getControl(kB + "ContainerTimeState/SelectorTimeState")->getPosition(),
                  config->getControl(kB + "ContainerTimeState/Button" + c.band)->getPosition() + cocos2d::Vec2(0, 5))
            << c.hour;
    }
    // Distances for the cases below: 45.5 is 0.5 from Hot, 79.2 is 0.8 from Very Hot, 19.01 is
    // 0.99 from Normal and -0.9 is 0.9 from Cold. -15 lies 15 from both Cold and Very Cold, and 60
    // lies between Hot and Very Hot, yet both fall through to Very Cold. The nearest preset is
    // therefore not what gets chosen.
    struct Room {
        float temperature;
        const char* preset;
    };
    // Within 1 of a preset selects it (tried from Very Hot down); anything else is Very Cold.
    for (const Room& c : {Room{45.5f, "Hot"}, Room{79.2f, "VeryHot"}, Room{19.01f, "Normal"}, Room{-0.9f, "Cold"},
                          Room{-15.0f, "VeryCold"}, Room{60.0f, "VeryCold"}}) {
        GameEventLog log;
        board->getTemperature()->roomTemp = c.temperature;
        config->refreshTemperature();
        EXPECT_EQ(selections(log), std::vector<std::string>{std::string(screen_events::game::SELECTED) + c.preset})
            << c.temperature;
    }
    // A humidity state outside the three posts nothing.
    GameEventLog log;
    board->getWeather()->humidity_state = 7;
    config->refreshHumidity();
    EXPECT_TRUE(selections(log).empty());
}

TEST_F(WorldSettingsTest, PresetButtonsChangeTheWorldEvenWithTheClockStopped)
{
    // Paused before the popup opens, so the clock's switch starts without its ON mark, and the
    // preset click below has to work without time passing in the world.
    board->getClock().pause();
    ConfigScreen* config = openConfig();
    GameEventLog log;
    click(config, kB + "ContainerTimeState/ButtonDawn");
    // The button sets hour 6, inside the Dawn band of 3 to 8, so the hour and the selection
    // reported next agree.
    EXPECT_EQ(board->getClock().getHour(), 6u);
    EXPECT_EQ(selections(log), std::vector<std::string>{screen_events::game::selected("Dawn")});

    click(config, kB + "ContainerTemperature/ButtonVeryCold");
    EXPECT_FLOAT_EQ(board->getTemperature()->roomTemp, -30.0f);
    click(config, kB + "ContainerHumedity/ButtonHigh");
    EXPECT_EQ(board->getWeather()->humidity_state, static_cast<uint32_t>(WeatherField::STORM));

    // The switches: clock, temperature view, weather, each with its events.
    log.names.clear();
    EXPECT_FALSE(visible(config, kB + "ButtonTime/SwitchON"));
    click(config, kB + "ButtonTime");
    EXPECT_FALSE(board->getClock().getIsPaused());
    EXPECT_TRUE(visible(config, kB + "ButtonTime/SwitchON"));
    click(config, kB + "ButtonTemperature");
    EXPECT_TRUE(board->getTemperature()->visible);
    // The starting state is read instead of assumed, so the check is that one click inverts it.
    const bool weather = board->getWeather()->enabled;
    click(config, kB + "ButtonHumedity");
    EXPECT_EQ(board->getWeather()->enabled, !weather);
    // The whole log is compared, not only the selections, so an additional event would fail too.
    // The temperature view is the one switch here with two events, and its toggle event comes
    // before its selection.
    EXPECT_EQ(log.names, (std::vector<std::string>{
                             screen_events::game::selected("Time"), screen_events::game::TEMPERATURE_TOGGLED,
                             screen_events::game::selected("Temperature"), screen_events::game::selected("Weather")}));
}

TEST_F(WorldSettingsTest, ALockedFeatureIsGreyAndDoesNothing)
{
    // A lock goes by the feature's name, not the control's: "Weather" disables ButtonHumedity and
    // "Dawn" disables ButtonDawn. Both are set before the popup is created.
    mode->lock("Weather");
    mode->lock("Dawn");
    ConfigScreen* config = openConfig();
    auto* button = config->getControl<cocos2d::ui::Widget>(kB + "ButtonHumedity");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(visible(config, kB + "ButtonHumedity/SwitchOFF"));
    EXPECT_EQ(config->getControl(kB + "ButtonHumedity/Label")->getColor(), cocos2d::Color3B(116, 116, 116));
    const bool weather = board->getWeather()->enabled;
    GameEventLog log;
    click(config, kB + "ButtonHumedity");
    click(config, kB + "ContainerTimeState/ButtonDawn");
    EXPECT_EQ(board->getWeather()->enabled, weather);
    // Still the hour from SetUp; a working Dawn button would have made it 6.
    EXPECT_EQ(board->getClock().getHour(), 12u);
    EXPECT_TRUE(log.names.empty());
    // The unlocked ones still work.
    click(config, kB + "ContainerTimeState/ButtonDusk");
    EXPECT_EQ(board->getClock().getHour(), 18u);
}

TEST_F(WorldSettingsTest, RenderSwitchesWriteTheOptionsAndTellTheRendererAtOnce)
{
    ConfigScreen* config = openConfig();
    click(config, "center/MainPanelA/ButtonTabSystem");
    int told = 0;
    // Counts through a pointer, so the total stays in the test's own variable and can be read
    // between clicks.
    struct Listener : qz::tools::GlobalListener {
        int* count;
        explicit Listener(int* c) : count(c) {}
        void onEvent(const std::string&, const qz::tools::Any&) override { ++*count; }
    } listener(&told);
    qz::tools::GlobalNotifier::getInstance().addListener(&listener, GameRender::CONFIGURATION_EVENT);

    // Lights and shadows: one click sets both to the new value of the lights.
    click(config, kB + "ButtonLightsShadows");
    // Lights go from 1 to 0 and shadows, already 0, stay there. If each option were flipped by
    // itself, shadows would now be 1. The second click brings both to 1, which shows that shadows
    // take over the new value of the lights.
    EXPECT_EQ(option("lights-enabled"), 0.0);
    EXPECT_EQ(option("soft-shadows"), 0.0);
    EXPECT_EQ(told, 1) << "sent before the click returns";
    EXPECT_TRUE(visible(config, kB + "ButtonLightsShadows/SwitchOFF"));
    click(config, kB + "ButtonLightsShadows");
    EXPECT_EQ(option("lights-enabled"), 1.0);
    EXPECT_EQ(option("soft-shadows"), 1.0);

    click(config, kB + "ButtonGlow");
    EXPECT_EQ(option("glow-enabled"), 0.0);
    // A missing option writes nothing, still tells the renderer and shows ON.
    ConfigManager::clearForTesting();
    // The options are replaced while the popup stays open, leaving glow as the only one, so the
    // lens flare click meets a key that is gone.
    ConfigManager::LoadConfigManagerFile(R"({"glow-enabled": 0})", "rendering-user");
    click(config, kB + "ButtonLensFlare");
    EXPECT_EQ(ConfigManager::get("rendering-user/lensflares-enabled"), nullptr);
    EXPECT_TRUE(visible(config, kB + "ButtonLensFlare/SwitchON"));
    // Two clicks on lights and shadows, one on glow and one on the lens flare. The last is counted
    // although it had no option to write.
    EXPECT_EQ(told, 4);

    // The mini-map follows the mode's map.
    NavigationMap* map = mode->getNavigationMap();
    ASSERT_NE(map, nullptr);
    const bool shown = map->isEnabled();
    click(config, kB + "ButtonMiniMap");
    EXPECT_EQ(map->isEnabled(), !shown);
    EXPECT_EQ(visible(config, kB + "ButtonMiniMap/SwitchON"), !shown);
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(&listener);
}

TEST_F(WorldSettingsTest, TheBackgroundSwitchPostsItsChoiceAndTheThumbnailFallsBack)
{
    board->getBackground().name = "NoSuchBackground";
    ConfigScreen* config = openConfig();
    click(config, "center/MainPanelA/ButtonTabAesthetic");
    cocos2d::Node* thumbnail = config->getControl(kB + "ButtonChangeBackground/ContainerThumbnail/Thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->getChildrenCount(), 1u) << "the picture of no background";
    GameEventLog log;
    click(config, kB + "ButtonBackground");
    EXPECT_EQ(option("background"), 0.0);
    EXPECT_EQ(log.names, std::vector<std::string>{screen_events::game::selected("Background")});
    click(config, kB + "ButtonChangeTexturePack");
    // Gives the notice opened by the click time to come up before the top of the popup stack is
    // read.
    advance(1.0f);
    EXPECT_NE(scene->getPopupStack().getTop(), config) << "the notice is up";
}

TEST_F(WorldSettingsTest, TheThumbnailIsTheBackgroundFilesPictureNotItsShownName)
{
    // A description's shown name ("Night City") differs from its file name ("NightCity").
    std::filesystem::copy_file(repository + "/GameResources/Graphics/Backgrounds/Meadow.png",
                               fs::getStoragePath("Backgrounds/Meadow.png"),
                               std::filesystem::copy_options::overwrite_existing);
    // Key and shown name are made different on purpose. Only the key leads to the copied file,
    // Backgrounds/Meadow.png; a lookup by "Green Meadow" would find no such picture.
    board->getBackground().key = "Meadow";
    board->getBackground().name = "Green Meadow";
    ConfigScreen* config = openConfig();
    click(config, "center/MainPanelA/ButtonTabAesthetic");
    cocos2d::Node* thumbnail = config->getControl(kB + "ButtonChangeBackground/ContainerThumbnail/Thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->getChildrenCount(), 1u);
    auto* sprite = dynamic_cast<cocos2d::Sprite*>(thumbnail->getChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    // The texture cache hands out one texture object per file, so comparing pointers is enough to
    // tell this picture from the fallback, which is loaded from another file.
    cocos2d::Texture2D* meadow =
        cocos2d::Director::getInstance()->getTextureCache()->addImage("Backgrounds/Meadow.png");
    ASSERT_NE(meadow, nullptr) << "the game's own Meadow picture";
    EXPECT_EQ(sprite->getTexture(), meadow);
}

TEST_F(WorldSettingsTest, ClosingAndReopeningWithinOneAudioPassKeepsTheNewScreensSounds)
{
    qz::tools::SoundEngine& engine = audio::engine();
    // Runs one pass beforehand, so that requests left over from earlier do not mix with the two
    // screens compared here.
    engine.update(0.1f);
    ConfigScreen* first = openConfig();
    // Holding a reference keeps the first screen alive after it closes, so the release below
    // decides the moment its sounds are given back: after the closing and just before the second
    // screen asks for sounds of the same names.
    first->retain();
    click(first, "center/MainPanelA/ButtonClose");
    advance(1.0f);
    first->release(); // gives its sounds back
    ConfigScreen* second = openConfig();
    engine.update(0.1f); // one audio pass: the old sounds deleted, the new ones entered
    // Both screens use the same sound names, so the removal of the old and the entry of the new
    // meet in a single pass. If the removal by name were applied last, the second screen's sounds
    // would vanish with the first's.
    EXPECT_EQ(engine.getSound("worldToggle"), second->getToggleSound());
    EXPECT_EQ(engine.getSound("worldChange"), second->getChangeSound());
}

// ---- backgrounds ------------------------------------------------------------------------------

class BackgroundPickerTest : public WorldSettingsTest {
protected:
    void SetUp() override
    {
        WorldSettingsTest::SetUp();
        // The depot is a singleton that outlives a test, so it is emptied before as well as after;
        // otherwise backgrounds read by one test would still be known to the next.
        BackgroundDepot::getInstance().clear();
        std::filesystem::create_directories(fs::getStoragePath("Backgrounds"));
    }
    void TearDown() override
    {
        BackgroundDepot::getInstance().clear();
        WorldSettingsTest::TearDown();
    }
    void addBackground(const std::string& name, const std::string& shown)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read right away. The file name and the shown name are separate; the
        // shown name goes into the JSON unescaped, so pass no quotes or backslashes.
        std::ofstream(fs::getStoragePath("Backgrounds/" + name + ".json"))
            << R"({"name": ")" << shown << R"(", "layers": [], "sky-color": [1, 2, 3, 255]})";
    }
};

TEST_F(BackgroundPickerTest, SevenBackgroundsMakeThreeRowsAndAChoiceClosesTheConfigurationToo)
{
    for (int i = 0; i < 7; ++i) addBackground("Back" + std::to_string(i), "Shown " + std::to_string(i));
    ConfigScreen* config = openConfig();
    click(config, "center/MainPanelA/ButtonTabAesthetic");
    GameEventLog log;
    click(config, kB + "ButtonChangeBackground");
    advance(1.0f);
    EXPECT_EQ(log.count(screen_events::game::selected("ChangeBackground")), 1);
    auto* picker = dynamic_cast<BackgroundScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getNames().size(), 7u);

    auto* view = picker->getControl<cocos2d::ui::ScrollView>("center/ScrollBackground");
    // Items of one row share exactly the same height, so the distinct heights count the rows:
    // seven items make rows of 3, 3 and 1. The map is ordered by height and y grows upwards, so
    // its first entry is the bottom row.
    std::set<float> rows;
    std::map<float, int> perRow;
    for (cocos2d::Node* item : view->getInnerContainer()->getChildren()) {
        rows.insert(item->getPositionY());
        ++perRow[item->getPositionY()];
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(perRow.begin()->second, 1) << "the lowest row holds the one left over";

    // Names come from the descriptions; a thumbnail that does not exist shows no background.
    cocos2d::Node* first = view->getInnerContainer()->getChildren().front();
    auto* label =
        dynamic_cast<cocos2d::ui::Text*>(first->getChildByName("ButtonBackground")->getChildByName("LabelName"));
    ASSERT_NE(label, nullptr);
    const std::string firstName = picker->getNames().front();
    // Dropping the four letters of "Back" leaves the number, so "Back3" must be labelled "Shown
    // 3". The test takes whichever name comes first and assumes no order of the files.
    EXPECT_EQ(label->getString(), "Shown " + firstName.substr(4));
    EXPECT_EQ(first->getChildByName("ButtonBackground")->getChildByName("BackgroundThumbnail")->getChildrenCount(), 1u);

    // Copied out before the tap, because the choice closes the picker that the label belongs to.
    const std::string shown = label->getString();
    tapAt(centreOf(first->getChildByName("ButtonBackground")));
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), nullptr) << "both popups closed";
    EXPECT_EQ(board->getBackground().name, shown) << "the description read from " << firstName;
    EXPECT_TRUE(board->getBackground().changed);
}

TEST_F(BackgroundPickerTest, AWorldOfAPresetIsOfferedThePresetsListOnly)
{
    for (const char* name : {"Meadow", "NightCity", "Dunes"}) addBackground(name, name);
    // The game's exceptions file gives the pixel-art worlds their grid and the night city.
    EXPECT_EQ(BackgroundScreen::namesFor("Pixelart"), (std::vector<std::string>{"pixelArtGrid", "NightCity"}));
    // The order of the full list is not part of what is checked, hence the sort. The preset's list
    // above is compared as it comes, and it includes pixelArtGrid, for which this test writes no
    // description.
    std::vector<std::string> all = BackgroundScreen::namesFor("Free");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"Dunes", "Meadow", "NightCity"}));
}

TEST_F(BackgroundPickerTest, NamesThatAreNoPlainFileNamesShowNoBackground)
{
    // These names contain separators, a drive prefix or a step to the parent folder, so joining
    // them to the folder could lead outside it. Only a plain name gets the folder in front and
    // .png behind.
    for (const char* name : {"../../x", "a/b", "", "C:x", "..", "/etc/passwd"}) {
        EXPECT_EQ(BackgroundScreen::thumbnailPath(name), BackgroundScreen::NO_BACKGROUND_IMAGE) << name;
    }
    EXPECT_EQ(BackgroundScreen::thumbnailPath("Meadow"), "Backgrounds/Meadow.png");
}

// ---- battery and switch -----------------------------------------------------------------------

// The game's switch on a cell of the test elements, set to pulse every 16 steps.
class SwitchStandIn : public SwitchBehaviour {
public:
    void setup() override
    {
        SwitchBehaviour::setup();
        // Set after the game's own setup, so that nothing done there can replace the 16.
        numStepsToElectrify = 16;
    }
};

class PulseScreenTest : public WorldSettingsTest {
protected:
    void SetUp() override
    {
        WorldSettingsTest::SetUp();
        // The base SetUp has to come first, since it registers the test elements changed here, and
        // the change has to precede the first particle a test adds. The base TearDown undoes it by
        // registering the game's elements again.
        testsupport::replaceBehaviour(StringHash("Rock"), [] { return new BatteryBehaviour(); });
        testsupport::replaceBehaviour(StringHash("Busy"), [] { return new SwitchStandIn(); });
    }
    std::vector<int32_t> selected(BatteryScreen* screen)
    {
        std::vector<int32_t> out;
        // Goes through the offered speeds and reports those whose toggle is on, in the order of
        // SPEEDS; a speed without a toggle counts as not selected. Comparing the result with a
        // single value therefore also proves that all other toggles are off.
        for (int32_t value : BatteryScreen::SPEEDS) {
            if (screen->getToggle(value) != nullptr && screen->getToggle(value)->isSelected()) out.push_back(value);
        }
        return out;
    }
    ParticleGrid* grid() { return board->getGrid(); }
};

TEST_F(PulseScreenTest, ASwitchAt16SelectsOnlyItsToggleAndAClickWritesTheNewInterval)
{
    grid()->addParticle(7, 7, StringHash("Busy"));
    BatteryScreen* screen = open([] {
        BatteryScreen* s = BatteryScreen::create();
        // The target is set before the popup is handed to open(), so its toggles can show the
        // switch's interval of 16 from the start.
        s->setSwitch(CellCoord{7, 7});
        return s;
    });
    EXPECT_EQ(selected(screen), std::vector<int32_t>{16});
    click(screen, BatteryScreen::togglePath(5));
    EXPECT_EQ(selected(screen), std::vector<int32_t>{5});
    EXPECT_EQ(dynamic_cast<SwitchStandIn*>(grid()->getParticle(7, 7)->getBehaviour())->numStepsToElectrify, 5);
    // Clicking the chosen one keeps it chosen.
    click(screen, BatteryScreen::togglePath(5));
    EXPECT_EQ(selected(screen), std::vector<int32_t>{5});
}

TEST_F(PulseScreenTest, ABatteryOpenedFromItsEventWritesItsIntervalAndAnUnknownIntervalSelectsNothing)
{
    Particle* cell = grid()->addParticle(3, 4, StringHash("Rock"));
    auto* battery = dynamic_cast<BatteryBehaviour*>(cell->getBehaviour());
    ASSERT_NE(battery, nullptr);
    // 9 is not among the offered speeds, so the popup is expected to open with no toggle on
    // instead of the nearest one.
    battery->numStepsToElectrify = 9;
    EXPECT_TRUE(battery->onInteract());
    qz::tools::Any payload;
    struct Catch : qz::tools::GlobalListener {
        qz::tools::Any* out;
        explicit Catch(qz::tools::Any* o) : out(o) {}
        void onEvent(const std::string&, const qz::tools::Any& data) override { *out = data; }
    } listener(&payload);
    // The listener is added only after onInteract and still gets the event, because events wait in
    // the notifier until dispatchPendingEvents runs.
    qz::tools::GlobalNotifier::getInstance().addListener(&listener, screen_events::OPEN_BATTERY);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // The notifier was given the address of a local object, so it has to forget it before this
    // function ends.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(&listener);
    // This test opens its popup by name with the caught payload, not through the fixture's open(),
    // so it has to make sure there is a scene itself.
    if (scene == nullptr) scene = openScene();
    auto* screen = dynamic_cast<BatteryScreen*>(screens::open(*scene, "BatteryScreen", payload));
    ASSERT_NE(screen, nullptr);
    advance(1.0f);
    EXPECT_TRUE(selected(screen).empty());
    click(screen, BatteryScreen::togglePath(32));
    EXPECT_EQ(battery->numStepsToElectrify, 32);
    click(screen, "center/MainPanel/ButtonOK");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), nullptr);
}

TEST_F(PulseScreenTest, ACellClearedWhileThePopupIsOpenClosesItWithoutTouchingAnything)
{
    grid()->addParticle(3, 4, StringHash("Rock"));
    BatteryScreen* screen = open([this] {
        BatteryScreen* s = BatteryScreen::create();
        s->setBattery(BatteryTarget{CellCoord{3, 4}, nullptr});
        return s;
    });
    // The interval was not set by this test, so 32 is what a battery starts with.
    EXPECT_EQ(selected(screen), std::vector<int32_t>{32});
    // Keeps the screen usable after the popup stack has dropped it, which the late toggle call
    // below depends on.
    screen->retain();
    // What a script does while the game is paused.
    grid()->removeParticle(grid()->getParticle(3, 4));
    // The cell is filled again with another element, so the popup has to notice that its battery
    // is gone and not merely that the cell is empty.
    grid()->addParticle(3, 4, StringHash("Sand"));
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), nullptr);
    screen->onSpeedToggle(screen->getToggle(4)); // a late click reaches nothing
    EXPECT_EQ(grid()->getParticle(3, 4)->getType(), StringHash("Sand"));
    screen->release();
}

// ---- signs ------------------------------------------------------------------------------------

class SignScreenTest : public WorldSettingsTest {
protected:
    void SetUp() override
    {
        WorldSettingsTest::SetUp();
        depotWasEmpty = EntityNodeDepot::getInstance().size() == 0;
        auto* root = qz::tools::JSONNode::parse(R"({"type": "SignPost", "components": [{"type": "Sign"}]})");
        EntityNodeDepot::getInstance().addTemplate(root, "test");
        EntityManager* manager = board->getEntityManager();
        sign = manager->createEntity(10, 10, "SignPost");
        ASSERT_NE(sign, nullptr);
        manager->flushPending();
        component()->setMessageText("HELLO");
    }
    void TearDown() override
    {
        WorldSettingsTest::TearDown();
        // A depot holding only the stand-in would never load the game's entities: loading
        // from disk skips a depot that is not empty.
        if (depotWasEmpty) EntityNodeDepot::getInstance().clear();
    }
    // Looked up anew on each call, so no component pointer is stored. It needs a living sign: do
    // not call it after the entity has been removed.
    Component_Sign* component() { return dynamic_cast<Component_Sign*>(sign->getComponent(StringHash("Sign"))); }
    ConfigureSignScreen* openSign()
    {
        // Created by name with the entity reference as payload, which gives back a general screen
        // type, hence the cast.
        return open([this] {
            return dynamic_cast<ConfigureSignScreen*>(
                screens::create("ConfigureSignScreen", qz::tools::Any(EntityRef(sign))));
        });
    }
    // Typed into the field with keys, as a player does.
    void type(ConfigureSignScreen* screen, const std::string& text)
    {
        click(screen, ConfigureSignScreen::TEXT_FIELD);
        auto* field = screen->getControl<cocos2d::ui::TextField>(ConfigureSignScreen::TEXT_FIELD);
        // Emptied first, so the typed text replaces the sign's old text instead of being added to
        // it.
        field->setString("");
        // Sends one character per byte, so this helper suits ASCII text only. The cast keeps a
        // byte above 127 from turning negative where char is signed.
        for (const char c : text) view->injectChar(static_cast<unsigned char>(c));
        step();
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ENTER, true);
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ENTER, false);
        step();
    }
    Entity* sign = nullptr;
    bool depotWasEmpty = false;
};

TEST_F(SignScreenTest, TheLimitIs72BytesOr96ForADialogAndOnlyAsciiLettersAreUpperCased)
{
    ConfigureSignScreen* screen = openSign();
    auto* field = screen->getControl<cocos2d::ui::TextField>(ConfigureSignScreen::TEXT_FIELD);
    EXPECT_EQ(field->getString(), "HELLO") << "the sign's text fills the field";
    struct Case {
        bool dialog;
        size_t bytes;
        bool accepted;
    };
    // One case at each limit and one just above it. The text is reset to "OLD" every time, so a
    // refusal shows as an unchanged sign, while an accepted run of "a" arrives as "A".
    for (const Case& c : {Case{false, 72, true}, Case{false, 73, false}, Case{true, 96, true}, Case{true, 97, false}}) {
        component()->setUseDialog(c.dialog);
        component()->setMessageText("OLD");
        field->setString(std::string(c.bytes, 'a'));
        screen->confirm();
        EXPECT_EQ(component()->getMessageText(), c.accepted ? std::string(c.bytes, 'A') : "OLD") << c.bytes;
        if (!c.accepted) {
            EXPECT_EQ(textOf(screen, "center/MainPanel/LabelInfo"), "This text is too long.");
        } else {
            // An accepted text closes the popup, so the screen and its field are fetched again.
            // After a refusal the popup stays up and is reused; the last case is a refusal, so the
            // checks below still have an open screen.
            advance(1.0f);
            screen = openSign();
            field = screen->getControl<cocos2d::ui::TextField>(ConfigureSignScreen::TEXT_FIELD);
        }
    }
    // 80 two-byte characters: 160 bytes, refused on both kinds of sign.
    std::string wide;
    // 80 characters would fit a dialog's 96 if characters were counted; at 160 bytes the text is
    // refused, which shows that the limit counts bytes.
    for (int i = 0; i < 80; ++i) wide += "\xC3\xA4";
    for (bool dialog : {false, true}) {
        component()->setUseDialog(dialog);
        field->setString(wide);
        screen->confirm();
        EXPECT_EQ(component()->getMessageText(), "OLD");
    }
    field->setString("");
    screen->confirm();
    EXPECT_EQ(textOf(screen, "center/MainPanel/LabelInfo"), "This text cannot be used.");
    // The two bytes of the accented letter pass through unchanged. Changing bytes above 127 one at
    // a time would break the UTF-8 sequence.
    EXPECT_EQ(ConfigureSignScreen::upperCaseAscii("ab z9-\xC3\xA4!"), "AB Z9-\xC3\xA4!");
}

TEST_F(SignScreenTest, TypedTextReachesTheSignOnlyThroughConfirm)
{
    ConfigureSignScreen* screen = openSign();
    type(screen, "go left, 2x");
    EXPECT_EQ(component()->getMessageText(), "HELLO") << "Enter only ends the editing";
    click(screen, "center/MainPanel/ButtonConfirm");
    advance(1.0f);
    // Digits, spaces and the comma stay as typed; only the letters change.
    EXPECT_EQ(component()->getMessageText(), "GO LEFT, 2X");
    EXPECT_EQ(scene->getPopupStack().getTop(), nullptr);
}

TEST_F(SignScreenTest, TheSignErasedWhileThePopupIsOpenClosesIt)
{
    ConfigureSignScreen* screen = openSign();
    screen->retain();
    sign->remove(removal_causes::arbitrary);
    // The removal is carried out by the flush, and the popup then closes by itself as time
    // advances, without a click.
    board->getEntityManager()->flushPending();
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), nullptr);
    // The screen can still be asked because it was retained above. It reports no sign, so the late
    // confirm has no target.
    EXPECT_EQ(screen->getSign(), nullptr);
    screen->confirm(); // nothing to write to
    screen->release();
}

} // namespace
