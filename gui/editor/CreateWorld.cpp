/*
 * Offers a list of world presets with a size choice and builds the chosen world. setup() fills the
 * preset list and selects one; from then on "current" points into that list, and width and height
 * hold the size that the arrows and size options change. Holding an arrow repeats its step with
 * growing speed from a scheduled tick. cbCreate() ends a running mode, hands preset name and size
 * to the recipe, and then either closes the popups or fades to a new gameplay scene.
 */
#include "gui/editor/CreateWorld.h"

#include <cmath>

#include "foundation/Localization.h"
#include "foundation/audio/Sound.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/PresetRecipes.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameMode.h"
#include "world/ElementCategoryDepot.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "editor/ActionTimeline.h"

using namespace cocos2d;

namespace {

const char* const kSizePanel = "center/MainPanel/ContainerSize";
// The container tells the axis: the label inside ContainerW shows the width although its name ends
// in H, and the other way round for the height.
const char* const kWidthLabel = "center/MainPanel/ContainerSize/ContainerW/LabelCustomSizeH";
const char* const kHeightLabel = "center/MainPanel/ContainerSize/ContainerH/LabelCustomSizeW";
const char* const kOptionLabel = "center/MainPanel/ContainerSize/ContainerPressets/LabelPressets";
const char* const kCreateSound = "s_gui_create.ogg";
const char* const kRunner = "Runner";

using Sizes = std::vector<CreateWorld::SizeOption>;

// The size lists of the presets.
const Sizes kListA = {{"classic", 120, 80}, {"big", 240, 160}, {"small", 60, 40},
                      {"long", 480, 80},    {"tall", 80, 480}, {"huge", 300, 300}};
// Used by the Runner preset alone, which clampDimension() exempts from the upper limit by name.
const Sizes kListB = {{"small", 800, 50}, {"medium", 1600, 50}, {"long", 2400, 50}};
const Sizes kListC = {{"small", 48, 27}, {"medium", 72, 36}, {"big", 96, 48}, {"huge", 192, 96}};
const Sizes kListD = {{"tall", 80, 300}, {"long", 300, 80}, {"classic", 120, 80}, {"huge", 300, 300}};
const Sizes kListE = {{"long", 300, 80}, {"tall", 80, 300}, {"classic", 120, 80}, {"huge", 300, 300}};
const Sizes kListF = {{"huge", 300, 300}, {"long", 300, 80}, {"tall", 120, 300}, {"classic", 120, 80}};
const Sizes kListG = {{"classic", 120, 80}, {"big", 240, 160}, {"long", 480, 80}, {"tall", 80, 480}};
const Sizes kListH = {{"classic", 120, 80}, {"long", 300, 80}, {"tall", 80, 300}, {"huge", 240, 160}};

// The position in this list is the preset's identity: entry i belongs to the node ButtonProfile<i>
// and is what s_initialPreset counts. The last argument is an index into the size list: "Game"
// with 3 starts at "long", 480 x 80. An empty list hides the size panel, so its -1 is not used.
std::vector<CreateWorld::Preset> makePresets()
{
    const Sizes none;
    auto preset = [](const char* name, const char* thumbnail, const Sizes& sizes, int32_t defaultSize) {
        CreateWorld::Preset p;
        p.name = name;
        p.thumbnailName = thumbnail;
        p.sizes = sizes;
        p.defaultSize = defaultSize;
        return p;
    };
    return {
        preset("Free", "AniThumbFree", kListA, 1),
        preset("Game", "AniThumbAvatar", kListA, 3),
        preset("Music", "AniThumbMusic", none, -1),
        preset("Pixel Art", "AniThumbPixelart", kListA, 0),
        preset("GhostBusters", "AniThumbGhostHunt", none, -1),
        preset("Laser", "AniThumbLaser", none, -1),
        preset("Pacman", "AniThumbMazeChase", kListC, 0),
        preset("Shrek", "AniThumbSwamp", kListE, 1),
        preset("Runner", "AniThumbRunner", kListB, 1),
        preset("HumanJobs", "AniThumbHumanJobs", kListA, 1),
        preset("Zombies", "AniThumbZombies", kListD, 0),
        preset("Vehicles", "AniThumbVehicles", kListF, 0),
        preset("Brainiac", "AniThumbBraniac", kListG, 1),
        preset("Disasters", "AniThumbEcology", kListH, 3),
        preset("Dinosaurs", "AniThumbDinos", kListA, 0),
    };
}

std::string profileButton(int32_t index)
{
    return "center/Scroll/ButtonProfile" + std::to_string(index);
}

void playButtonSound()
{
    qz::tools::Sound* sound = audio::getButtonSound();
    if (sound != nullptr && sound->isLoaded()) sound->play();
}

} // namespace

const std::string CreateWorld::LAYOUT_NAME = "CreatePopUp";
// Holds for one opening: setup() uses it and sets it back to 0.
int32_t CreateWorld::s_initialPreset = 0;

CreateWorld* CreateWorld::create(int32_t closeOnBack)
{
    return createPopup<CreateWorld>(closeOnBack);
}

const std::string& CreateWorld::layoutName()
{
    return LAYOUT_NAME;
}

void CreateWorld::setup()
{
    dimOpacity = 0.5f;
    addTabsBar("ButtonCreate");
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { onBack(); }, audio::getCloseSound());
    bindLevelButton();
    addTouchCallbackByName(
        "top/Node/Tabs/ButtonWorld", [this] { onWorldsTab(); }, audio::getButtonSound());
    notifier().addListener(this, screen_events::CURRENCY_CHANGED);
    refreshCurrencyLabels();

    if (Node* pack = getControl("center/MainPanel/ButtonPack")) pack->setVisible(false);
    // No touch sound, because cbCreate() plays its own once the world is made.
    addTouchCallbackByName(
        "center/MainPanel/ButtonCreate", [this] { cbCreate(); }, nullptr);

    const std::string sizes = kSizePanel;
    // The numbers are the arrow codes that step() understands: 0 and 1 change the width, 2 and 3
    // the height, the even ones downwards.
    bindSizeButton(sizes + "/ButtonLessW", 0);
    bindSizeButton(sizes + "/ButtonMoreW", 1);
    bindSizeButton(sizes + "/ButtonLessH", 2);
    bindSizeButton(sizes + "/ButtonMoreH", 3);
    schedule([this](float dt) { tickSizeButtons(dt); }, "sizeButtons");
    // May pass -1 or one past the end; selectSize() wraps both.
    addTouchCallbackByName(
        sizes + "/ButtonPressetLess", [this] { selectSize(sizeIndex - 1); }, audio::getButtonSound());
    addTouchCallbackByName(
        sizes + "/ButtonPressetMore", [this] { selectSize(sizeIndex + 1); }, audio::getButtonSound());

    presets = makePresets();
    for (int32_t i = 0; i < static_cast<int32_t>(presets.size()); ++i) {
        // The result may be null, which is why each later use of a thumbnail tests it.
        presets[i].thumbnail =
            runTimeline(getControl(profileButton(i) + "/Container/AniIcon"), presets[i].thumbnailName);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(presets.size()); ++i) {
        addTouchCallbackByName(
            profileButton(i), [this, i] { selectPreset(i); }, audio::getButtonSound());
    }
    for (Preset& preset : presets) {
        if (preset.thumbnail != nullptr) preset.thumbnail->pause();
    }
    // A number outside the list falls back to the first preset. PRESET_COUNT has to agree with the
    // length of makePresets().
    const int32_t initial = s_initialPreset >= 0 && s_initialPreset < PRESET_COUNT ? s_initialPreset : 0;
    selectPreset(initial);
    s_initialPreset = 0;
}

// ---- presets and sizes -------------------------------------------------------------------------

void CreateWorld::selectPreset(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(presets.size())) return;
    // Points into the vector, so presets must not grow or be rebuilt while a selection exists.
    current = &presets[index];
    for (int32_t j = 0; j < static_cast<int32_t>(presets.size()); ++j) {
        if (Node* selected = getControl(profileButton(j) + "/Selected")) selected->setVisible(j == index);
    }
    Node* sizePanel = getControl(kSizePanel);
    if (current->sizes.empty()) {
        // Only the panel disappears; width and height keep their former values and are still
        // passed to the recipe.
        if (sizePanel != nullptr) sizePanel->setVisible(false);
    } else {
        if (sizePanel != nullptr) sizePanel->setVisible(true);
        selectSize(current->defaultSize);
    }
    for (Preset& preset : presets) {
        if (preset.thumbnail != nullptr) preset.thumbnail->pause();
    }
    if (current->thumbnail != nullptr) current->thumbnail->resume();
    refreshPackButton();
}

void CreateWorld::refreshPackButton()
{
    if (Node* pack = getControl("center/MainPanel/ButtonPack")) pack->setVisible(false);
    if (Node* create = getControl("center/MainPanel/ButtonCreate")) create->setVisible(true);
}

// Wraps around at both ends: with six sizes, -1 becomes 5 and 6 becomes 0.
void CreateWorld::selectSize(int32_t index)
{
    if (current == nullptr || current->sizes.empty()) return;
    const auto count = static_cast<int32_t>(current->sizes.size());
    while (index < 0) index += count;
    while (index >= count) index -= count;
    sizeIndex = index;
    const SizeOption& option = current->sizes[index];
    setText(getControl(kOptionLabel), Localization::getInstance().get("CreatePopUp/Preset_" + option.name));
    // Assigned directly and not through setWidth(), which would test the new width against the old
    // height: going from 80 x 480 to 480 x 80 would be judged as 480 x 480.
    width = clampDimension(static_cast<float>(option.width));
    height = clampDimension(static_cast<float>(option.height));
    refreshSizeLabels();
}

float CreateWorld::clampDimension(float value) const
{
    if (value < MIN_SIZE) value = MIN_SIZE;
    if ((current == nullptr || current->name != kRunner) && value > MAX_SIZE) value = MAX_SIZE;
    return value;
}

// A value that would push the area over MAX_CELLS is refused and the old width stays; an area of
// exactly MAX_CELLS is allowed. The test uses the value before clamping.
void CreateWorld::setWidth(float value)
{
    if (value * height > MAX_CELLS) return;
    width = clampDimension(value);
    setText(getControl(kWidthLabel), std::to_string(static_cast<int64_t>(width)));
}

void CreateWorld::setHeight(float value)
{
    if (width * value > MAX_CELLS) return;
    height = clampDimension(value);
    setText(getControl(kHeightLabel), std::to_string(static_cast<int64_t>(height)));
}

void CreateWorld::refreshSizeLabels()
{
    setText(getControl(kWidthLabel), std::to_string(static_cast<int64_t>(width)));
    setText(getControl(kHeightLabel), std::to_string(static_cast<int64_t>(height)));
}

// ---- size arrows ---------------------------------------------------------------------------

void CreateWorld::bindSizeButton(const std::string& path, int32_t index)
{
    auto* widget = getControl<ui::Widget>(path);
    if (widget == nullptr) return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [this](Ref* sender, ui::Widget::TouchEventType type) { onSizeButtonTouch(sender, type); });
    // The touch handler receives only the sender, so this map is how it finds the arrow's code.
    arrowIndex[widget] = index;
    holdTime[index] = 0.0f;
    holdAccumulator[index] = 0.0f;
    held[index] = false;
}

void CreateWorld::onSizeButtonTouch(Ref* sender, ui::Widget::TouchEventType type)
{
    if (!active) return;
    const auto found = arrowIndex.find(sender);
    if (found == arrowIndex.end()) return;
    const int32_t k = found->second;
    switch (type) {
    case ui::Widget::TouchEventType::BEGAN:
        holdTime[k] = 0.0f;
        holdAccumulator[k] = 0.0f;
        held[k] = true;
        // The first step comes at once with the press; repeats are left to tickSizeButtons().
        step(k, 1.0f);
        break;
    case ui::Widget::TouchEventType::ENDED:
    case ui::Widget::TouchEventType::CANCELED:
        holdTime[k] = 0.0f;
        held[k] = false;
        break;
    default:
        break;
    }
}

void CreateWorld::step(int32_t arrow, float amount)
{
    switch (arrow) {
    case 0:
        setWidth(width - amount);
        break;
    case 1:
        setWidth(width + amount);
        break;
    case 2:
        setHeight(height - amount);
        break;
    default:
        setHeight(height + amount);
        break;
    }
    // Plays even when the limits refused the change, and again for each repeat while an arrow is
    // held.
    playButtonSound();
}

void CreateWorld::tickSizeButtons(float dt)
{
    for (int32_t k = 0; k < 4; ++k) {
        if (!held[k]) continue;
        holdTime[k] += dt;
        holdAccumulator[k] += dt;
        // The pause between steps shrinks with the time held: 0.5 s at the start, 0.25 s after one
        // second, about 0.07 s after two.
        auto interval = static_cast<float>(0.5 / (std::pow(static_cast<double>(holdTime[k]), 2.718281828459045) + 1.0));
        float amount = 1.0f;
        // Very short pauses are traded for bigger steps. After about 2.2 s the step is 10 with a
        // tenfold pause: at 3 s, 0.024 s becomes 0.24 s. After about 5.4 s it is 100, with a pause
        // of at least 0.2 s. The smaller limit has to be tested first, since it also satisfies the
        // second.
        if (interval < 0.005f) {
            interval = std::max(interval * 100.0f, 0.2f);
            amount = 100.0f;
        } else if (interval < 0.05f) {
            interval *= 10.0f;
            amount = 10.0f;
        }
        if (holdAccumulator[k] > interval) {
            // Subtracting keeps the remainder, so the rhythm does not drift with the frame length.
            // At most one step is made per tick.
            holdAccumulator[k] -= interval;
            step(k, amount);
        }
    }
}

// ---- buttons -------------------------------------------------------------------------------

void CreateWorld::onWorldsTab()
{
    close();
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "LoadWorld", qz::tools::Any(1));
}

void CreateWorld::cbCreate()
{
    if (current == nullptr) return;
    const WorldsGallery::Services& game = WorldsGallery::services();
    // Remembers whether a mode was running, since that can no longer be asked at the end, where it
    // decides between staying in the scene and opening a new one.
    bool replacedMode = false;
    if (GameMode::getCurrent() != nullptr && game.destroyGameMode) {
        game.destroyGameMode();
        replacedMode = true;
    }
    if (!presetrecipes::run(current->name, width, height)) return;
    // Closing every popup lets this dialog go at once; it stays alive until this frame ends.
    retain();
    autorelease();

    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // The categories have to be loaded before the lookup below, or no preset would be found in
    // them.
    if (!depot.loaded) depot.loadJSON();
    // A preset with categories of its own shows them; the others keep the categories of the
    // campaign type the recipe gave the world ("Pixel Art" is the campaign "Pixelart").
    if (depot.modes.count(current->name) != 0) ElementScreen::setCategoryMode(current->name);
    audio::playSoundEffect(audio::GUI_SFX_FOLDER + kCreateSound);

    if (replacedMode) {
        // A mode was running, so its scene stays and only the popups over it have to go.
        BasePopup::closeAll();
    } else {
        Scene* gameplay = game.createGameplayScene ? game.createGameplayScene() : nullptr;
        // With no gameplay scene available the dialog just closes; otherwise the change fades for
        // one second.
        if (gameplay != nullptr) Director::getInstance()->replaceScene(TransitionFadeTR::create(1.0f, gameplay));
        close();
    }
}
