// The score and reward half of the victory popup: the score banked per variant (times the
// difficulty bonus), the bonus karma point, cups or shoes, the level's reward node, karma paid
// as mana, and the reward rows with the mana flying to the banner.

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"
#include "gui/ScreenEvents.h"
#include "gui/quests/VictoryScreen.h"
#include "online/OnlineManager.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "story/StoryCampaign.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Scene.h"

namespace {

constexpr float kVictoryRowScale = 0.67f;
constexpr float kVictoryManaFlight = 0.75f;

// Null when no profile is current, so each caller tests the result. The shared pointer keeps the
// profile alive until the calling step ends.
std::shared_ptr<Profile> scoreProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// Dereferenced without a test: the reward settings must exist before a score step runs.
RewardsSettings& victorySettings()
{
    return *OnlineManager::getInstance()->getRewardsSettings();
}

// A fresh draw of rand() / 32767.
float victoryDraw()
{
    return float(qz::tools::rand()) / 32767.0f;
}

// Accepts a null parent, so lookups can be chained through a layout. If one name on the way is
// missing, the whole chain gives null, and victoryShow() ignores that.
cocos2d::Node* victoryChild(cocos2d::Node* parent, const char* name)
{
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

void victoryShow(cocos2d::Node* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

} // namespace

// ---- score steps ----------------------------------------------------------------------------

void VictoryScreen::applyDailyQuestBaseScore()
{
    std::shared_ptr<Profile> profile = scoreProfile();
    if (profile == nullptr) return;
    const int32_t level = profile->getScore();
    const int32_t base = victorySettings().getBaseScore("daily_quest");
    // The level's score is taken out and put back with the base added: with a level score of 120
    // and a base of 50, 120 is subtracted and 170 is added.
    profile->subtractScore(level);
    profile->addScore(base + level);
}

void VictoryScreen::applyDailyQuestBonus()
{
    std::shared_ptr<Profile> profile = scoreProfile();
    if (profile == nullptr) return;
    // The multiplier is kept as a whole number; the cast would cut 2.5 to 2. The difficulty row
    // shows this same number.
    scoreMultiplier = int32_t(victorySettings().getScoreBonus("daily_quest", difficulty));
    // Both profile calls need the old value, so the member is changed last: with a score of 150
    // and a multiplier of 3, 150 is subtracted, 450 is added and score becomes 450. A second call
    // would multiply again.
    profile->subtractScore(score);
    profile->addScore(scoreMultiplier * score);
    score = scoreMultiplier * score;
    profile->commitScore();
    // The finished mark is set in showRewards(), so this step has to run before it; after the mark
    // no karma point would be drawn for a first win.
    if (!profile->isLevelFinished(facts.level.world)) {
        if (victorySettings().getChance("daily_quest", difficulty) >= victoryDraw()) karmaReward += 1;
    }
}

void VictoryScreen::applyLevelBaseScore()
{
    std::shared_ptr<Profile> profile = scoreProfile();
    if (profile == nullptr) return;
    const int32_t level = profile->getScore();
    int32_t base = victorySettings().getBaseScore("play_only");
    ProfileFlags& flags = profile->getFlags();
    // The tutorial's base applies only while the flag exists and is false. If the flag is missing
    // or true, the normal base stays.
    if (flags.has("FTUE_MAIN_MENU_CREATE_DONE") && !flags.getBool("FTUE_MAIN_MENU_CREATE_DONE", true))
        base = OnlineManager::getInstance()->getFtueRewards()->get("stage 1").score;
    profile->subtractScore(level);
    profile->addScore(base + level);
    // Read back after the base has gone in, so that the bonus step multiplies the level's score
    // and the base together.
    score = profile->getScore();
}

void VictoryScreen::applyLevelBonus()
{
    std::shared_ptr<Profile> profile = scoreProfile();
    if (profile == nullptr) return;
    scoreMultiplier = int32_t(victorySettings().getScoreBonus("play_only", difficulty));
    profile->subtractScore(score);
    profile->addScore(scoreMultiplier * score);
    score = scoreMultiplier * score;
    profile->commitScore();
    // The score is already multiplied and committed here. A world won before still banks it, but
    // gets no karma draw, no cups or shoes and no leaderboard post. The mark is set later by
    // showRewards(), so that must run after this step.
    if (profile->isUserLevelFinished(facts.level.world)) return;
    if (victorySettings().getChance("play_only", difficulty) >= victoryDraw()) karmaReward += 1;
    // A win pays one of the two kinds: shoes in a runner campaign, cups in any other. The
    // leaderboard post comes last, after the score is committed and the delta is added.
    if (facts.level.campaignType == Leaderboard::RUNNER_CAMPAIGN) {
        shoesReward = victorySettings().getShoes("play_only", difficulty);
        profile->addShoesDelta(shoesReward);
    } else {
        cupsReward = victorySettings().getCups("play_only", difficulty);
        profile->addCupsDelta(cupsReward);
    }
    Leaderboard::postLevelScore(facts.level.campaignType);
}

// With score and multiplier both at zero, the reward sequence makes neither a score row nor a
// difficulty row.
void VictoryScreen::applyOwnWorldScore()
{
    if (std::shared_ptr<Profile> profile = scoreProfile()) profile->resetScore();
    score = 0;
    scoreMultiplier = 0;
}

// Takes the whole level score back out of the profile, so nothing is banked. The popup's own score
// members are left as they are.
void VictoryScreen::applyShareScore()
{
    if (std::shared_ptr<Profile> profile = scoreProfile()) profile->subtractScore(profile->getScore());
}

// ---- the reward sequence ----------------------------------------------------------------------

void VictoryScreen::showRewards()
{
    std::shared_ptr<Profile> profile = scoreProfile();
    float chance = 1.0f;
    std::unique_ptr<qz::tools::JSONNode> node;
    const int32_t kind = facts.level.campaignKind;
    const WorldModel& world = facts.level.world;
    StoryCampaign* campaign = facts.campaign;

    if (kind == StoryCampaign::SCRIPT || kind == StoryCampaign::CREATE_PLACEHOLDER) {
        chance = 0.0f;
    } else if (kind == StoryCampaign::DAILY_QUEST) {
        // The mark is read and the reward fetched before the level is marked finished below. In
        // the other order a first win would look like a repeated one and get no reward node.
        const bool finished = profile != nullptr && profile->isLevelFinished(world);
        if (campaign != nullptr && !finished) node = campaign->getLevelReward(0);
        if (campaign != nullptr)
            campaign->markLevelFinished();
        else if (profile != nullptr && !finished)
            profile->setLevelFinished(world);
    } else if (kind == StoryCampaign::SINGLE_WORLD) {
        ProfileFlags* flags = profile != nullptr ? &profile->getFlags() : nullptr;
        // The world tutorial is running while its flag exists and is false; a missing flag does
        // not count as a running tutorial.
        const bool worldTutorial = flags != nullptr && flags->has("FLAG_FTUE_MAIN_MENU_WORLD_DONE") &&
                                   !flags->getBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        const bool wonBefore = profile != nullptr && profile->isUserLevelFinished(world);
        if (worldTutorial && wonBefore) {
            // The tutorial's stage is paid once for a world: a world won again (the tutorial
            // quest played again after its win) pays nothing.
            chance = 0.0f;
        } else if (worldTutorial) {
            if (campaign != nullptr)
                campaign->markUserLevelFinished();
            else if (profile != nullptr)
                profile->setUserLevelFinished(world);
            const TutorialRewards::Stage stage = OnlineManager::getInstance()->getFtueRewards()->get("stage 2");
            // These amounts are assigned, not added, so they replace a karma point drawn in the
            // bonus step. They also bypass the node, and with it the draw below.
            manaReward = stage.mana;
            karmaReward = stage.karma;
        } else if (wonBefore || facts.owned) {
            chance = 0.0f;
        } else {
            if (campaign != nullptr)
                campaign->markUserLevelFinished();
            else if (profile != nullptr)
                profile->setUserLevelFinished(world);
            // The settings' mana is wrapped in a node with the same "type" and "amount" keys that
            // are read below, so this reward goes through the same payout as a campaign's.
            node.reset(qz::tools::JSONNode::newObject());
            node->addNodeToObject("type", qz::tools::JSONNode::newString("mana"));
            node->addNodeToObject(
                "amount", qz::tools::JSONNode::newNumber(double(victorySettings().getMana("play_only", difficulty))));
        }
    } else if (kind == StoryCampaign::STORY || kind == StoryCampaign::STORY_PLAY_ONLY) {
        const int32_t progress = profile != nullptr ? profile->getCampaignProgress(facts.level.campaignName) : 0;
        const int32_t index = facts.level.levelIndex;
        // Only progress beyond the stored level pays. With progress 4, winning level 5 stores 5
        // and fetches its reward; winning it again compares 5 with 5 and pays nothing. Without a
        // profile, progress counts as 0.
        if (progress < index) {
            if (profile != nullptr) profile->setCampaignProgress(facts.level.campaignName, index);
            if (campaign != nullptr) node = campaign->getLevelReward(index);
        }
    }
    // The null test comes first, so no random number is drawn without a reward. The branches that
    // set chance to 0 also leave the node null.
    if (node != nullptr && chance > victoryDraw()) {
        const qz::tools::JSONNode* type = node->contains_node_at_key("type") ? node->get("type") : nullptr;
        const qz::tools::JSONNode* amount = node->contains_node_at_key("amount") ? node->get("amount") : nullptr;
        // A missing amount counts as 0 and a fraction is cut, so 12.9 pays 12. A type other than
        // mana or karma pays nothing.
        const int32_t value = amount != nullptr ? int32_t(amount->as_double()) : 0;
        const std::string typeName = type != nullptr ? type->as_string() : std::string();
        if (typeName == "mana")
            manaReward += value;
        else if (typeName == "karma")
            karmaReward += value;
    }
    node.reset();

    // The rows: score, difficulty, then the mana counted before the karma is paid as mana,
    // and one more once the first-run tutorial is over.
    int rows = 0;
    if (score != 0) rows = scoreMultiplier != 0 ? 2 : 1;
    if (manaReward != 0) ++rows;
    // Karma is paid at the store's rate: at 50 mana per karma, 2 karma add 100 mana. The karma is
    // then zeroed, so getKarmaReward() gives 0 from here on. With score 300, multiplier 2, no
    // mana, 1 karma and the tutorial finished, three rows are counted, and the third shows the
    // converted mana.
    if (karmaReward != 0) {
        manaReward += int32_t(std::floor(float(Store::getInstance()->getManaPerKarma()) * float(karmaReward)));
        karmaReward = 0;
    }
    if (profile != nullptr && profile->getFlags().getBool("FLAG_FTUE_FINISHED", false)) ++rows;
    buildRows(rows);
}

// Makes and places the rows first, then fills them in a fixed order: score, difficulty, mana. The
// mana is credited here too, whether or not a row could be made for it.
void VictoryScreen::buildRows(int count)
{
    rowCount = 0;
    filledRows = 0;
    cocos2d::Node* container = getControl(REWARD_CONTAINER);
    std::vector<cocos2d::Node*> rows;
    if (container != nullptr) {
        float x = 0.0f;
        float y = 0.0f;
        float step = 0.0f;
        for (int i = 0; i < count; ++i) {
            cocos2d::Node* row = addCocosNode(container, REWARD_ROW, REWARD_ROW);
            if (row == nullptr) {
                qz::tools::log("[VictoryScreen] no reward row layout %s", REWARD_ROW);
                break;
            }
            row->setName("Row" + std::to_string(i));
            // Scaled before the bounding box is read, so the spacing below is based on the size
            // shown.
            row->setScale(kVictoryRowScale);
            const cocos2d::Rect box = row->getBoundingBox();
            if (i == 0) {
                const cocos2d::Size area = container->getContentSize();
                // The first row sets the spacing for the rest, 5% wider than a row. For an area
                // 600 wide and three rows of 100, step is 105 and x is 300 - 157.5 = 142.5, so the
                // rows stand at 142.5, 247.5 and 352.5.
                step = 1.05f * box.size.width;
                x = area.width / 2 - step * float(count) / 2;
                y = area.height / 2 - box.size.height / 2;
            }
            row->setPosition(x + float(i) * step, y);
            rows.push_back(row);
        }
    }
    rowCount = int(rows.size());
    Localization& texts = Localization::getInstance();
    size_t index = 0;
    // A step whose row was not made shows nothing, and its reward is granted all the same.
    const auto nextRow = [&]() -> cocos2d::Node* { return index < rows.size() ? rows[index++] : nullptr; };
    if (score != 0) {
        if (cocos2d::Node* row = nextRow()) {
            cocos2d::Node* box = victoryChild(victoryChild(row, "ContainerReward"), "ContainerScore");
            victoryShow(box, true);
            // A negative score is raised to 0 first; cast to unsigned, it would show as a huge
            // number.
            setText(victoryChild(box, "LabelScoreValue"),
                    qz::tools::strings::Formatter("#1").format(uint32_t(std::max(0, score))));
            setText(victoryChild(row, "Label"), texts.get("VictoryScreenV76/ScoreReward"));
            ++filledRows;
        }
        // Tested only inside the score block, as in the count made by showRewards(): without a
        // score there is no difficulty row.
        if (scoreMultiplier != 0) {
            if (cocos2d::Node* row = nextRow()) {
                setText(victoryChild(row, "Label"), texts.get("VictoryScreenV76/DifficultyReward"));
                cocos2d::Node* box = victoryChild(victoryChild(row, "ContainerReward"), "ContainerDifficult");
                victoryShow(box, true);
                // Picks the child of the difficulty box to show. A difficulty outside the four
                // names, the empty string included, shows "NotYet".
                const char* name = difficulty == "easy"      ? "Easy"
                                   : difficulty == "medium"  ? "Medium"
                                   : difficulty == "hard"    ? "Hard"
                                   : difficulty == "special" ? "Special"
                                                             : "NotYet";
                cocos2d::Node* icon = victoryChild(box, name);
                victoryShow(icon, true);
                setText(victoryChild(icon, "Label"), qz::tools::strings::Formatter("x#1").format(scoreMultiplier));
                ++filledRows;
            }
        }
    }
    if (manaReward == 0) return;
    std::shared_ptr<Profile> profile = scoreProfile();
    cocos2d::Node* row = nextRow();
    cocos2d::Node* currency = victoryChild(victoryChild(row, "ContainerReward"), "ContainerCurrency");
    if (row != nullptr) {
        setText(victoryChild(row, "Label"), texts.get("VictoryScreenV76/ManaReward"));
        victoryShow(currency, true);
        victoryShow(victoryChild(currency, "Mana"), true);
        setText(victoryChild(currency, "LabelCurrencyValue"), qz::tools::strings::Formatter("#1").format(manaReward));
        ++filledRows;
    }
    // The counter animation is off while the mana is in flight and is turned on again by arrival.
    // Each way out below must therefore call arrival or hand it to the effect, or the counter
    // would stay without its animation.
    CurrencyEffects::setCounterAnimationEnabled(false);
    // Credited before the flight starts, so the grant does not depend on the effect being made or
    // finishing.
    if (profile != nullptr) profile->addMana(uint32_t(std::max(0, manaReward)));
    // Captures nothing, so it can still run at the end of the flight when this popup is already
    // gone.
    const auto arrival = [] {
        CurrencyEffects::setCounterAnimationEnabled(true);
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CURRENCY_CHANGED);
    };
    cocos2d::Node* target = getControl("top/Node/Shop/ContainerMana/LabelManaCount");
    cocos2d::Scene* scene = getRunningScene();
    if (currency == nullptr || target == nullptr || scene == nullptr || currency->getParent() == nullptr ||
        target->getParent() == nullptr) {
        arrival();
        return;
    }
    // A node's position is relative to its parent, so the parents convert both ends into world
    // space, the one space they share.
    const cocos2d::Vec2 from = currency->getParent()->convertToWorldSpace(currency->getPosition());
    const cocos2d::Vec2 to = target->getParent()->convertToWorldSpace(target->getPosition());
    // The trail hangs on the scene, not on the popup, and its order of 1000 draws it above
    // siblings of a lower order. If no effect could be made, the arrival happens at once.
    if (cocos2d::ParticleSystemQuad* trail =
            CurrencyEffects::createManaTravelEffect(from, to, kVictoryManaFlight, arrival))
        scene->addChild(trail, 1000);
    else
        arrival();
}
