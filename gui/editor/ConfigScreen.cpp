/*
 * Runs a settings popup whose three tabs share one frame: each tab builder puts in its own layout,
 * binds the buttons by control path and paints the present state onto them. A touch runs an action
 * that looks the board, mode or option up again, changes it if it is there, and then updates the
 * selector or switch from the stored value. The weather refreshers also post story events, so
 * merely opening that tab posts the current choices. Controls are found by name, and a control
 * that is missing is skipped. The two sounds live exactly as long as the screen, and the button
 * callbacks borrow them.
 */
#include "gui/editor/ConfigScreen.h"

#include <cmath>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "foundation/audio/SimpleSound.h"
#include "gui/AlertOk.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/BackgroundScreen.h"
#include "modes/GameMode.h"
#include "modes/NavigationMap.h"
#include "render/GameRender.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"
#include "2d/Sprite.h"
#include "base/EventListener.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

// kPanelB lies inside kPanelA: the close and tab buttons are looked up in the outer panel, the
// content of a tab in the inner one. Both end in a slash so that a control name can be appended
// directly.
const std::string kPanelA = "center/MainPanelA/";
const std::string kPanelB = "center/MainPanelA/MainPanelB/";
const char* const kTimeContainer = "ContainerTimeState";
const char* const kTemperatureContainer = "ContainerTemperature";
// The spelling is part of the lookup: these strings are node names, so they change only together
// with the layout.
const char* const kHumidityContainer = "ContainerHumedity";
// toggleRenderOption() treats these three keys specially: lights carry the shadows along, and the
// background posts a story event.
const std::string kLightsKey = "rendering-user/lights-enabled";
const std::string kShadowsKey = "rendering-user/soft-shadows";
const std::string kBackgroundKey = "rendering-user/background";
const Color3B kLockedLabel(116, 116, 116);

// The temperature presets in the order they are tried, with their tweak and feature names.
struct TemperaturePreset {
    // Node name inside the temperature container.
    const char* button;
    // Asked of the mode to see whether the button is unlocked, and posted when the preset is the
    // current one.
    const char* feature;
    // Hashed to read the preset's temperature from the board's tweaks.
    const char* tweak;
};
// The order matters: refreshTemperature() compares the first four and falls back to index 4, so
// "Very Cold" has to stay last and a new entry means changing the loop there too.
const TemperaturePreset kTemperatures[] = {
    {"ButtonVeryHot", "VeryHot", "Very Hot Temp"},    {"ButtonHot", "Hot", "Hot Temp"},
    {"ButtonNormal", "Normal", "Normal Temp"},        {"ButtonCold", "Cold", "Cold Temp"},
    {"ButtonVeryCold", "VeryCold", "Very Cold Temp"},
};

// The System tab's switches, in the order they are set up.
const std::pair<const char*, const char*> kSystemToggles[] = {
    {"ButtonLensFlare", "rendering-user/lensflares-enabled"},
    {"ButtonLightsShadows", "rendering-user/lights-enabled"},
    {"ButtonWaterHazeFX", "rendering-user/imageSpaceDistortion-enabled"},
    {"ButtonGlow", "rendering-user/glow-enabled"},
    {"ButtonSunScattering", "rendering-user/scattering-enabled"},
};

// Null while no mode runs. The board is looked up at each use and not stored, because the popup
// does not own it; callers have to test the result.
GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

void postEvent(const std::string& name)
{
    StoryManager::getInstance().postGameEvent(StringHash(name));
}

// The caller has to return the sound through destroySound(), as the destructor does.
qz::tools::SimpleSound* makeSound(const char* name, const char* file)
{
    auto* sound = audio::engine().createSound<qz::tools::SimpleSound>(name);
    sound->load(file);
    return sound;
}

} // namespace

const std::string ConfigScreen::LAYOUT_NAME = "ConfigScreen";

ConfigScreen* ConfigScreen::create()
{
    return createPopup<ConfigScreen>();
}

// The sounds are made here and not in setup(), so they already exist when the first tab binds them
// to its buttons.
ConfigScreen::ConfigScreen()
    : toggleSound(makeSound("worldToggle", TOGGLE_SOUND_FILE)), changeSound(makeSound("worldChange", CHANGE_SOUND_FILE))
{
}

ConfigScreen::~ConfigScreen()
{
    // Given back by object: a screen opened again meanwhile has sounds of the same names, and
    // they must stay.
    audio::engine().destroySound(toggleSound);
    audio::engine().destroySound(changeSound);
}

const std::string& ConfigScreen::layoutName()
{
    return LAYOUT_NAME;
}

void ConfigScreen::setup()
{
    // A touch claimed by the popup's blocking listener still travels on to the listeners behind
    // it, so the world can be handled while its settings are open.
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    // Calls the builder directly; currentTab already starts as Weather.
    setupWeatherTab();
    addTouchCallbackByName(
        kPanelA + "ButtonClose", [this] { close(); }, audio::getButtonSound());
    if (Node* closeButton = getControl(kPanelA + "ButtonClose")) closeButton->setVisible(true);
}

// Anchors of the old tab are cleared before its layout is replaced. Localizing and updating the
// button list come after the builder, so that they work on the new controls.
void ConfigScreen::selectTab(int tab)
{
    clearAnchors();
    switch (tab) {
    case Weather:
        setupWeatherTab();
        break;
    case Aesthetic:
        setupAestheticTab();
        break;
    case System:
        setupSystemTab();
        break;
    default:
        qz::tools::log("[ConfigScreen::selectTab] no tab %d", tab);
        break;
    }
    localize(LAYOUT_NAME + "/", root);
    addTouchCallbackByName(
        kPanelA + "ButtonClose", [this] { close(); }, audio::getButtonSound());
    if (Node* closeButton = getControl(kPanelA + "ButtonClose")) closeButton->setVisible(true);
    // The range test guards the cast: a number such as 3 is only logged, and currentTab keeps its
    // last valid value.
    if (tab >= Weather && tab <= System) currentTab = static_cast<eTabs>(tab);
    updateButtonList();
}

// Each builder binds just the two tabs it is not showing; a press rebuilds the content through
// selectTab().
void ConfigScreen::bindTabButton(const char* name, eTabs tab)
{
    addTouchCallbackByName(
        kPanelA + name, [this, tab] { selectTab(tab); }, audio::getButtonSound());
}

// Binds the action only when the feature is unlocked; otherwise the button gets no callback, is
// disabled and its label turns grey. The test is made while the tab is built, so a later unlock
// shows once the tab is built again.
void ConfigScreen::bindFeatureButton(const std::string& path, const std::string& feature, std::function<void()> action,
                                     qz::tools::Sound* sound)
{
    auto* button = getControl<ui::Widget>(path);
    if (button == nullptr) return;
    const GameMode* mode = GameMode::getCurrent();
    // Without a game mode nothing can be locked, so the button is bound.
    if (mode == nullptr || mode->isUnlocked(feature)) {
        addTouchCallback(button, std::move(action), sound);
        return;
    }
    button->setEnabled(false);
    if (Node* off = button->getChildByName("SwitchOFF")) off->setVisible(true);
    if (Node* label = button->getChildByName("Label")) label->setColor(kLockedLabel);
}

// The picture consists of two child nodes of which one shows at a time; this changes only the
// look, not the setting.
void ConfigScreen::showSwitch(const std::string& path, bool on)
{
    if (Node* node = getControl(path + "/SwitchON")) node->setVisible(on);
    if (Node* node = getControl(path + "/SwitchOFF")) node->setVisible(!on);
}

// Selector and button are children of the same container, so the position can be copied without
// converting coordinates. With a button at (40, 10) and an offset of 5 the selector lands at (40,
// 15).
void ConfigScreen::placeSelector(const std::string& container, const std::string& selector, const std::string& button,
                                 float offsetY)
{
    Node* mark = getControl(kPanelB + container + "/" + selector);
    Node* target = getControl(kPanelB + container + "/" + button);
    if (mark != nullptr && target != nullptr) mark->setPosition(target->getPosition() + Vec2(0.0f, offsetY));
}

// ---- Weather ---------------------------------------------------------------------------------

void ConfigScreen::setupWeatherTab()
{
    // The layout has to be in place before the lookups below, which search for its controls.
    addLayout("ConfigScreen/ConfigScreenWeather", "ConfigScreenWeather");
    bindTabButton("ButtonTabAesthetic", Aesthetic);
    bindTabButton("ButtonTabSystem", System);

    // May be null: the switches then show OFF, and the buttons are still bound because their
    // actions test for a board themselves.
    GameBoard* board = currentBoard();
    refreshTime();
    // ON means that the clock is running, hence the negation.
    showSwitch(kPanelB + "ButtonTime", board != nullptr && !board->getClock().getIsPaused());
    const std::string time = kPanelB + kTimeContainer + "/";
    // The four hours must fall into the matching bands of refreshTime(): 6 is in 3 to 8, 12 in 9
    // to 14, 18 in 15 to 20, and 0 is in none of them and so counts as night. Otherwise the
    // selector would jump to another button after a press.
    bindFeatureButton(
        time + "ButtonDawn", "Dawn", [this] { setHour(6); }, changeSound);
    bindFeatureButton(
        time + "ButtonNoon", "Noon", [this] { setHour(12); }, changeSound);
    bindFeatureButton(
        time + "ButtonDusk", "Dusk", [this] { setHour(18); }, changeSound);
    bindFeatureButton(
        time + "ButtonNight", "Night", [this] { setHour(0); }, changeSound);
    bindFeatureButton(
        kPanelB + "ButtonTime", "Time", [this] { toggleClock(); }, toggleSound);

    refreshTemperature();
    showSwitch(kPanelB + "ButtonTemperature",
               board != nullptr && board->getTemperature() != nullptr && board->getTemperature()->visible);
    for (const TemperaturePreset& preset : kTemperatures) {
        // Read once per build and captured by value, so the button keeps this temperature until
        // the tab is built again.
        const float value = board != nullptr ? board->getTweaks().getValue(StringHash(preset.tweak)) : 0.0f;
        bindFeatureButton(
            kPanelB + kTemperatureContainer + "/" + preset.button, preset.feature,
            [this, value] { setRoomTemperature(value); }, changeSound);
    }
    bindFeatureButton(
        kPanelB + "ButtonTemperature", "Temperature", [this] { toggleTemperatureView(); }, toggleSound);

    refreshHumidity();
    showSwitch(kPanelB + "ButtonHumedity",
               board != nullptr && board->getWeather() != nullptr && board->getWeather()->enabled);
    const std::string humidity = kPanelB + kHumidityContainer + "/";
    // Button, feature and state use different words for one choice: High, Storm and STORM belong
    // together. refreshHumidity() holds the same pairs in reverse, so both places have to change
    // together.
    bindFeatureButton(
        humidity + "ButtonHigh", "Storm", [this] { setHumidityState(WeatherField::STORM); }, changeSound);
    bindFeatureButton(
        humidity + "ButtonMedium", "Rain", [this] { setHumidityState(WeatherField::RAIN); }, changeSound);
    bindFeatureButton(
        humidity + "ButtonLow", "Dry", [this] { setHumidityState(WeatherField::DRY); }, changeSound);
    bindFeatureButton(
        kPanelB + "ButtonHumedity", "Weather", [this] { toggleWeather(); }, toggleSound);
}

// The refresh reads the clock back instead of trusting the argument, so the selector shows what
// the clock really holds. An hour of 18 moves it to ButtonDusk and posts the event for "Dusk".
void ConfigScreen::setHour(uint32_t hour)
{
    if (GameBoard* board = currentBoard()) board->getClock().setHour(hour);
    refreshTime();
}

void ConfigScreen::toggleClock()
{
    GameBoard* board = currentBoard();
    if (board != nullptr) {
        GameClock& clock = board->getClock();
        if (clock.getIsPaused()) {
            clock.resume();
        } else {
            clock.pause();
        }
    }
    // Posted even without a board, so the event reports the press and not a changed clock.
    postEvent(screen_events::game::selected("Time"));
    showSwitch(kPanelB + "ButtonTime", board != nullptr && !board->getClock().getIsPaused());
}

// The value is stored without a range check; the refresh then decides which preset button it
// counts as.
void ConfigScreen::setRoomTemperature(float temperature)
{
    GameBoard* board = currentBoard();
    if (board != nullptr && board->getTemperature() != nullptr) board->getTemperature()->roomTemp = temperature;
    refreshTemperature();
}

// Flips only whether the temperature view is visible; the room temperature stays as it is.
void ConfigScreen::toggleTemperatureView()
{
    GameBoard* board = currentBoard();
    TemperatureBehaviour* temperature = board != nullptr ? board->getTemperature() : nullptr;
    if (temperature != nullptr) temperature->visible = !temperature->visible;
    showSwitch(kPanelB + "ButtonTemperature", temperature != nullptr && temperature->visible);
    // Two events go out for one press: a dedicated one for the toggle and the general "selected"
    // one that the other features post as well.
    postEvent(screen_events::game::TEMPERATURE_TOGGLED);
    postEvent(screen_events::game::selected("Temperature"));
}

// The state is stored as given. One that refreshHumidity() does not know leaves the selector where
// it was.
void ConfigScreen::setHumidityState(uint32_t state)
{
    GameBoard* board = currentBoard();
    if (board != nullptr && board->getWeather() != nullptr) board->getWeather()->humidity_state = state;
    refreshHumidity();
}

void ConfigScreen::toggleWeather()
{
    GameBoard* board = currentBoard();
    WeatherField* weather = board != nullptr ? board->getWeather() : nullptr;
    if (weather != nullptr) weather->enabled = !weather->enabled;
    postEvent(screen_events::game::selected("Weather"));
    showSwitch(kPanelB + "ButtonHumedity", weather != nullptr && weather->enabled);
}

void ConfigScreen::refreshTime()
{
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const int32_t hour = static_cast<int32_t>(board->getClock().getHour());
    // Night is the default because its hours wrap around midnight: 21 to 23 and 0 to 2 match none
    // of the ranges below. Hour 8 is still Dawn, 9 is Noon.
    const char* band = "Night";
    if (hour >= 3 && hour <= 8) {
        band = "Dawn";
    } else if (hour >= 9 && hour <= 14) {
        band = "Noon";
    } else if (hour >= 15 && hour <= 20) {
        band = "Dusk";
    }
    // The band's word serves twice: "Dawn" gives the node "ButtonDawn" here and the feature in the
    // event below.
    placeSelector(kTimeContainer, "SelectorTimeState", std::string("Button") + band, 5.0f);
    postEvent(screen_events::game::selected(band));
}

void ConfigScreen::refreshTemperature()
{
    GameBoard* board = currentBoard();
    if (board == nullptr || board->getTemperature() == nullptr) return;
    const float room = board->getTemperature()->roomTemp;
    // The last preset is never compared: it is the answer for each room temperature that matches
    // none of the other four.
    const TemperaturePreset* chosen = &kTemperatures[4];
    for (int i = 0; i < 4; ++i) {
        const float value = board->getTweaks().getValue(StringHash(kTemperatures[i].tweak));
        // The tolerance absorbs small differences, and the limit itself is excluded: with a preset
        // of 20, a room at 20.9 matches and one at 21 does not. The first match in table order
        // wins.
        if (std::fabs(room - value) < 1.0f) {
            chosen = &kTemperatures[i];
            break;
        }
    }
    placeSelector(kTemperatureContainer, "SelectorTemperature", chosen->button, 0.0f);
    postEvent(screen_events::game::selected(chosen->feature));
}

void ConfigScreen::refreshHumidity()
{
    GameBoard* board = currentBoard();
    if (board == nullptr || board->getWeather() == nullptr) return;
    const char* button = nullptr;
    const char* feature = nullptr;
    switch (board->getWeather()->humidity_state) {
    case WeatherField::DRY:
        button = "ButtonLow";
        feature = "Dry";
        break;
    case WeatherField::RAIN:
        button = "ButtonMedium";
        feature = "Rain";
        break;
    case WeatherField::STORM:
        button = "ButtonHigh";
        feature = "Storm";
        break;
    default:
        // An unknown state moves no selector and posts nothing.
        return;
    }
    // This selector has the same node name as the one in the time row; only the container in the
    // path tells them apart.
    placeSelector(kHumidityContainer, "SelectorTimeState", button, 5.0f);
    postEvent(screen_events::game::selected(feature));
}

// ---- Aesthetic -------------------------------------------------------------------------------

void ConfigScreen::setupAestheticTab()
{
    addLayout("ConfigScreen/ConfigScreenAesthetic", "ConfigScreenAesthetic");
    bindTabButton("ButtonTabWeather", Weather);
    bindTabButton("ButtonTabSystem", System);
    addTouchCallbackByName(
        kPanelB + "ButtonChangeTexturePack", [this] { showTexturePackNotice(); }, changeSound);
    // Bound without a feature check, so a script lock does not reach this toggle, unlike the
    // background switch below.
    bindRenderToggle("ButtonParticleTexture", "rendering-user/textured-areas");
    showSwitch(kPanelB + "ButtonBackground", isRenderOptionOn(kBackgroundKey));
    // The render toggle posts "selected_Background" for this key.
    bindFeatureButton(
        kPanelB + "ButtonBackground", "Background", [this] { toggleRenderOption(kBackgroundKey); }, toggleSound);
    bindFeatureButton(
        kPanelB + "ButtonChangeBackground", "ChangeBackground", [this] { openBackgroundScreen(); },
        audio::getButtonSound());
    showBackgroundThumbnail();
}

void ConfigScreen::showBackgroundThumbnail()
{
    // The picture is added as a child of this node, which belongs to the layout.
    Node* holder = getControl(kPanelB + "ButtonChangeBackground/ContainerThumbnail/Thumbnail");
    if (holder == nullptr) return;
    GameBoard* board = currentBoard();
    // Pictures are named after the description's file (its key), not the name it shows.
    std::string name;
    if (board != nullptr) {
        const BackgroundDescription& background = board->getBackground();
        name = background.key.empty() ? background.name : background.key;
    }
    std::string image = BackgroundScreen::thumbnailPath(name);
    Sprite* sprite = Sprite::create(image);
    // Sprite::create() returns null when the picture cannot be loaded. The "no background" image
    // takes its place, and if that fails too the holder stays empty.
    if (sprite == nullptr) sprite = Sprite::create(BackgroundScreen::NO_BACKGROUND_IMAGE);
    if (sprite == nullptr) return;
    // Nearest-pixel filtering keeps the small picture's edges hard when it is scaled. The setting
    // belongs to the texture, so it affects other sprites that share it.
    if (Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    holder->addChild(sprite);
}

void ConfigScreen::showTexturePackNotice()
{
    AlertOk* notice = AlertOk::create();
    BaseScene* scene = BaseScene::getCurrent();
    // The popup stack belongs to the scene, so without a scene there is nowhere to show the
    // notice.
    if (notice == nullptr || scene == nullptr) return;
    // Fixed texts, not from the language table.
    notice->setTitle("wip");
    notice->setInfo("work in progress. sorry!");
    scene->getPopupStack().push(notice);
}

void ConfigScreen::openBackgroundScreen()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (BackgroundScreen* picker = BackgroundScreen::create(); picker != nullptr && scene != nullptr) {
        scene->getPopupStack().push(picker);
    }
    // Posted even when the picker could not be opened: it reports the press.
    postEvent(screen_events::game::selected("ChangeBackground"));
}

// ---- System ----------------------------------------------------------------------------------

void ConfigScreen::setupSystemTab()
{
    addLayout("ConfigScreen/ConfigScreenSystem", "ConfigScreenSystem");
    bindTabButton("ButtonTabWeather", Weather);
    bindTabButton("ButtonTabAesthetic", Aesthetic);
    for (const auto& [button, key] : kSystemToggles) bindRenderToggle(button, key);
    GameMode* mode = GameMode::getCurrent();
    // Both the mode and its map may be missing; the switch then shows OFF and a press changes
    // nothing.
    NavigationMap* map = mode != nullptr ? mode->getNavigationMap() : nullptr;
    showSwitch(kPanelB + "ButtonMiniMap", map != nullptr && map->isEnabled());
    addTouchCallbackByName(
        kPanelB + "ButtonMiniMap", [this] { toggleMiniMap(); }, toggleSound);
    dumpControls();
}

void ConfigScreen::bindRenderToggle(const std::string& button, const std::string& key)
{
    showSwitch(kPanelB + button, isRenderOptionOn(key));
    // The key is captured by value, because the parameter is a reference that ends with this call
    // while the callback lives on.
    addTouchCallbackByName(
        kPanelB + button, [this, key] { toggleRenderOption(key); }, toggleSound);
}

// A number other than 0 counts as on, so 0.5 is on and the next toggle writes 0.
bool ConfigScreen::isRenderOptionOn(const std::string& key)
{
    const qz::tools::JSONNode* node = ConfigManager::get(key);
    return node == nullptr || node->as_double() != 0.0;
}

// Works in the order write, notify, show. When the key is missing nothing is written, yet the
// event still goes out and the switch shows ON, in line with isRenderOptionOn().
void ConfigScreen::toggleRenderOption(const std::string& key)
{
    if (qz::tools::JSONNode* node = ConfigManager::get(key)) {
        const int value = node->as_double() == 0.0 ? 1 : 0;
        node->setNumberValue(value);
        // Lights and shadows go on and off together.
        if (key == kLightsKey) {
            // The shadows take the new value of the lights instead of flipping their own: lights 1
            // and shadows 0 both end at 0.
            if (qz::tools::JSONNode* shadows = ConfigManager::get(kShadowsKey)) shadows->setNumberValue(value);
        }
    }
    // Sent after both numbers are written, so that a listener reading them during the event gets
    // the new values.
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
    if (key == kBackgroundKey) postEvent(screen_events::game::selected("Background"));
    // Leads from a key back to its button, for both tabs. A new render toggle needs an entry here
    // as well as its binding, or the option changes while its switch picture stays.
    static const std::pair<const char*, const char*> kButtons[] = {
        {"ButtonParticleTexture", "rendering-user/textured-areas"},
        {"ButtonBackground", "rendering-user/background"},
        {"ButtonLensFlare", "rendering-user/lensflares-enabled"},
        {"ButtonLightsShadows", "rendering-user/lights-enabled"},
        {"ButtonWaterHazeFX", "rendering-user/imageSpaceDistortion-enabled"},
        {"ButtonGlow", "rendering-user/glow-enabled"},
        {"ButtonSunScattering", "rendering-user/scattering-enabled"},
    };
    for (const auto& [button, buttonKey] : kButtons) {
        // Shows the stored value read back, not the intended one.
        if (key == buttonKey) showSwitch(kPanelB + button, isRenderOptionOn(key));
    }
}

void ConfigScreen::toggleMiniMap()
{
    GameMode* mode = GameMode::getCurrent();
    NavigationMap* map = mode != nullptr ? mode->getNavigationMap() : nullptr;
    if (map != nullptr) map->setEnabled(!map->isEnabled());
    // Asks the map again after the change, so the switch follows the state the map reports.
    showSwitch(kPanelB + "ButtonMiniMap", map != nullptr && map->isEnabled());
}
