// The readouts of the arcade screen: the rolling score, the run gauge, the boss bar, the
// consumable counters, the air bubbles and the start delay that holds the game.

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/Audio.h"
#include "gui/ScreenEvents.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/ProfileHost.h"
#include "progress/RewardsSettings.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "renderer/Texture2D.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"

namespace {

constexpr int32_t kBubbles = 8;
constexpr int32_t kConsumableSlots = 4;
const std::string kElements = "GameResources/Graphics/Elements/";

std::shared_ptr<Profile> currentProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

std::string slotPath(int32_t slot)
{
    return "top_right/LabelConsumableValue" + std::to_string(slot);
}

} // namespace

// The order decides who gets a counter: with more than four items to show, the later names go
// without. Each name is also the inventory's hash key, the name of the icon's child node and the
// picture's file name.
const std::array<const char*, 11> ArcadeScreen::CONSUMABLES = {
    "Key",   "PacKey",    "MingJar",      "Seed",       "Ghost",      "KnucklesBullet",
    "Gingy", "AmmoHeavy", "AmmoAntidote", "AmmoRocket", "AmmoShotgun"};

// ---------------------------------------------------------------- set-up

void ArcadeScreen::prepareReadouts()
{
    if (cocos2d::Node* countdown = getControl("top_right/LabelCountdown")) countdown->setVisible(false);
    if (auto* label = getControl<cocos2d::ui::Text>("top_right/LabelScoreValue")) label->setString(scoreText(0));

    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    notifier.addListener(this, screen_events::SCORE_CHANGED);
    notifier.addListener(this, screen_events::INVENTORY_UPDATED);
    // The first delivery sets the score to roll to.
    notifier.postEvent(screen_events::SCORE_CHANGED);

    applyScoreCap();

    for (int32_t i = 0; i < kBubbles; ++i) {
        if (cocos2d::Node* bubble = getControl("top_left/ContainerBubble" + std::to_string(i)))
            bubble->setVisible(false);
    }

    scoreLabel = getControl<cocos2d::ui::Text>("top_right/LabelScoreValue");
    const std::shared_ptr<Profile> profile = currentProfile();
    // Both values start at the profile's score, so the label shows it at once and rollScore has
    // nothing to do until the score changes. Without a profile they start at 0.
    shownScore = targetScore = profile != nullptr ? profile->getScore() : 0;
    scoreStepTimer = SCORE_STEP;
    setScoreLabel(shownScore);
    if (scoreLabel != nullptr) scoreLabel->setVisible(true);
}

void ArcadeScreen::applyScoreCap()
{
    const std::shared_ptr<Profile> profile = currentProfile();
    if (profile == nullptr) return;
    const RewardsSettings& rewards = ProfileHost::get().getRewardsSettings();
    profile->reduceScoreCap(rewards.getScoreCapDefault());

    GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // Without a loaded board there is no difficulty to read, and the default cap set above is the
    // one that stays.
    if (board == nullptr || !board->loaded) return;
    std::string difficulty = board->getWorldModel().getDifficulty();
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    // In story mode the campaign's rating of the current level replaces the world's own. A world
    // marked "default" that the campaign rates otherwise therefore does not get the cap for
    // unrated worlds.
    if (mode->getModeId() == GameMode::STORY && campaign != nullptr && campaign->getCurrentLevel() != nullptr)
        difficulty = campaign->getLevelDifficulty(campaign->getCurrentLevel()->getIndex());
    // Unrated worlds give less.
    if (difficulty == "default") profile->reduceScoreCap(rewards.getScoreCapNotRated());
}

// ---------------------------------------------------------------- events

void ArcadeScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == screen_events::SCORE_CHANGED) {
        const std::shared_ptr<Profile> profile = currentProfile();
        if (profile == nullptr) return;
        targetScore = profile->getScore();
        // The target follows the profile even when the cap is reached; just the bounce is left out
        // then.
        if (profile->isBelowScoreCap()) bounceScore();
    } else if (name == screen_events::INVENTORY_UPDATED) {
        // The event must carry exactly this map type. With other data the counters keep what they
        // showed last.
        if (const auto* counts = data.getIf<std::map<StringHash, int32_t>>()) {
            updateConsumables(*counts);
        } else {
            qz::tools::log("[ArcadeScreen] \"inventory_updated\" without its item counts; ignored");
        }
    }
}

// ---------------------------------------------------------------- score

std::string ArcadeScreen::scoreText(int32_t value)
{
    std::string text = qz::tools::strings::Formatter("#1").format(value);
    // Pads with zeros on the left up to eight characters: "1250" becomes "00001250". Longer text
    // is not cut.
    if (text.size() < 8) text.insert(0, 8 - text.size(), '0');
    return text;
}

void ArcadeScreen::setScoreLabel(int32_t value)
{
    if (scoreLabel != nullptr) scoreLabel->setString(scoreText(value));
}

void ArcadeScreen::bounceScore()
{
    if (scoreLabel == nullptr) return;
    // ScaleBy multiplies the scale it finds, so the old bounce is stopped and the base scale
    // restored first; otherwise quick score changes would add up and the label would grow. From
    // the base it reaches 0.25 * 1.2 = 0.3 in width and 0.3 * 1.1 = 0.33 in height, then returns.
    scoreLabel->stopAllActions();
    scoreLabel->setScale(0.25f, 0.3f);
    scoreLabel->runAction(cocos2d::Sequence::create(cocos2d::ScaleBy::create(0.1f, 1.2f, 1.1f),
                                                    cocos2d::ScaleTo::create(0.1f, 0.25f, 0.3f)));
}

// Moves the shown score one point per SCORE_STEP towards the target, up or down. The timer carries
// its remainder over, so a long frame takes several steps: if the step were 0.1 and the timer
// stood at -0.25, the loop would pass -0.15 and -0.05, stop at 0.05 and have rolled three points.
// The label is written once, after the loop.
void ArcadeScreen::rollScore(float dt)
{
    if (shownScore == targetScore) return;
    scoreStepTimer -= dt;
    if (scoreStepTimer > 0.0f) return;
    while (scoreStepTimer <= 0.0f && shownScore != targetScore) {
        scoreStepTimer += SCORE_STEP;
        shownScore += shownScore < targetScore ? 1 : -1;
    }
    setScoreLabel(shownScore);
}

// ---------------------------------------------------------------- gauge

void ArcadeScreen::showGauge()
{
    if (cocos2d::Node* gauge = getControl("top/GaugeBar")) gauge->setVisible(true);
}

// Clamps the stored value itself as well as the bar, since addToGauge can leave it past either end
// until its animation is over.
void ArcadeScreen::refreshGauge()
{
    gaugeValue = std::clamp(gaugeValue, 0.0f, 100.0f);
    if (auto* bar = getControl<cocos2d::ui::LoadingBar>("top/GaugeBar/ProgressBar")) bar->setPercent(gaugeValue);
}

void ArcadeScreen::addToGauge(float amount)
{
    if (gaugeLocked) return;
    // A full gauge turns gains away and an empty one losses, so neither restarts the bar's
    // animation.
    if (gaugeValue >= 100.0f && amount >= 0.0f) return;
    if (gaugeValue <= 0.0f && amount <= 0.0f) return;
    const float before = gaugeValue;
    gaugeValue += amount;
    // The sound belongs to the crossing: 95 plus 10 gives 105 and plays it, while a further gain
    // is turned away above. It can play again once the value has fallen below 100.
    if (before < 100.0f && gaugeValue >= 100.0f) {
        if (arcadeServices().playSound)
            arcadeServices().playSound(GAUGE_FULL_SOUND);
        else
            audio::playSoundEffect(GAUGE_FULL_SOUND);
    }

    auto* bar = getControl<cocos2d::ui::LoadingBar>("top/GaugeBar/ProgressBar");
    if (bar == nullptr) {
        // With no bar there is no animation to end in refreshGauge, so the clamping is done here.
        refreshGauge();
        return;
    }
    // A change during the animation starts anew from what the bar shows, while gaugeValue already
    // holds the whole sum. The stopped sequence loses its closing refreshGauge, but the new one
    // brings its own.
    bar->stopAllActions();
    bar->runAction(
        cocos2d::Sequence::create(cocos2d::ActionFloat::create(0.25f, bar->getPercent(), gaugeValue,
                                                               [bar](float value) { bar->setPercent(value); }),
                                  cocos2d::CallFunc::create([this] { refreshGauge(); })));
}

void ArcadeScreen::drainGauge(float seconds)
{
    // While locked, addToGauge returns at once, so gains cannot disturb the drain. refreshGauge
    // then clamps the value, and the drain starts from 100 at most.
    gaugeLocked = true;
    refreshGauge();
    auto* bar = getControl<cocos2d::ui::LoadingBar>("top/GaugeBar/ProgressBar");
    // Without a bar no action can run to lift the lock, so the gauge is emptied and unlocked on
    // the spot.
    if (bar == nullptr) {
        gaugeValue = 0.0f;
        gaugeLocked = false;
        return;
    }
    bar->stopAllActions();
    bar->runAction(cocos2d::Sequence::create(cocos2d::ActionFloat::create(seconds, gaugeValue, 0.0f,
                                                                          [this, bar](float value) {
                                                                              // The stored value falls together with the bar, so
                                                                              // gaugeValue tells at each moment how much of the
                                                                              // drain is left.
                                                                              gaugeValue = value;
                                                                              bar->setPercent(value);
                                                                          }),
                                             cocos2d::CallFunc::create([this] { gaugeLocked = false; })));
}

bool ArcadeScreen::getGaugeTargetPoint(cocos2d::Vec2& point)
{
    cocos2d::Node* gauge = getControl("top/GaugeBar");
    cocos2d::Node* bar = getControl("top/GaugeBar/ProgressBar");
    if (gauge == nullptr || bar == nullptr || !gauge->isVisible()) return false;
    cocos2d::Vec2 at = bar->getPosition();
    // The target lies one bar width left of the bar's position: at x 300 with a width of 200 it is
    // x 100, then turned from the parent's space into world space. When the method returns false,
    // point is left unchanged.
    at.x -= bar->getBoundingBox().size.width;
    point = bar->getParent() != nullptr ? bar->getParent()->convertToWorldSpace(at) : at;
    return true;
}

// ---------------------------------------------------------------- boss bar

void ArcadeScreen::showBossHealthBar(const std::string& name)
{
    if (cocos2d::Node* boss = getControl("top/HPBoss")) boss->setVisible(true);
    // The name is part of a localisation key and not the text shown.
    if (auto* label = getControl<cocos2d::ui::Text>("top/HPBoss/ProgressBar/Anchor/LabelHPBoss"))
        label->setString(Localization::getInstance().get("ElementName/" + name));
}

void ArcadeScreen::setBossHealth(float percent)
{
    if (auto* bar = getControl<cocos2d::ui::LoadingBar>("top/HPBoss/ProgressBar")) bar->setPercent(percent);
}

void ArcadeScreen::hideBossHealthBar()
{
    if (cocos2d::Node* boss = getControl("top/HPBoss")) boss->setVisible(false);
}

// ---------------------------------------------------------------- consumables

void ArcadeScreen::updateConsumables(const std::map<StringHash, int32_t>& counts)
{
    // Counts the labels filled so far, so the shown items are packed from the first label without
    // gaps. With Seed at 3 and Gingy at 1, Seed takes label 0, Gingy label 1, and the last loop
    // hides labels 2 and 3.
    int32_t slot = 0;
    for (const char* item : CONSUMABLES) {
        const auto found = counts.find(StringHash(item));
        const bool listed = found != counts.end();
        // The bullets keep their counter while the inventory lists them, even at 0.
        const bool shown = (listed && found->second > 0) || (listed && std::string(item) == "KnucklesBullet");
        if (!shown || slot >= kConsumableSlots) continue;
        auto* label = getControl<cocos2d::ui::Text>(slotPath(slot));
        if (label == nullptr) continue;
        label->setString(std::to_string(found->second));
        if (cocos2d::Node* icon = label->getChildByName("Icon")) {
            // The picture's node bears the item's name, so a label that still stands for the same
            // item keeps its sprite and no new one is made at each inventory update.
            if (icon->getChildByName(item) == nullptr) {
                icon->removeAllChildren();
                cocos2d::Sprite* picture = cocos2d::Sprite::create(kElements + item + ".png");
                if (picture != nullptr) {
                    if (picture->getTexture() != nullptr) picture->getTexture()->setAliasTexParameters();
                    icon->addChild(picture, 1, item);
                }
            }
        }
        ++slot;
    }
    // Also hides labels left over from a fuller inventory.
    for (int32_t i = 0; i < kConsumableSlots; ++i) {
        if (cocos2d::Node* label = getControl(slotPath(i))) label->setVisible(i < slot);
    }
}

// ---------------------------------------------------------------- start delay

void ArcadeScreen::countDownStartDelay(float dt)
{
    // A delay at or below 0 means that none is running. The code after the subtraction is thus
    // reached once per delay, in the frame that uses it up.
    if (startDelay <= 0.0f) return;
    startDelay -= dt;
    if (startDelay > 0.0f) return;
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // The hero is looked up when the delay ends, not when it was set, so the call goes to whoever
    // is steered by then; heroes of another type need no call.
    Entity* hero = board != nullptr ? board->getEntityManager()->getActiveControllable() : nullptr;
    if (hero != nullptr && hero->getType() == StringHash("Pacman") && arcadeServices().mazeStartDelayEnded)
        arcadeServices().mazeStartDelayEnded(hero);
}
