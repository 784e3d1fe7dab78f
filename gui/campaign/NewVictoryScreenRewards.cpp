// The reward half of the victory screen: what the level is worth, what goes into the profile,
// the three reward rows and the rank panel with the daily board around the player.

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"
#include "2d/ParticleSystemQuad.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"

namespace {

const std::string kRewardContainer = "center/MainPanel/NewVictory/ContainerReward";
const std::string kRewardRow = "NewVictoryScreen/ContainerReward";
// Ends with a slash, so callers append a control's name straight to it: kRankPanel + "Offline"
// gives "center/MainPanel/RankPanel/Offline". A second slash in the suffix would change the path.
const std::string kRankPanel = "center/MainPanel/RankPanel/";
constexpr float kRewardRowScale = 0.67f;
constexpr float kManaFlightSeconds = 0.75f;
// The panel's rows are named Rank1 to Rank4, counted from 1, while the entries of the board are
// indexed from 0. onRankEntries adds 1 when it turns an index into a row name.
constexpr int kRankRows = 4;
// Characters of a player's name a ranking row shows.
constexpr size_t kRankNameLength = 14;
const cocos2d::Color4B kOwnRankColour(56, 229, 244, 255);

std::shared_ptr<Profile> rewardsProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// Turns a signed setting into an unsigned amount. A value of -1 becomes 0 here; a plain cast would
// make it 4294967295 cups.
uint32_t rewardsCount(int32_t value)
{
    return value > 0 ? uint32_t(value) : 0u;
}

// A missing parent or child is passed over in silence, so a layout without one of the optional
// nodes still fills the rest of the row.
void rewardsShow(cocos2d::Node* parent, const std::string& name, bool visible)
{
    cocos2d::Node* node = parent != nullptr ? parent->getChildByName(name) : nullptr;
    if (node != nullptr) node->setVisible(visible);
}

// The cup or the shoe of a row.
void rewardsTrophy(cocos2d::Node* parent, bool runner)
{
    // Both nodes are set on every call, so a row that showed a cup before switches cleanly to the
    // shoe and the other way round.
    rewardsShow(parent, "Cup", !runner);
    rewardsShow(parent, "Shoe", runner);
}

std::string plusAmount(uint32_t amount)
{
    return qz::tools::strings::Formatter("+#1").format(amount);
}

} // namespace

// Hands out a reference into the online manager's settings, not a copy. The reward steps read it
// during the call and keep no hold on it afterwards.
RewardsSettings& NewVictoryScreen::rewardsSettings() const
{
    return *OnlineManager::getInstance()->getRewardsSettings();
}

void NewVictoryScreen::fillScreen()
{
    // Has to come first: writeRankScore below prints collectReward and rankReward and picks its
    // label by runnerLevel, and all three are set in here.
    computeRewards();
    if (firstRunTutorial)
        showUserPanelsFirstRun();
    else
        showUserPanels();
    showModePanel();
    writeRankScore();
    OnlineManager::getInstance()->incrementQuestWinCount(context.world.getId());

    audio::playJingle("m_end_victory.ogg");
    // The menu music fades out over one second while the streamed track below fades in over the
    // same second, so the two overlap instead of leaving a gap after the jingle starts.
    audio::fadeOutMusic(1.0f);
    victorySound = audio::createJingle("victory");
    // The jingle may come back null; the screen then goes on without the streamed track. The
    // fade-in is set before play so that it applies from the first sample.
    if (victorySound != nullptr) {
        victorySound->load("GameResources/Music/" + audio::getRandomCreateModeTrack());
        victorySound->setFadeInDuration(1.0f);
        victorySound->play();
    }
}

// Writes one sum for both sources of cups or shoes: a collect reward of 3 and a rank reward of 5
// read "+8". It shows what this win paid, not the player's total.
void NewVictoryScreen::writeRankScore()
{
    show(kRankPanel + "ScoreCups", !runnerLevel);
    show(kRankPanel + "ScoreShoes", runnerLevel);
    setText(getControl(kRankPanel + (runnerLevel ? "ScoreShoes/Label" : "ScoreCups/Label")),
            plusAmount(collectReward + rankReward));
}

// Works out the three things the later steps share, difficulty, levelKey and firstCompletion, and
// then runs the reward steps on them. Those steps write into the profile as they go, so a second
// run for the same win would see the level as already finished wherever the first run recorded it.
void NewVictoryScreen::computeRewards()
{
    difficulty = context.world.getDifficulty();
    levelKey = context.world.getId();
    firstCompletion = false;
    std::shared_ptr<Profile> profile = rewardsProfile();
    if (mode == "daily_quest") {
        // The question is asked before the line below marks the level finished; in the other order
        // no daily quest would ever count as a first win. Without a profile it is not a first win
        // either.
        firstCompletion = profile != nullptr && !profile->isLevelFinished(context.world.getId());
        if (profile != nullptr) profile->setLevelFinished(context.world);
    } else if (mode == "play_only") {
        // A world already recorded as finished, or one the player owns, pays nothing for
        // difficulty, mana or karma, because computeRankReward and computeCurrencyReward stop
        // without a first completion.
        if ((profile != nullptr && profile->isUserLevelFinished(context.world)) ||
            context.world.isOwnedByCurrentUser()) {
            firstCompletion = false;
        } else {
            // A world of the "default" difficulty is never recorded: each win counts as a first.
            if (context.world.getDifficulty() != "default" && profile != nullptr)
                profile->setUserLevelFinished(context.world);
            firstCompletion = true;
        }
    } else {
        // Any mode other than the two above is treated as a campaign level. Its difficulty comes
        // from the campaign, not from the world, so the same world can be worth different amounts
        // in two campaigns.
        firstCompletion = isFirstCampaignCompletion();
        difficulty = context.levelDifficulty.empty() ? "default" : context.levelDifficulty;
        // The key under which the best collect tier is stored. Level 3 of the campaign "Desert"
        // gives "Desert_3", so a world used in two campaigns has a separate best tier in each; the
        // other modes use the world's id.
        levelKey = qz::tools::strings::Formatter("#1_#2").format(context.campaignName, context.levelIndex);
    }
    firstCompletionShown = firstCompletion;
    // Set before computeCollectReward, which pays shoes or cups according to it.
    runnerLevel = context.campaignType == Leaderboard::RUNNER_CAMPAIGN;
    computeCollectReward();
    computeRankReward();
    computeCurrencyReward();
    // Comes after the three steps above, when the cups or shoes of this win are already in the
    // profile.
    Leaderboard::postLevelScore(context.campaignType);
}

// Progress is compared as a zero-based level index. With a progress of 2, level 3 is a first win
// (2 < 3) and level 2 is a replay. Without a profile the progress counts as -1, so even level 0 is
// a first win. The answer holds only while the stored progress has not yet been raised to this
// level.
bool NewVictoryScreen::isFirstCampaignCompletion() const
{
    std::shared_ptr<Profile> profile = rewardsProfile();
    const int32_t progress = profile != nullptr ? profile->getCampaignProgress(context.campaignName) : -1;
    return progress < context.levelIndex;
}

// Pays for the share of collectables picked up, independent of firstCompletion: a replay still
// earns if it reaches a higher tier than the stored one. With 15 collected and 5 left the ratio is
// 0.75 and the tier is looked up for 75 percent.
void NewVictoryScreen::computeCollectReward()
{
    const int32_t collected = std::max(0, context.collected);
    const int32_t left = std::max(0, context.left);
    // Nothing collected and nothing left: no ratio, so no tier.
    collectRatio = collected + left > 0 ? float(collected) / float(collected + left) : 0.0f;
    const int32_t tier = collected + left > 0 ? rewardsSettings().getCollectableTier(collectRatio * 100.0f) : -1;
    collectReward = rewardsCount(rewardsSettings().getCollectTierReward(mode, difficulty, tier));
    std::shared_ptr<Profile> profile = rewardsProfile();
    const int32_t best = profile != nullptr ? profile->getCollects(levelKey) : -1;
    // A tier that is equal to or below the best one pays nothing: best 1 and tier 1 give 0. Best 1
    // and tier 2 pay the whole amount set for tier 2, not the difference. collectRatio is left as
    // it is, so the reward row's bar still shows this run's share beside "+0".
    if (best >= tier || profile == nullptr) {
        collectReward = 0;
        return;
    }
    if (runnerLevel)
        profile->addShoesDelta(int32_t(collectReward));
    else
        profile->addCupsDelta(int32_t(collectReward));
    // Stored after the payment, and it is what stops the next win with the same tier from being
    // paid again.
    profile->setCollects(levelKey, tier, true);
}

void NewVictoryScreen::computeRankReward()
{
    // On a replay rankReward keeps its initial 0, and the difficulty row shows "+0" under the
    // Replay icon.
    if (!firstCompletion) return;
    std::shared_ptr<Profile> profile = rewardsProfile();
    if (context.campaignType == Leaderboard::RUNNER_CAMPAIGN) {
        runnerLevel = true;
        rankReward = rewardsCount(rewardsSettings().getShoes(mode, difficulty));
        if (profile != nullptr) profile->addShoesDelta(int32_t(rankReward));
    } else {
        rankReward = rewardsCount(rewardsSettings().getCups(mode, difficulty));
        if (profile != nullptr) profile->addCupsDelta(int32_t(rankReward));
    }
}

// Works out mana and karma for a first completion without touching the profile. buildRewardRows
// later turns the karma into mana and pays the sum.
void NewVictoryScreen::computeCurrencyReward()
{
    if (!firstCompletion) return;
    const RewardsSettings& settings = rewardsSettings();
    const float chance = settings.getChance(mode, difficulty);
    // A random extra karma on top of the fixed amount. With a chance of 0.25 a draw of 8000 wins
    // (8000 / 32767 is about 0.244) and a draw of 9000 does not (about 0.275).
    if (chance >= float(qz::tools::rand()) / 32767.0f) karmaReward += 1;
    manaReward = rewardsCount(settings.getMana(mode, difficulty));
    // Added, not assigned, so that the extra karma drawn above is kept.
    karmaReward += rewardsCount(settings.getKarma(mode, difficulty));
}

// Creates the rows from left to right, collect tier, difficulty and mana, and pays the mana while
// building its row. It needs the results of computeRewards, and it must run once per win, since
// building the mana row again would add the mana again.
void NewVictoryScreen::buildRewardRows()
{
    cocos2d::Node* container = getControl(kRewardContainer);
    // Karma is paid out as mana. At a rate of 50, 2 karma add 100 mana. Clearing karmaReward
    // afterwards keeps a converted amount from being counted twice, and getKarmaReward reads 0
    // from here on.
    if (karmaReward != 0) {
        const int32_t rate = Store::getInstance()->getManaPerKarma();
        manaReward += uint32_t(std::floor(float(rate) * float(karmaReward)));
        karmaReward = 0;
    }
    // Decided after the conversion, so a level that earned karma but no mana of its own still gets
    // its third row.
    rewardRows = manaReward != 0 ? 3 : 2;
    if (container == nullptr) return;
    Localization& texts = Localization::getInstance();
    float x = 0.0f;
    float y = 0.0f;
    float step = 0.0f;
    for (int i = 0; i < rewardRows; ++i) {
        cocos2d::Node* row = addCocosNode(container, kRewardRow, kRewardRow);
        if (row == nullptr) {
            qz::tools::log("[NewVictoryScreen] no reward row layout %s", kRewardRow.c_str());
            return;
        }
        row->setName("Row" + std::to_string(i));
        // The scale is set before the bounding box is read, because the box includes it; the
        // spacing below is computed from the scaled width.
        row->setScale(kRewardRowScale);
        const cocos2d::Rect box = row->getBoundingBox();
        if (i == 0) {
            const cocos2d::Rect area = container->getBoundingBox();
            // Centres the whole group, measured on the first row. With an area 600 wide and a row
            // 100 wide the step is 105; three rows start at 300 - 157.5 = 142.5 and follow at
            // 247.5 and 352.5. Two rows start at 195.
            step = 1.05f * box.size.width;
            x = area.size.width / 2 - step * 0.5f * float(rewardRows);
            y = area.size.height / 2 - box.size.height / 2;
        }
        row->setPosition(x, y);
        x += step;
        cocos2d::Node* body = row->getChildByName("ContainerReward");
        if (i == 0) {
            setText(row->getChildByName("Label"), texts.get("VictoryScreenV76/CollectibleReward"));
            rewardsShow(body, "ContainerCollectibles", true);
            cocos2d::Node* collectibles = body != nullptr ? body->getChildByName("ContainerCollectibles") : nullptr;
            if (collectibles != nullptr) {
                setText(collectibles->getChildByName("Label"), plusAmount(collectReward));
                rewardsTrophy(collectibles, runnerLevel);
                if (auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(collectibles->getChildByName("ProgressBarFull")))
                    bar->setPercent(collectRatio * 100.0f);
            }
        } else if (i == 1) {
            setText(row->getChildByName("Label"), texts.get("VictoryScreenV76/DifficultyReward"));
            rewardsShow(body, "ContainerDifficult", true);
            cocos2d::Node* difficult = body != nullptr ? body->getChildByName("ContainerDifficult") : nullptr;
            std::string iconName = "Replay";
            // The icon tells a replay from a first win. Difficulties without an icon of their own,
            // "default" among them, show "NotYet".
            if (firstCompletionShown) {
                iconName = difficulty == "easy"      ? "Easy"
                           : difficulty == "medium"  ? "Medium"
                           : difficulty == "hard"    ? "Hard"
                           : difficulty == "special" ? "Special"
                                                     : "NotYet";
            }
            cocos2d::Node* icon = difficult != nullptr ? difficult->getChildByName(iconName) : nullptr;
            if (icon != nullptr) {
                icon->setVisible(true);
                setText(icon->getChildByName("Label"), plusAmount(rankReward));
                rewardsTrophy(icon, runnerLevel);
            }
        } else {
            setText(row->getChildByName("Label"), texts.get("VictoryScreenV76/ManaReward"));
            rewardsShow(body, "ContainerCurrency", true);
            cocos2d::Node* currency = body != nullptr ? body->getChildByName("ContainerCurrency") : nullptr;
            rewardsShow(currency, "Mana", true);
            if (currency != nullptr)
                setText(currency->getChildByName("LabelCurrencyValue"),
                        qz::tools::strings::Formatter("#1").format(manaReward));
            // The counter's animation is held back before the mana goes into the profile, and
            // arrival turns it on again when the particles reach the counter.
            CurrencyEffects::setCounterAnimationEnabled(false);
            if (std::shared_ptr<Profile> profile = rewardsProfile()) profile->addMana(manaReward);
            // Captures nothing, so it does not depend on this screen still being there when the
            // flight ends.
            const auto arrival = [] {
                CurrencyEffects::setCounterAnimationEnabled(true);
                qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CURRENCY_CHANGED);
            };
            cocos2d::Node* target = getControl("top/Node/Shop/ContainerMana/LabelManaCount");
            cocos2d::Scene* scene = getRunningScene();
            // Without a start, a target or a scene there is nothing to fly between. The arrival
            // step then runs at once, so the counter's animation does not stay switched off.
            if (currency == nullptr || target == nullptr || scene == nullptr || currency->getParent() == nullptr ||
                target->getParent() == nullptr) {
                arrival();
                continue;
            }
            // A node's position is given in its parent's coordinates, so the parent does the
            // conversion. Both ends are needed in world space because the trail hangs on the
            // scene, not on the row.
            const cocos2d::Vec2 from = currency->getParent()->convertToWorldSpace(currency->getPosition());
            const cocos2d::Vec2 to = target->getParent()->convertToWorldSpace(target->getPosition());
            if (cocos2d::ParticleSystemQuad* trail =
                    CurrencyEffects::createManaTravelEffect(from, to, kManaFlightSeconds, arrival))
                scene->addChild(trail, 1000);
        }
    }
}

// ---- the rank panel ------------------------------------------------------------------------------

void NewVictoryScreen::refreshRankPanel()
{
    show(kRankPanel + "Offline", false);
    show(kRankPanel + "Online", false);
    // Copied into a local so that the button's callback holds the value itself and needs no access
    // to the screen when it is tapped.
    const bool runner = runnerLevel;
    addTouchCallbackByName(
        kRankPanel + "Online/RankButton",
        [runner] {
            if (BaseScene* scene = BaseScene::getCurrent())
                screens::open(*scene, "LeaderboardScreen",
                              qz::tools::Any(int32_t(runner ? Leaderboard::SHOES : Leaderboard::CUPS)));
        },
        audio::getButtonSound());
    // Without the service the board cannot come: the panel says so.
    OnlineManager* online = OnlineManager::getInstance();
    show(kRankPanel + (online->isAccountCreated() && online->isLoggedIn() ? "Online" : "Offline"), true);
    // Connected without an account the board comes, but the player's own rank needs one.
    setText(getControl(kRankPanel + "Offline/LabelOffline"),
            Localization::getInstance().get(online->isLoggedIn()
                                                ? "NewVictoryScreen/NoAccountRanking"
                                                : "NewVictoryScreen/center.MainPanel.RankPanel.Offline.LabelOffline"));
    // An earlier request is cancelled before it is replaced, so a late answer to it does not fill
    // the rows again.
    if (rankRequest) rankRequest->cancel();
    rankRequest = qz::api::Api::call<qz::api::requests::leaderboard::GetEntriesAroundMe>(
        Leaderboard::getDailyName(runner ? Leaderboard::SHOES : Leaderboard::CUPS), 2,
        scope().guard([this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            onRankEntries(request, response);
        }));
    scope().track(rankRequest);
}

// Fills the rows from the answer. A failed one returns before any row is touched, and the panel
// stays as refreshRankPanel left it.
void NewVictoryScreen::onRankEntries(const std::shared_ptr<qz::api::Request>& request,
                                     const qz::api::Response& response)
{
    auto* board = dynamic_cast<qz::api::requests::leaderboard::GetEntriesAroundMe*>(request.get());
    if (board == nullptr || response.status != 200 || board->errorCode != 0) return;
    const bool account = OnlineManager::getInstance()->isAccountCreated();
    const std::string panel = kRankPanel + (account ? "Online" : "Offline");
    // All four rows are hidden first, because an answer with two entries fills just Rank1 and
    // Rank2 and the others would keep their old content.
    for (int i = 1; i <= kRankRows; ++i) show(panel + "/Rank" + std::to_string(i), false);
    const auto& entries = *board->getEntries();
    const std::string ownId = OnlineManager::getInstance()->getUserId();
    Localization& texts = Localization::getInstance();
    // Without an account the lowest row is the panel's notice.
    const size_t rows = size_t(account ? kRankRows : kRankRows - 1);
    // Stops at whichever ends first, the entries or the rows. A null entry leaves its own row
    // hidden; the ones after it do not move up.
    for (size_t i = 0; i < entries.size() && i < rows; ++i) {
        const auto& entry = entries[i];
        if (entry == nullptr) continue;
        const std::string row = panel + "/Rank" + std::to_string(i + 1);
        show(row, true);
        // Ranks arrive counted from zero, so rank 0 is shown as "1-" and the name. The name is cut
        // by UTF-8 characters, not bytes, so a letter of several bytes is not split.
        std::string text = qz::tools::strings::Formatter("#1-#2").format(
            entry->rank + 1, qz::tools::strings::utf8Prefix(entry->playerName, kRankNameLength));
        auto* user = dynamic_cast<cocos2d::ui::Text*>(getControl(row + "/User"));
        auto* score = dynamic_cast<cocos2d::ui::Text*>(getControl(row + "/Score"));
        if (account) {
            const bool own = entry->playerId == ownId;
            // The colour is written for other players as well, so a row that was the player's own
            // in an earlier answer goes back to white.
            const cocos2d::Color4B colour = own ? kOwnRankColour : cocos2d::Color4B::WHITE;
            if (user != nullptr) user->setTextColor(colour);
            if (score != nullptr) score->setTextColor(colour);
            if (own)
                text = qz::tools::strings::Formatter("#1-#2").format(entry->rank + 1, texts.get("Leaderboard/You"));
        }
        setText(user, text);
        // Clamped before the cast: a score of -1 would otherwise be shown as 4294967295.
        setText(score, qz::tools::strings::formatNumber(uint32_t(std::max(0, entry->score))));
        cocos2d::Node* rowNode = getControl(row);
        rewardsTrophy(rowNode, runnerLevel);
    }
}
