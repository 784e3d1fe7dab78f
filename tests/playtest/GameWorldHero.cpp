#include "GameWorldHero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "CampaignLevels.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "ui/UIText.h"

namespace playtest {

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;

// The first screen's places, in board cells: the hero's left edge where he jumps for the low
// step of the ruins (the springboard under him), and where he takes his run at the stone block.
constexpr float kJumpForTheRuins = 12.0f;
constexpr float kRunForTheBlock = 46.6f;
constexpr float kJumpForTheBlock = 52.6f;
// The surfaces he stands on: the meadow, the low step of the ruins, the stone block.
constexpr float kMeadow = 6.0f;
constexpr float kLowStep = 9.0f;
constexpr float kBlockTop = 16.0f;
// Past the pond: the meadow begins at cell 43; he is seen over it from cell 40.
constexpr float kPastThePond = 40.0f;
// A swing reaches about three and a half cells past the hero's side; closer than four is in reach.
constexpr float kSwordReach = 4.0f;
// Where he waits for the brute, a few steps back from the door.
constexpr float kBackFromTheBrute = 46.0f;
// A short press: it turns the hero (a step of a cell), or swings the sword once.
constexpr int kTap = 4;

// The entity of that id on the board, or null once it is gone.
Entity* onTheBoard(uint32_t id)
{
    EntityManager* entities = boardEntities();
    if (entities == nullptr) return nullptr;
    for (Entity* entity : entities->getLiveEntities())
        if (entity->getUID() == id) return entity;
    return nullptr;
}

std::string hudText(const char* path)
{
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    auto* label = screen != nullptr ? screen->getControl<cocos2d::ui::Text>(path) : nullptr;
    return label != nullptr && label->isVisible() ? label->getString() : std::string();
}

// Whether the door is drawn open (or opening).
bool shownOpen(const Entity* door)
{
    const auto* look = door != nullptr ? dynamic_cast<const Component_Render*>(door->getComponent("Render")) : nullptr;
    return look != nullptr && look->getFrameName().rfind("Closed", 0) != 0;
}

} // namespace

bool GameWorldHero::standsAt(float y) const
{
    // Standing, the feet sink a fifth of a cell into what carries him.
    return std::abs(hero->y - (y - 0.2f)) < 0.25f;
}

bool GameWorldHero::see(const std::function<bool()>& condition, int maxFrames)
{
    const bool seen = session.waitUntil(condition, maxFrames);
    pace.react();
    return seen;
}

void GameWorldHero::hold(Key key, int frames)
{
    pace.press(key);
    session.frames(frames);
    pace.release(key);
}

void GameWorldHero::walkOntoTheRuins()
{
    pace.press(Key::KEY_D);
    ASSERT_TRUE(see([this] { return hero->x >= kJumpForTheRuins; }, 60 * 5)) << "the hero did not walk right";
    hold(Key::KEY_W, 12);
    const bool onTheStep = see([this] { return hero->x > 20.0f && standsAt(kLowStep); }, 120);
    pace.release(Key::KEY_D);
    ASSERT_TRUE(onTheStep) << "the hero did not land on the low step of the ruins: at " << hero->x << ", " << hero->y;
}

void GameWorldHero::climbToTheKey()
{
    session.frames(10);
    hold(Key::KEY_W, 12);
    session.frames(12);
    pace.press(Key::KEY_D);
    ASSERT_TRUE(see([] { return hudText("top_right/LabelConsumableValue0") == "1"; }, 120))
        << "the key was not taken: the hero is at " << hero->x << ", " << hero->y;
}

void GameWorldHero::dropByTheCheckpoint()
{
    // Still walking right: off the bounce block and over the pond.
    const bool over = see([this] { return hero->x > kPastThePond; }, 60 * 5);
    pace.release(Key::KEY_D);
    ASSERT_TRUE(over) << "the hero did not get past the pond: at " << hero->x << ", " << hero->y;
    ASSERT_TRUE(see([this] { return standsAt(kMeadow); }, 60 * 5))
        << "the hero did not come down on the meadow: at " << hero->x << ", " << hero->y;
}

bool GameWorldHero::walkIntoTheDoor()
{
    const Entity* door = firstOf("Door");
    if (door == nullptr) {
        ADD_FAILURE() << "the Game world has no door";
        return false;
    }
    pace.press(Key::KEY_D);
    const bool opened = see([door] { return shownOpen(door); }, 60 * 5);
    pace.release(Key::KEY_D);
    return opened;
}

void GameWorldHero::walkToTheOpenDoor()
{
    walkOntoTheRuins();
    if (::testing::Test::HasFatalFailure()) return;
    climbToTheKey();
    if (::testing::Test::HasFatalFailure()) return;
    dropByTheCheckpoint();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(walkIntoTheDoor()) << "the door did not open: the hero is at " << hero->x << ", " << hero->y;
}

Entity* GameWorldHero::theBruteBehindTheDoor()
{
    Entity* nearest = nullptr;
    for (Entity* brute : allOf("Brute"))
        if (nearest == nullptr || brute->x < nearest->x) nearest = brute;
    return nearest;
}

void GameWorldHero::fightTheBrute(Entity* brute, int swings, const std::function<void()>& eachFrame)
{
    ASSERT_NE(brute, nullptr);
    const uint32_t id = brute->getUID();
    // A few steps back, then turned to face it.
    if (hero->x > kBackFromTheBrute) ASSERT_TRUE(walkLeftUntil([this] { return hero->x < kBackFromTheBrute; }, 120));
    hold(Key::KEY_D, kTap);
    for (int swing = 0; swing < swings; ++swing) {
        Entity* seen = onTheBoard(id);
        if (seen == nullptr) return;
        const bool right = seen->getCenterX() > hero->getCenterX();
        const Key toward = right ? Key::KEY_D : Key::KEY_A;
        const float gap = right ? seen->x - (hero->x + hero->width) : hero->x - (seen->x + seen->width);
        if (gap > kSwordReach || hero->isFacingRight() != right) hold(toward, kTap);
        hold(Key::KEY_K, kTap);
        for (int frame = 0; frame < 20 && onTheBoard(id) != nullptr; ++frame) {
            session.frames(1);
            if (eachFrame) eachFrame();
        }
    }
}

bool GameWorldHero::climbIntoThePortal(const Entity* exit)
{
    if (exit == nullptr) {
        ADD_FAILURE() << "no portal to come out of";
        return false;
    }
    // A run from a few steps back, a jump at the block's foot: up onto the stone block.
    if (hero->x > kJumpForTheBlock - 3.0f) walkLeftUntil([this] { return hero->x < kRunForTheBlock; }, 120);
    pace.press(Key::KEY_D);
    see([this] { return hero->x >= kJumpForTheBlock; }, 120);
    hold(Key::KEY_W, 24);
    const bool onTheBlock = see([this] { return hero->x > 61.0f && standsAt(kBlockTop); }, 120);
    pace.release(Key::KEY_D);
    if (!onTheBlock) {
        ADD_FAILURE() << "the hero did not get onto the stone block: at " << hero->x << ", " << hero->y;
        return false;
    }
    // Up past the ledge's end, then right: onto the ledge and along it into the portal.
    pace.press(Key::KEY_W);
    session.frames(12);
    pace.press(Key::KEY_D);
    session.frames(12);
    pace.release(Key::KEY_W);
    const auto through = [this, exit] {
        return std::abs(hero->getCenterX() - exit->getCenterX()) < 10.0f &&
               std::abs(hero->getCenterY() - exit->getCenterY()) < 10.0f;
    };
    const bool came = see(through, 60 * 4);
    pace.release(Key::KEY_D);
    return came;
}

bool GameWorldHero::walkLeftUntil(const std::function<bool()>& arrived, int maxFrames)
{
    pace.press(Key::KEY_A);
    const bool there = see(arrived, maxFrames);
    pace.release(Key::KEY_A);
    return there;
}

} // namespace playtest
