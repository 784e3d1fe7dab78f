/*
 * Asks the online service for one board's entries and turns the answer into a scrollable list of
 * players. Choosing a tab cancels the pending request and starts a new one; its answer rebuilds
 * the list and, for a board that expires, sets the end time that update() counts down to. Names
 * and avatars arrive later through the SocialProfileManager callbacks, which find their row by the
 * sanitized player id. The rows map only points at nodes held by the scroll view, so the list and
 * the map have to be emptied together.
 */
#include "gui/social/LeaderboardScreen.h"

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialTiles.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "online/api/requests/ProfileBase.h"
#include "progress/Leaderboard.h"
#include "render/KRVASpectRatio.h"
#include "2d/Sprite.h"
#include "ui/UILayout.h"
#include "ui/UIWidget.h"

using cocos2d::Node;
namespace board_requests = qz::api::requests::leaderboard;

namespace {

const char* const kLeaderRow = "LeaderboardsScreen/ButtonLeader";

} // namespace

LeaderboardScreen* LeaderboardScreen::create(int32_t leaderboard)
{
    return createPopup<LeaderboardScreen>(leaderboard);
}

// A board number that is neither CUPS nor SHOES becomes FANS, so the rest of the class can rely on
// one of the three values.
LeaderboardScreen::LeaderboardScreen(int32_t board)
    : leaderboard(board == Leaderboard::CUPS || board == Leaderboard::SHOES ? board : Leaderboard::FANS)
{
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().addListener(this);
    scheduleUpdate();
}

LeaderboardScreen::~LeaderboardScreen()
{
    // The map holds plain pointers to row nodes and owns none of them; clearing it frees no node.
    rows.clear();
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
    unscheduleUpdate();
}

// The name is static because the method returns a reference, which has to outlive the call.
const std::string& LeaderboardScreen::layoutName()
{
    static const std::string name = "LeaderboardsScreen";
    return name;
}

// The rank counts from 0, so rank 0 is shown as 1 and a negative rank means unranked. A negative
// score is raised to 0 first: cast to unsigned, -1 would turn into 4294967295.
std::string LeaderboardScreen::ownLine(int32_t rank, int32_t score)
{
    const Localization& texts = Localization::getInstance();
    if (rank < 0) return texts.get("LeaderboardsScreen/NoRank");
    return texts.format("LeaderboardsScreen/Rank", rank + 1,
                        qz::tools::strings::formatNumber(static_cast<uint32_t>(std::max(0, score))));
}

// Singular and plural have separate texts for hours and minutes, while seconds use one text for
// every count. Parts that are zero are left out: 7260 seconds give "Timer/Hours" with 2 and
// "Timer/Minute" with 1, and no seconds. Zero seconds would give an empty string, but
// refreshCountdown() hides the timer before that.
std::string LeaderboardScreen::countdownText(int64_t secondsLeft)
{
    const auto parts = qz::tools::strings::splitDuration(0, static_cast<std::time_t>(secondsLeft));
    const Localization& texts = Localization::getInstance();
    std::string text;
    if (parts.hours == 1) text += texts.format("Timer/Hour", 1);
    if (parts.hours > 1) text += texts.format("Timer/Hours", parts.hours);
    if (parts.minutes == 1) text += texts.format("Timer/Minute", 1);
    if (parts.minutes > 1) text += texts.format("Timer/Minutes", parts.minutes);
    if (parts.seconds > 0) text += texts.format("Timer/Seconds", parts.seconds);
    return text;
}

// Leaves one kind of mark visible, the one of the current board. Both the top bar and the list
// rows go through here; they differ in the container prefix, while the three icon names are the
// same for both.
void LeaderboardScreen::showBoardMarks(Node* parent, const char* containerPrefix)
{
    if (parent == nullptr) return;
    const std::string prefix = containerPrefix;
    social::showNode(parent->getChildByName(prefix + "Cup"), leaderboard == Leaderboard::CUPS);
    social::showNode(parent->getChildByName(prefix + "Shoe"), leaderboard == Leaderboard::SHOES);
    social::showNode(parent->getChildByName(prefix + "Fans"), leaderboard == Leaderboard::FANS);
    social::showNode(parent->getChildByName("IconTrophy"), leaderboard == Leaderboard::CUPS);
    social::showNode(parent->getChildByName("IconShoe"), leaderboard == Leaderboard::SHOES);
    social::showNode(parent->getChildByName("IconFans"), leaderboard == Leaderboard::FANS);
}

void LeaderboardScreen::setup()
{
    dimOpacity = 0.8f;
    dragCancel = true;
    dragThreshold = 32.0f;
    if (Node* top = getControl("top"))
        addCocosNode(top, "TopBars/TopBarNotification" + std::to_string(KRVASpectRatio().calculateRatio()),
                     "TopBarNotification");
    refreshCurrencyLabels();
    // Until a board answers, the player is shown as unranked.
    setText(getControl("top/LabelScore"), ownLine(-1, 0));
    showBoardMarks(getControl("top"), "ContainerScore");
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "top/Node/Shop",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent())
                screens::open(*scene, "ShopScreen", qz::tools::Any(int32_t(2)));
        },
        audio::getButtonSound());
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    addTouchCallbackByName(
        "top/Node/Level",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
        },
        audio::getButtonSound());
    social::showNode(getControl("top/ButtonThisWeek"), false);
    // A board without a daily version loses the daily button and opens on the all-time tab
    // instead, so the daily name is not requested for it.
    const bool daily = Leaderboard::hasDailyBoard(leaderboard);
    if (!daily) social::showNode(getControl("top/ButtonLastMonth"), false);
    addTouchCallbackByName(
        "top/ButtonLastMonth", [this] { onTabSelected(Daily); }, audio::getButtonSound());
    addTouchCallbackByName(
        "top/ButtonAllTime", [this] { onTabSelected(AllTime); }, audio::getButtonSound());
    notifier().addListener(this, "currency_balance_changed");
    request.reset();
    // Comes last because it already loads a board and changes controls that the lines above have
    // prepared.
    selectTab(daily ? Daily : AllTime);
}

// Cancels the answer still on its way, since nobody is left to look at it.
void LeaderboardScreen::onClosed()
{
    if (request) request->cancel();
    request.reset();
}

void LeaderboardScreen::onTabSelected(Tab tab)
{
    // Pressing the open tab again does not reload it. The tabChosen flag is needed because
    // currentTab starts as Daily, which would otherwise look like a choice already made.
    if (tabChosen && tab == currentTab) return;
    // selectTab() only switches a mark on, so all the marks are switched off here first.
    for (const char* path :
         {"top/ButtonThisWeek/Selected", "top/ButtonLastMonth/Selected", "top/ButtonAllTime/Selected"})
        social::showNode(getControl(path), false);
    selectTab(tab);
}

void LeaderboardScreen::selectTab(Tab tab)
{
    if (tab == Daily) {
        // The countdown stays hidden until the answer tells whether this board has an end; the old
        // end time could belong to another board.
        social::showNode(getControl("top/ButtonLastMonth/ContainerCount"), false);
        social::showNode(getControl("top/ButtonLastMonth/Selected"), true);
        loadBoard(Leaderboard::getDailyName(leaderboard), kDailyRows);
    } else {
        social::showNode(getControl("top/ButtonAllTime/Selected"), true);
        loadBoard(Leaderboard::getName(leaderboard), kAllTimeRows);
    }
    currentTab = tab;
    tabChosen = true;
}

void LeaderboardScreen::loadBoard(const std::string& name, int32_t count)
{
    // At most one board request is kept. Without the cancel, a slow answer for the previous tab
    // could replace the list of the new one.
    if (request) request->cancel();
    request.reset();
    if (OnlineManager::getInstance()->isLoggedIn()) {
        request = qz::api::Api::call<board_requests::GetEntries>(
            name, 0, count,
            scope().guard([this](const qz::api::RequestPtr& done, const qz::api::Response&) { onEntries(done); }));
        scope().track(request);
        return;
    }
    // Without a login there is nothing to ask for: the old entries go and the connection note
    // takes their place. With a login the old list stays until the new answer comes.
    if (auto* list = getControl<cocos2d::ui::ScrollView>("center/MainPanel/ContainerLeaders/ScrollView"))
        list->removeAllChildren();
    rows.clear();
    social::showNode(getControl("center/MainPanel/ContainerLeaders/WrongConection"), true);
    social::showNode(getControl("center/MainPanel/ContainerLeaders/LostConecction"), false);
}

// Rebuilds the whole list from the answer. The old rows are removed before the answer is examined,
// so an answer of another type leaves an empty list.
void LeaderboardScreen::onEntries(const qz::api::RequestPtr& done)
{
    social::showNode(getControl("center/MainPanel/ContainerLeaders/WrongConection"), false);
    social::showNode(getControl("center/MainPanel/ContainerLeaders/LostConecction"), false);
    // The handle is dropped only if it belongs to this answer; a newer request keeps its handle
    // and can still be cancelled.
    if (done == request) request.reset();
    auto* answer = dynamic_cast<board_requests::GetEntriesBase*>(done.get());
    auto* list = getControl<cocos2d::ui::ScrollView>("center/MainPanel/ContainerLeaders/ScrollView");
    if (list != nullptr) list->removeAllChildren();
    rows.clear();
    if (answer == nullptr) return;

    // The value is first the milliseconds left, then the end in seconds. With a server time of
    // 1000000 and 90000 ms left, the end is 1000090. A value of 0 or less means that the board has
    // no countdown.
    endTime = answer->expire;
    if (endTime > 0.0) {
        social::showNode(getControl("top/ButtonLastMonth/ContainerCount"), true);
        // The board answers with the time left; the countdown keeps its end in server time.
        endTime = static_cast<double>(OnlineManager::getInstance()->getServerTime()) + endTime / 1000.0;
        // Fills the timer at once instead of leaving its old text until the next one-second tick.
        refreshCountdown();
    } else {
        social::showNode(getControl("top/ButtonLastMonth/ContainerCount"), false);
    }
    setText(getControl("top/LabelScore"), ownLine(answer->myRank, answer->myScore));

    const auto& entries = *answer->getEntries();
    // The player's own line is already up to date here, so an empty board still shows it.
    if (list == nullptr || entries.empty()) return;
    const std::vector<Node*> items = fillScrollView(list, kLeaderRow, kLeaderRow, 0.0f, 0.0f, 8.0f, 8.0f, 1,
                                                    static_cast<int>(entries.size()), 0, false);
    // Stops at the shorter of the two lists. A null entry is skipped, yet the index moves on, so
    // the following entries stay with their own rows.
    for (size_t i = 0; i < items.size() && i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry == nullptr) continue;
        Node* item = items[i];
        // Later callbacks look rows up by this form of the id, so the map key and both requests
        // use it too.
        const std::string id = SocialProfileManager::sanitizeUserId(entry->playerId);
        if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(item->getChildByName("ButtonLeader"))) {
            // Lets the touch go on to the scroll view, so the list can also be dragged by its
            // rows.
            button->setSwallowTouches(false);
            // Copied because the press can come long after the answer and its entries are gone.
            const std::string name = entry->playerName;
            addTouchCallback(
                button, [this, id, name] { openProfile(id, name); }, audio::getButtonSound());
        }
        social::setLabel(item->getChildByName("LabelUserName"), SocialProfileManager::getShortName(entry->playerName));
        social::setLabel(item->getChildByName("LabelXpValue"),
                         qz::tools::strings::formatNumber(static_cast<uint32_t>(std::max(0, entry->score))));
        social::setLabel(item->getChildByName("LabelRankPosition"),
                         qz::tools::strings::Formatter("#1.").format(entry->rank + 1));
        showBoardMarks(item, "ContainerValue");
        social::showAvatarLoading(layouttree::getControl(item, "ContainerUser/Icon"));
        // Stored before the profile and avatar are requested, so even an immediate callback finds
        // the row. If an id occurs twice, the later row takes the key and receives the updates.
        rows[id] = Row{item, true};
        if (SocialProfileManager::exists()) {
            SocialProfileManager::getInstance().requestProfile(id);
            SocialProfileManager::getInstance().requestAvatar(id);
        }
    }
}

void LeaderboardScreen::update(float dt)
{
    BasePopup::update(dt);
    if (currentTab != Daily) return;
    tick += dt;
    if (tick >= 1.0f) {
        // Subtracting instead of setting to zero keeps the remainder: 1.02 becomes 0.02, so the
        // ticks do not drift.
        tick -= 1.0f;
        refreshCountdown();
    }
}

// Works out the time left from the server clock on every call rather than counting ticks, so a
// long frame or a stay on the other tab causes no error. Once the end is reached the timer is
// hidden.
void LeaderboardScreen::refreshCountdown()
{
    if (endTime <= 0.0) return;
    const int64_t left = static_cast<int64_t>(endTime) - OnlineManager::getInstance()->getServerTime();
    if (left <= 0) {
        social::showNode(getControl("top/ButtonLastMonth/ContainerCount"), false);
        return;
    }
    setText(getControl("top/ButtonLastMonth/ContainerCount/Timer"), countdownText(left));
}

void LeaderboardScreen::openProfile(const std::string& playerId, const std::string& name)
{
    // Both keys are overwritten on each call, so nothing of the previously opened player remains.
    profileArgs["id"] = playerId;
    profileArgs["name"] = name;
    if (BaseScene* scene = BaseScene::getCurrent()) {
        if (ProfileScreen* profile = ProfileScreen::create(profileArgs)) scene->getPopupStack().push(profile);
    }
}

void LeaderboardScreen::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == "currency_balance_changed") refreshCurrencyLabels();
}

void LeaderboardScreen::onProfileReceived(const std::string& userId, bool ok, const std::string&,
                                          const qz::api::requests::social::ProfileBase* profile)
{
    // The manager also reports users who are not on this board, and a row may have gone since its
    // request; both are ignored. A failed profile leaves the name from the board entry in place.
    const auto found = rows.find(userId);
    if (!ok || profile == nullptr || found == rows.end()) return;
    found->second.anonymous = profile->isAnonymous;
    social::setLabel(found->second.row->getChildByName("LabelUserName"),
                     SocialProfileManager::getShortName(profile->nickname));
}

void LeaderboardScreen::onAvatarReceived(const std::string& userId, bool, cocos2d::Sprite* sprite)
{
    // The row may belong to a board that has since been replaced, so it is looked up again by id.
    const auto found = rows.find(userId);
    if (found == rows.end()) return;
    social::setAvatarIcon(layouttree::getControl(found->second.row, "ContainerUser/Icon"), sprite);
}
