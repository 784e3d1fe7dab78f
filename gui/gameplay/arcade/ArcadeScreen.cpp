/*
 * Turns keys, mouse buttons, touches and gestures into held button bits and a stick vector on the
 * game mode's PlayerControl. installArcadeScreen ties the screen to the game: the host creates and
 * pushes it, and the scene hooks bring it key and mouse events. Key events, clicks recast as keys
 * and held keys polled in update meet in onKey, where action buttons come first, then the maze
 * rules, then the fixed key map. The timeline and the gesture layer are let go in onClosed or else
 * in the destructor.
 */
#include "gui/gameplay/arcade/ArcadeScreen.h"

#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/ScreenEvents.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/KRVArcadeButton.h"
#include "gui/widgets/KRVArcadeGesture.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "world/GameBoard.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/EventListener.h"
#include "editor/ActionTimeline.h"
#include "renderer/Texture2D.h"

namespace {

const std::string kLayout = "ArcadeScreen";
const std::string kControls = "GameResources/Graphics/Controls/";
const std::string kKeyFont = "GameResources/GUI/editundo.ttf";

// The direction keys and the bits they work outside the maze.
constexpr uint32_t kUpBits = buttons::ACTION_2 | buttons::STICK_UP;
constexpr uint32_t kDirectionPad = buttons::DPAD_LEFT | buttons::DPAD_RIGHT | buttons::DPAD_UP | buttons::DPAD_DOWN;

// The direction keys a held press of which the screen takes when it comes (Space, which the
// mouse's buttons work as well, is not among them).
constexpr std::array<int32_t, 8> kSyncedDirectionKeys = {
    ArcadeScreen::KeyLeft, ArcadeScreen::KeyRight, ArcadeScreen::KeyUp, ArcadeScreen::KeyDown,
    ArcadeScreen::KeyA,    ArcadeScreen::KeyD,     ArcadeScreen::KeyW,  ArcadeScreen::KeyS};

bool isLeftKey(int32_t code)
{
    return code == ArcadeScreen::KeyLeft || code == ArcadeScreen::KeyA;
}
bool isRightKey(int32_t code)
{
    return code == ArcadeScreen::KeyRight || code == ArcadeScreen::KeyD;
}
bool isUpKey(int32_t code)
{
    return code == ArcadeScreen::KeyUp || code == ArcadeScreen::KeySpace || code == ArcadeScreen::KeyW;
}
bool isDownKey(int32_t code)
{
    return code == ArcadeScreen::KeyDown || code == ArcadeScreen::KeyS;
}

// A hero who aims a beam with the vertical keys (the ghost hunter's ray gun, the ghost vacuum):
// W and the up arrow only tilt the beam, Space (like J) only jumps; one key, one action.
bool aimsWithTheVerticalKeys(const PlayerControl* control)
{
    // Without a control or a hero the answer is false and the keys keep their common meaning.
    const Entity* hero = control != nullptr ? control->getControlledEntity() : nullptr;
    return hero != nullptr &&
           (hero->hasComponent(StringHash("RayLauncher")) || hero->hasComponent(StringHash("Chipper")));
}

cocos2d::Sprite* crispSprite(const std::string& path)
{
    // The filter belongs to the texture, which cocos2d caches by file, so it holds for other
    // sprites drawn from the same picture too.
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(path);
    if (sprite != nullptr && sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    return sprite;
}

// The node's children are replaced by the picture (nearest-neighbour filtering), centred on it.
cocos2d::Sprite* replacePicture(cocos2d::Node* node, const std::string& path)
{
    if (node == nullptr) return nullptr;
    // The old children go even when the new picture cannot be loaded; the node is then empty and
    // the caller gets null.
    node->removeAllChildren();
    cocos2d::Sprite* picture = crispSprite(path);
    if (picture != nullptr) node->addChild(picture);
    return picture;
}

GameMode* currentMode()
{
    return GameMode::getCurrent();
}

EntityManager* currentEntities()
{
    GameMode* mode = currentMode();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getEntityManager() : nullptr;
}

// The arcade screen as player control reaches it on the gameplay scene.
class GameplayArcadeHost : public ArcadeHudHost {
public:
    bool isGameplayRunning() const override { return Gameplay::getCurrent() != nullptr; }
    ArcadeHudScreen* getTopArcadeScreen() const override { return ArcadeScreen::getCurrent(); }
    ArcadeHudScreen* createArcadeScreen() override { return ArcadeScreen::create(); }
    void closeAllAndShow(ArcadeHudScreen* screen) override
    {
        Gameplay* gameplay = Gameplay::getCurrent();
        auto* arcade = dynamic_cast<ArcadeScreen*>(screen);
        // Checked before closeAll, so a screen of another type or a missing gameplay scene leaves
        // the open popups as they are.
        if (gameplay == nullptr || arcade == nullptr) return;
        gameplay->getPopupStack().closeAll();
        gameplay->getPopupStack().push(arcade);
    }
    void popArcadeScreen() override
    {
        // getCurrent finds a screen just when there is a gameplay scene, so the second call needs
        // no check of its own.
        if (ArcadeScreen::getCurrent() != nullptr) Gameplay::getCurrent()->getPopupStack().pop(false);
    }
};

} // namespace

// ---------------------------------------------------------------- services

ArcadeServices& arcadeServices()
{
    // One set for the whole program, made at the first call. Its members are callbacks that may be
    // unset, which is why callers test each before using it.
    static ArcadeServices services;
    return services;
}

void installArcadeScreen()
{
    // Static, so that the address given to ArcadeHudHost stays valid after this function returns.
    static GameplayArcadeHost host;
    ArcadeHudHost::set(&host);
    SceneHooks& hooks = sceneHooks();
    // The hook's answer tells whether an arcade screen was there to take the event, not whether
    // the key did something: a key without a meaning still gives true.
    hooks.arcadeKey = [](cocos2d::EventKeyboard* event) {
        ArcadeScreen* screen = ArcadeScreen::getCurrent();
        if (screen == nullptr) return false;
        screen->onKey(event);
        return true;
    };
    hooks.arcadeMouse = [](cocos2d::EventMouse* event) {
        ArcadeScreen* screen = ArcadeScreen::getCurrent();
        if (screen == nullptr) return false;
        screen->onMouse(event);
        return true;
    };
}

// ---------------------------------------------------------------- action-button record

bool DynamicButton::hasKey(int32_t code) const
{
    // Unset key slots hold 0: a key event with code 0 works no button.
    if (code == 0) return false;
    for (int32_t key : keys)
        if (key == code) return true;
    return false;
}

void DynamicButton::applyLook()
{
    if (button == nullptr) return;
    // The key's label becomes a child of the picture, so the next change of icon removes both
    // together. If the picture cannot be loaded, no label is made either.
    if (cocos2d::Sprite* picture = replacePicture(button->getChildByName("Icon"), kControls + icon + ".png")) {
        cocos2d::Label* label =
            cocos2d::Label::createWithTTF(keyLabel, kKeyFont, 24.0f, cocos2d::Size::ZERO,
                                          cocos2d::TextHAlignment::RIGHT, cocos2d::TextVAlignment::TOP);
        if (label != nullptr) {
            label->setPosition(cocos2d::Vec2::ZERO);
            picture->addChild(label);
        }
    }
    replacePicture(button->getChildByName("IconPressed"), kControls + icon + "Pressed.png");
}

// ---------------------------------------------------------------- creation

const std::array<const char*, 13> ArcadeScreen::FIXED_CONTROLS = {
    "bottom_left/ButtonLeft",   "bottom_left/ButtonRight",  "bottom_left/ButtonDPadL",  "bottom_left/ButtonDPadR",
    "bottom_left/ButtonDPadU",  "bottom_left/ButtonDPadD",  "bottom_left/ButtonDPadUL", "bottom_left/ButtonDPadUR",
    "bottom_left/ButtonDPadDL", "bottom_left/ButtonDPadDR", "bottom_right/ButtonA",     "bottom_right/ButtonB",
    "bottom_right/ButtonC"};

ArcadeScreen* ArcadeScreen::create()
{
    ArcadeScreen* screen = BasePopup::createPopup<ArcadeScreen>();
    // The gameplay scene tells its popups apart by name.
    if (screen != nullptr) screen->setName(kLayout);
    return screen;
}

ArcadeScreen* ArcadeScreen::getCurrent()
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr) return nullptr;
    // A notice over it lets play through: the controls still work.
    return dynamic_cast<ArcadeScreen*>(gameplay->getPopupStack().getTopHolding());
}

ArcadeScreen::ArcadeScreen() = default;

ArcadeScreen::~ArcadeScreen()
{
    // Covers a screen destroyed without onClosed. Whichever of the two runs first clears the
    // pointers, so nothing is shut down or released twice.
    if (gestureLayer != nullptr) {
        gestureLayer->shutdown();
        gestureLayer = nullptr;
    }
    if (timeline != nullptr) {
        timeline->release();
        timeline = nullptr;
    }
    actionButtons.clear();
    // Undoes the registration made in prepareReadouts, so no event reaches a destroyed screen.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& ArcadeScreen::layoutName()
{
    return kLayout;
}

PlayerControl* ArcadeScreen::playerControl()
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getPlayerControl() : nullptr;
}

void ArcadeScreen::setup()
{
    dumpControls();
    stickShown = false;
    if (arcadeServices().showPlatformerKeys) arcadeServices().showPlatformerKeys();
    // Touches go on to the listeners behind this popup instead of ending at it.
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    prepareReadouts();
    timeline = runTimeline(root, kLayout);
    // The screen keeps the pointer for its whole life, so it holds its own reference; onClosed or
    // the destructor gives it back.
    if (timeline != nullptr) timeline->retain();
    gaugeLocked = false;
    gaugeValue = 0.0f;
    // No delay runs until the opener sets one after the push.
    startDelay = 0.0f;
}

// ---------------------------------------------------------------- life cycle

void ArcadeScreen::onShown()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::ARCADE_SCREEN_PUSHED);
    for (const char* path : {"top_left/LabelScoreA", "top_left/LabelScoreB", "top_left/LabelCountdown"}) {
        if (cocos2d::Node* label = getControl(path)) label->setVisible(false);
    }
}

void ArcadeScreen::onEnter()
{
    BasePopup::onEnter();
    scheduleUpdate();
}

void ArcadeScreen::onEnterTransitionDidFinish()
{
    BasePopup::onEnterTransitionDidFinish();
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // The profile is where the help is marked as seen, so without one the help is not offered.
    if (profile == nullptr) return;
    // The help comes over the screen on the next frame: whoever opens the screen (the player's
    // control starting) still finds it on top and gives it the start delay, so the delay counts
    // down under the help and the maze's "ready" tip goes with it. By then the steered entity is
    // known: a hero with a beam has keys of his own, and their page, shown once as well.
    scheduleOnce(
        [this, profile](float) {
            const bool beam = aimsWithTheVerticalKeys(playerControl());
            const char* const flag = beam ? "SHOWED_BEAM_CONTROLS" : "SHOWED_PLAY_CONTROLS";
            // The two pages have separate flags: a player who has seen the common page still gets
            // the beam page the first time he steers a hero with a beam.
            if (profile->getFlags().getBool(flag, false)) return;
            profile->getFlags().setBool(flag, true);
            profile->requestSave();
            ControllersScreen::setRequestedPage(beam ? "BeamMode" : "PlayMode");
            BaseScene* scene = BaseScene::getCurrent();
            ControllersScreen* help = ControllersScreen::create();
            if (scene != nullptr && help != nullptr) scene->getPopupStack().push(help);
        },
        0.0f, "controlsHelp");
}

void ArcadeScreen::update(float dt)
{
    takeHeldDirectionKeys();
    rollScore(dt);
    if (gestureLayer != nullptr) gestureLayer->update(dt);
    countDownStartDelay(dt);
}

void ArcadeScreen::onExit()
{
    BasePopup::onExit();
    unscheduleUpdate();
    // The flag comes from showStick. Without it the direction bits are not touched here, and
    // ending the control is left to onClosed.
    if (!stickShown) return;
    if (PlayerControl* control = playerControl()) {
        control->stick = cocos2d::Vec2(0.0f, 0.0f);
        // A direction still held when the screen goes would otherwise stay pressed, since the
        // key's release may no longer come here.
        control->release(kDirectionPad);
    }
}

void ArcadeScreen::onBackKey()
{
    Gameplay* gameplay = Gameplay::getCurrent();
    // Back lets go of the steered entity just when this screen itself is on top. With another
    // popup above it, or without a gameplay scene, the screen closes.
    if (gameplay != nullptr && gameplay->getPopupStack().getTop() == this)
        gameplay->letGoOfTheSteered();
    else
        close();
}

void ArcadeScreen::onClosed()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::ARCADE_SCREEN_POPPED);
    if (PlayerControl* control = playerControl()) control->stopControl();
    if (gestureLayer != nullptr) {
        gestureLayer->shutdown();
        gestureLayer = nullptr;
    }
    if (arcadeServices().showGameplayKeys) arcadeServices().showGameplayKeys();
    if (timeline != nullptr) {
        timeline->release();
        timeline = nullptr;
    }
    // A play test of the editor ends: the world goes back to how it was.
    GameMode* mode = currentMode();
    if (mode != nullptr && mode->getModeId() == GameMode::CREATE) broadcastRestoreState();
}

bool ArcadeScreen::onTouchEvent(TouchEvent)
{
    // The answer depends on whether a gesture layer is in place and not on the kind of touch.
    return gestureLayer == nullptr;
}

// ---------------------------------------------------------------- configuration

void ArcadeScreen::setButtonIcons(const std::array<std::string, 3>& icons,
                                  const std::array<cocos2d::Color4B, 3>& colours)
{
    static const std::array<const char*, 3> kButtons = {"bottom_right/ButtonA", "bottom_right/ButtonB",
                                                        "bottom_right/ButtonC"};
    for (size_t i = 0; i < kButtons.size(); ++i) {
        // An empty name leaves that button's pictures and colour as they are; it is still hidden
        // below.
        if (icons[i].empty()) continue;
        cocos2d::Node* button = getControl(kButtons[i]);
        if (button == nullptr) continue;
        replacePicture(button->getChildByName("Icon"), kControls + icons[i] + ".png");
        replacePicture(button->getChildByName("IconPressed"), kControls + icons[i] + "Pressed.png");
        // With cascading off, the colour tints the button alone and not the icon pictures, which
        // are its children.
        button->setCascadeColorEnabled(false);
        button->setColor(cocos2d::Color3B(colours[i].r, colours[i].g, colours[i].b));
    }
    // Hidden, but the templates of the action buttons.
    for (const char* path : kButtons) {
        if (cocos2d::Node* button = getControl(path)) button->setVisible(false);
    }
}

void ArcadeScreen::setControls(uint32_t mask)
{
    controlMask = mask;
    for (const char* path : FIXED_CONTROLS) {
        cocos2d::Node* control = getControl(path);
        if (control == nullptr) continue;
        auto* arcade = dynamic_cast<KRVArcadeButton*>(control);
        // A control that is still a plain widget is swapped for a KRVArcadeButton in the same
        // place and drawing order. It keeps the name, so the same path leads to the new button and
        // a later call has nothing to swap. The plain widget is removed last because its values
        // are read until then.
        if (arcade == nullptr) {
            auto* plain = dynamic_cast<cocos2d::ui::Widget*>(control);
            cocos2d::Node* parent = control->getParent();
            if (plain == nullptr || parent == nullptr) continue;
            arcade = KRVArcadeButton::createFromWidget(plain);
            if (arcade == nullptr) continue;
            arcade->setName(plain->getName());
            arcade->setPosition(plain->getPosition());
            parent->addChild(arcade, plain->getLocalZOrder());
            plain->removeFromParent();
        }
        // The fixed controls end up hidden and deaf to touch whatever the mask holds; the mask
        // decides about the gauge below.
        arcade->setVisible(false);
        arcade->setTouchEnabled(false);
    }
    // The gauge comes with ACTION_4 and starts empty. A mask without that bit does not hide a
    // gauge already shown.
    if ((mask & buttons::ACTION_4) != 0) {
        showGauge();
        gaugeValue = 0.0f;
        refreshGauge();
    }
}

void ArcadeScreen::showStick(uint32_t mask)
{
    // No stick is drawn on this platform: the flag makes leaving the screen let the stick go.
    setControls(mask & ~buttons::MASK_DPAD_H);
    stickShown = true;
}

void ArcadeScreen::showGestureLayer(const std::string& mode)
{
    // Asking again replaces the layer: the old one is shut down before it leaves the scene, so two
    // layers never steer at once.
    if (gestureLayer != nullptr) {
        gestureLayer->shutdown();
        gestureLayer->removeFromParent();
        gestureLayer = nullptr;
    }
    gestureLayer = KRVArcadeGesture::create(mode);
    // Without a layer nothing more is set up, so a runner does not get its first press to the
    // right either.
    if (gestureLayer == nullptr) return;
    // The screen's own update drives the layer's recognisers, once a frame.
    gestureLayer->unscheduleUpdate();
    addChild(gestureLayer);
    // Modes other than "runner" get the four-way swipes.
    if (mode == "runner") {
        gestureLayer->setOnGesture(
            [this](KRVArcadeGesture* sender, int32_t kind) { onRunnerGesture(sender, KRVGestureEvent{kind}); });
        // A runner starts running right at once.
        if (PlayerControl* control = playerControl()) control->press(buttons::DPAD_RIGHT);
    } else {
        gestureLayer->setOnGesture(
            [this](KRVArcadeGesture* sender, int32_t kind) { onDirectionGesture(sender, KRVGestureEvent{kind}); });
    }
}

void ArcadeScreen::refreshControls(uint32_t) {}

// ---------------------------------------------------------------- action buttons

KRVArcadeButton* ArcadeScreen::addButton(const DynamicButton& record)
{
    // The number of records is the next free slot. This holds because buttons are removed all
    // together and never one by one.
    return addButtonAt(record, static_cast<int32_t>(actionButtons.size()));
}

KRVArcadeButton* ArcadeScreen::addButtonAt(const DynamicButton& record, int32_t slot)
{
    if (slot > LAST_SLOT || slot < 0) return nullptr;
    auto* buttonB = getControl<cocos2d::ui::Widget>("bottom_right/ButtonB");
    auto* buttonA = getControl<cocos2d::ui::Widget>("bottom_right/ButtonA");
    auto* buttonC = getControl<cocos2d::ui::Widget>("bottom_right/ButtonC");
    // All three template buttons are needed, whichever slot is asked for, since their distances
    // give the grid.
    if (buttonA == nullptr || buttonB == nullptr || buttonC == nullptr || buttonB->getParent() == nullptr)
        return nullptr;

    const cocos2d::Vec2 b = buttonB->getPosition();
    const auto dx = static_cast<int32_t>(b.x - buttonA->getPosition().x);
    const auto dy = static_cast<int32_t>(buttonC->getPosition().y - b.y);
    // Slots fill columns of three, starting at ButtonB and going up; the next column lies one dx
    // to the left. With B at (500, 100), A at x 400 and C at y 200, dx and dy are 100, and slot 4
    // is column 1, row 1, at (400, 200).
    const int32_t column = slot / 3;
    const int32_t row = slot % 3;
    const cocos2d::Vec2 position(static_cast<float>(static_cast<int32_t>(b.x - static_cast<float>(column * dx))),
                                 static_cast<float>(static_cast<int32_t>(static_cast<float>(row * dy) + b.y)));

    // The template gives the look and not the place: slot 1 is copied from ButtonA but stands
    // above ButtonB.
    cocos2d::ui::Widget* templ = slot == 0 ? buttonB : (slot == 1 ? buttonA : buttonC);
    KRVArcadeButton* button = KRVArcadeButton::createFromWidget(templ);
    if (button == nullptr) return nullptr;
    // The button's pointer goes into a copy; the caller's record stays as it was and can be used
    // again.
    DynamicButton stored = record;
    stored.button = button;
    lightKey(stored);

    button->setName(stored.id);
    button->setTag(slot);
    button->setActionTag(slot);
    button->setPosition(position);
    // The position was worked out from ButtonB's, so the button must share its parent.
    buttonB->getParent()->addChild(button);
    actionButtons.push_back(stored);

    // One grid cell centred on the button, so the areas of neighbours meet without a gap. With dx
    // and dy at 100, a button at (400, 200) covers x 350 to 450 and y 150 to 250.
    button->hitRect =
        cocos2d::Rect(position.x - static_cast<float>(dx) / 2.0f, position.y - static_cast<float>(dy) / 2.0f,
                      static_cast<float>(dx), static_cast<float>(dy));
    actionButtons.back().applyLook();
    // The record is looked up by its button at each touch. A reference to it would dangle once
    // actionButtons grows and moves its elements.
    button->addTouchEventListener([this](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
        onActionButtonTouched(sender, type);
    });
    button->setVisible(true);
    button->setTouchEnabled(true);
    button->setSwallowTouches(false);
    return button;
}

void ArcadeScreen::lightKey(const DynamicButton& record)
{
    // The lighting service ignores NO_LIGHTING_KEY.
    const auto key = static_cast<uint16_t>(record.lightingKey);
    // The default colour is a marker that chooses the service without a colour argument. If the
    // chosen service is not set, the key is left unlit.
    if (record.lightingColour == DynamicButton::DEFAULT_LIGHTING_COLOUR) {
        if (arcadeServices().highlightKey) arcadeServices().highlightKey(key);
    } else if (arcadeServices().highlightKeyWithColour) {
        arcadeServices().highlightKeyWithColour(key, record.lightingColour);
    }
}

void ArcadeScreen::removeAllButtons()
{
    for (DynamicButton& record : actionButtons) {
        // The records hold plain pointers to these nodes, so they are cleared straight after the
        // nodes are removed.
        if (record.button != nullptr) record.button->removeFromParent();
    }
    actionButtons.clear();
}

void ArcadeScreen::onActionButtonTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type)
{
    for (DynamicButton& record : actionButtons) {
        if (record.button != sender) continue;
        if (record.callback) record.callback(record, static_cast<int32_t>(type));
        // The loop ends with the callback, so one that adds or removes buttons cannot upset the
        // iteration.
        return;
    }
}

// ---------------------------------------------------------------- keys and mouse

void ArcadeScreen::onKey(cocos2d::EventKeyboard* event)
{
    if (event != nullptr) onKey(static_cast<int32_t>(event->getKeyCode()), event->isPressed());
}

// Compares the direction keys' real state with what onKey last took and passes on the differences.
// With D held as the screen opens, the first frame calls onKey(D, true); the next finds both
// states equal and does nothing. A release missed while the screen was covered is made up for in
// the same way.
void ArcadeScreen::takeHeldDirectionKeys()
{
    // Only while the keys reach this screen: under the controls help they wait for it to close.
    if (getCurrent() != this) return;
    for (const int32_t code : kSyncedDirectionKeys) {
        const BaseScene::KeyState state = BaseScene::keyState(code);
        // Nothing is known about this key, so what onKey last took stands.
        if (state == BaseScene::KeyState::Unknown) continue;
        const bool down = state == BaseScene::KeyState::Down;
        const auto taken = directionKeysTaken.find(code);
        const bool takenDown = taken != directionKeysTaken.end() && taken->second;
        if (down != takenDown) onKey(code, down);
    }
}

void ArcadeScreen::onKey(int32_t code, bool pressed)
{
    // Noted before the action buttons are tried. If a direction key bound to a button were not
    // noted, takeHeldDirectionKeys would see it as new in each frame and work the button again and
    // again.
    if (std::find(kSyncedDirectionKeys.begin(), kSyncedDirectionKeys.end(), code) != kSyncedDirectionKeys.end())
        directionKeysTaken[code] = pressed;
    // A key of an action button works that button and nothing else.
    for (DynamicButton& record : actionButtons) {
        if (!record.hasKey(code)) continue;
        if (record.callback)
            record.callback(record, static_cast<int32_t>(pressed ? cocos2d::ui::Widget::TouchEventType::BEGAN
                                                                 : cocos2d::ui::Widget::TouchEventType::ENDED));
        return;
    }

    PlayerControl* control = playerControl();
    const bool aims = aimsWithTheVerticalKeys(control);
    const int32_t state = pressed ? 1 : 0;
    if (isLeftKey(code)) keyLeft = state;
    if (isRightKey(code)) keyRight = state;
    // For a hero with a beam Space is the jump and must not tilt the stick upwards.
    if (isUpKey(code) && !(aims && code == KeySpace)) keyUp = state;
    if (isDownKey(code)) keyDown = state;

    // Opposite keys cancel out: left and right together give 1 - 1 = 0, while right and up give
    // (1, 1).
    if (control != nullptr)
        control->stick = cocos2d::Vec2(static_cast<float>(keyRight - keyLeft), static_cast<float>(keyUp - keyDown));

    // In a maze a direction key pressed is the way taken at the next crossing where it is free,
    // until another is pressed. Letting a key go changes nothing, unless another direction key is
    // still held: that one is the way again (a key let go after the next one was pressed does not
    // take back the turn asked for).
    if (mazeMode && (isLeftKey(code) || isRightKey(code) || isUpKey(code) || isDownKey(code))) {
        // The kinds are those of onDirectionGesture: 0 left, 1 right, 2 up, 3 down; -1 leaves the
        // way unchanged. Press right, then up, and the way is up; letting right go leaves a sum of
        // 1 with keyUp set, so it is up once more. Letting up go as well makes the sum 0, and the
        // hero keeps his way.
        int32_t kind = -1;
        if (pressed)
            kind = isLeftKey(code) ? 0 : isRightKey(code) ? 1 : isUpKey(code) ? 2 : 3;
        else if (keyLeft + keyRight + keyUp + keyDown == 1)
            kind = keyLeft != 0 ? 0 : keyRight != 0 ? 1 : keyUp != 0 ? 2 : 3;
        if (kind >= 0) onDirectionGesture(nullptr, KRVGestureEvent{kind});
        // In a maze the direction keys end here, so they never set the jump bits below.
        return;
    }

    uint32_t bits = 0;
    if (isLeftKey(code)) {
        // A runner's way is held from showGestureLayer on. If the side keys worked here, letting
        // the right one go would release that bit and stop the run.
        if (!runnerMode) bits = buttons::DPAD_LEFT;
    } else if (isRightKey(code)) {
        if (!runnerMode) bits = buttons::DPAD_RIGHT;
    } else if (isUpKey(code)) {
        // A helicopter gets no bits from the up keys; the stick set above carries the climb alone.
        const bool helicopter = control != nullptr && control->getControlledType() == StringHash("Helicopter");
        if (aims)
            bits = code == KeySpace ? buttons::ACTION_2 : buttons::STICK_UP;
        else if (!helicopter)
            bits = kUpBits;
    } else if (isDownKey(code)) {
        if (!runnerMode) bits = buttons::DPAD_DOWN;
    } else if (code == KeyJ) {
        bits = buttons::ACTION_2;
    } else if (code == KeyK) {
        bits = buttons::ACTION_1;
    } else if (code == KeyL) {
        bits = buttons::ACTION_3;
    } else if (code == KeyQ) {
        // The weapon button: a hero with several guns takes the next loaded one.
        bits = buttons::ACTION_4;
    } else if (code == KeyX || code == KeyEscape) {
        // These keys act when they are let go, so holding one down does not open a menu
        // repeatedly.
        if (pressed) return;
        GameMode* mode = currentMode();
        Gameplay* gameplay = Gameplay::getCurrent();
        if (mode == nullptr || gameplay == nullptr) return;
        // In a story world marked play-only X does nothing, while Escape still opens the missions.
        const bool story = mode->getModeId() == GameMode::STORY;
        if (code == KeyX && story && mode->getBoard() != nullptr && mode->getBoard()->getWorldModel().isPlayOnly())
            return;
        if (mode->getModeId() == GameMode::CREATE)
            gameplay->onExitButton();
        else if (story)
            gameplay->openMissions();
        else
            gameplay->openWorldMenu();
        return;
    }
    // No bits means that the key has no meaning here, or none in this mode.
    if (bits == 0 || control == nullptr) return;
    if (pressed)
        control->press(bits);
    else
        control->release(bits);
}

void ArcadeScreen::onMouse(cocos2d::EventMouse* event)
{
    using Type = cocos2d::EventMouse::MouseEventType;
    if (event == nullptr || event->isWidgetHit()) return;
    const Type type = event->getMouseEventType();
    if (type != Type::MOUSE_DOWN && type != Type::MOUSE_UP) return;
    EntityManager* entities = currentEntities();
    if (entities != nullptr && entities->getActiveControllable() != nullptr) return;

    const int button = event->getMouseButton();
    int32_t code = 0;
    // For a runner each mouse button stands for Space, the jump.
    if (runnerMode && button >= 0) {
        code = KeySpace;
    } else if (button == 0) {
        code = KeyK;
    } else if (button == 1) {
        code = KeySpace;
    } else if (button == 2) {
        code = KeyL;
    } else {
        return;
    }
    // Goes through onKey like a real key, so an action button bound to that key works by mouse as
    // well.
    onKey(code, type == Type::MOUSE_DOWN);
    // The number -1 marks the click as used: if the event came back to this method, it would match
    // no button and be turned away.
    event->setMouseButton(-1);
}

// ---------------------------------------------------------------- gestures

void ArcadeScreen::onDirectionGesture(KRVArcadeGesture*, KRVGestureEvent event)
{
    // The kind is the index into the table below, so values outside 0 to 3 must stop here. The
    // sender is not used, which lets onKey pass null for a key in a maze.
    if (event.kind < 0 || event.kind > 3) return;
    PlayerControl* control = playerControl();
    if (control == nullptr) return;
    // The swiped direction stays held until the next swipe.
    control->release(kDirectionPad);
    static const std::array<uint32_t, 4> kSwipes = {buttons::DPAD_LEFT, buttons::DPAD_RIGHT, buttons::DPAD_UP,
                                                    buttons::DPAD_DOWN};
    control->press(kSwipes[static_cast<size_t>(event.kind)]);
}

void ArcadeScreen::onRunnerGesture(KRVArcadeGesture*, KRVGestureEvent event)
{
    PlayerControl* control = playerControl();
    if (control == nullptr) return;
    // Kinds 0 to 4 press the jump and leave it held, 5 lets it go, and 6 does both in one tap.
    // Other kinds do nothing.
    if (event.kind >= 0 && event.kind <= 4)
        control->press(buttons::ACTION_2);
    else if (event.kind == 5)
        control->release(buttons::ACTION_2);
    else if (event.kind == 6)
        control->tap(buttons::ACTION_2);
}

// ---------------------------------------------------------------- services

void ArcadeScreen::releaseAllButtons()
{
    // Clears the held bits directly; the stick keeps its value.
    if (PlayerControl* control = playerControl()) control->held = 0;
}

void ArcadeScreen::broadcastRestoreState()
{
    // Without a game mode or a board there are no entities, and nothing is sent.
    if (EntityManager* entities = currentEntities()) entities->broadcast(EntityEvent(StringHash("EventRestoreState")));
}
