/*
 * Fills a popup with one world's details and answers its buttons. setup() reads shownWorld(), a
 * virtual that returns a static WorldModel, so the opener must store the world there before
 * create() runs. Name, avatar, rating and update results arrive later through listener callbacks,
 * which write into the same controls and, for ratings and updates, into that static. The quest
 * variant reuses the helpers but leaves its texts, counts and reward to refreshStats(), run from
 * onShown(). Controls are looked up by path and tested for null, so a layout may lack some of
 * them.
 */
#include "gui/online/WorldDetailScreen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/EditorServices.h"
#include "gui/online/GalleryEvents.h"
#include "gui/online/GalleryPopups.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/Reward.h"
#include "store/Store.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

const char* const kDetailTagSheet = "GameResources/GUI/WorldTags/WorldTags.json";
const char* const kDetailDefaultThumbnail = "GameResources/Graphics/MenuWorlds/DefaultThumbnail.png";
const char* const kDetailAvatar = "center/MainPanel/ButtonUser/ContainerAvatar/Icon";
const char* const kDetailBadges[] = {"NotYet", "Easy", "Medium", "Hard", "Special", "Gift"};

// Maps a stored difficulty to the name of a badge node, for example "special2" to "Gift". A
// difficulty outside the table gives an empty string, not the "NotYet" badge, which belongs to
// "default".
std::string detailBadgeOf(const std::string& difficulty)
{
    static const std::map<std::string, std::string> kByDifficulty = {{"default", "NotYet"},  {"easy", "Easy"},
                                                                     {"medium", "Medium"},   {"hard", "Hard"},
                                                                     {"special", "Special"}, {"special2", "Gift"}};
    const auto found = kByDifficulty.find(difficulty);
    return found != kByDifficulty.end() ? found->second : std::string();
}

// A decimal as a default text stream prints it: 4.0 gives "4", 3.5 gives "3.5".
std::string detailDecimal(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// Two separate statics: the quest class hides the base member of the same name, and each class
// returns its own one from shownWorld(). Base code must therefore go through shownWorld(); naming
// selectedWorld there would show the gallery's world in the quest popup.
WorldModel WorldDetailScreen::selectedWorld;
WorldModel WorldDetailQuestScreen::selectedWorld;
const std::string WorldDetailScreen::LAYOUT_NAME = "DetailWorldScreen";

WorldDetailScreen* WorldDetailScreen::create()
{
    return createPopup<WorldDetailScreen>();
}

// The base gets the path of the curators' bar. Registering as a profile listener here, before
// setup() sends its requests, means an answer cannot come before there is a listener for it.
WorldDetailScreen::WorldDetailScreen() : WorldEditorialBar("center/WorldSetting")
{
    SocialProfileManager::getInstance().addListener(this);
}

// Undoes both registrations: the one from the constructor and the USER_RATED_CONTENT one from
// setup(). Without this the two notifiers would keep a pointer to a destroyed popup.
WorldDetailScreen::~WorldDetailScreen()
{
    SocialProfileManager::getInstance().removeListener(this);
    notifier().removeListenerFromAllEvents(this);
}

// Rounds the mean to one decimal before it is turned into text: 4.26 becomes 42.6, then 43, then
// "4.3", while 3.96 becomes 4 and prints as "4" without a decimal.
std::string WorldDetailScreen::rateText(const WorldModel& world)
{
    const double rounded = std::round(double(world.rating) * 10.0) / 10.0;
    return Localization::getInstance().formatCounted("DetailWorldScreen/WorldRate", world.ratingCount,
                                                     detailDecimal(rounded), world.ratingCount);
}

std::string WorldDetailScreen::playedText(const WorldModel& world)
{
    return Localization::getInstance().formatCounted("DetailWorldScreen/WorldPlayCount", world.questPlayCount,
                                                     world.questPlayCount);
}

std::string WorldDetailScreen::victoriesText(const WorldModel& world)
{
    return Localization::getInstance().formatCounted("DetailWorldScreen/WorldWinCount", world.questWinCount,
                                                     world.questWinCount);
}

// Shared by both setup() methods. The Play callback calls the virtual onPlay(), so each class gets
// its own version.
void WorldDetailScreen::bindButtons()
{
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonPlay", [this] { onPlay(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonUser", [this] { onUser(); }, audio::getButtonSound());
    // The player's own world has no Rate (the service refuses it); its rating bar says why.
    const bool rateable = OnlineManager::takesRatingOf(shownWorld());
    // The button is hidden and, below, gets no callback at all when the world cannot be rated. The
    // rating bar stays pressable in both cases and picks between the popup and the explanation,
    // using the rateable value copied at binding time.
    if (Node* rate = getControl("center/MainPanel/ButtonRate")) rate->setVisible(rateable);
    if (rateable)
        addTouchCallbackByName(
            "center/MainPanel/ButtonRate", [] { openRatePopup(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ContainerWorld/ButtonRate",
        [rateable] {
            if (rateable)
                openRatePopup();
            else
                AlertOk::tell("Generic/NotAvailable", OWN_WORLD_NOT_RATED);
        },
        audio::getButtonSound());
    if (Node* favourite = getControl("center/MainPanel/ButtonFav")) favourite->setVisible(false);
}

void WorldDetailScreen::showTexts()
{
    const WorldModel& world = shownWorld();
    setText(getControl("center/MainPanel/ButtonUser/LabelUser"), world.getAuthorName());
    setText(getControl("center/MainPanel/ContainerDescription/LabelName"), world.getTitle());
    setText(getControl("center/MainPanel/ContainerDescription/LabelDescription"), world.getDescription());
}

void WorldDetailScreen::showStats()
{
    const WorldModel& world = shownWorld();
    // Turns zero to five stars into a percentage: 3.5 gives 70. The clamp keeps a rating outside
    // that range, such as 6, from asking for more than a full bar.
    if (auto* bar = getControl<ui::LoadingBar>("center/MainPanel/ContainerWorld/ButtonRate/RateState"))
        bar->setPercent(std::clamp(world.rating, 0.0f, 5.0f) * 100.0f / 5.0f);
    setText(getControl("center/MainPanel/ContainerStats/LabelRanked"), rateText(world));
    setText(getControl("center/MainPanel/ContainerStats/LabelPlayed"), playedText(world));
    setText(getControl("center/MainPanel/ContainerStats/LabelVictories"), victoriesText(world));
}

void WorldDetailScreen::showTagIcons()
{
    // A slot that the layout lacks stays null here and is skipped when icons are placed. Old icons
    // are removed first, so running this again does not stack them.
    Node* slots[3] = {};
    for (int i = 0; i < 3; ++i) {
        slots[i] = getControl("center/MainPanel/ContainerWorld/Tags/IconTag" + std::to_string(i));
        if (slots[i] != nullptr) slots[i]->removeAllChildren();
    }
    // Right to left: the first tag with an icon in slot 2, the next in 1, then 0; a longer
    // list keeps its first three icons.
    int slot = 2;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& tag : shownWorld().getTags()) {
        if (slot < 0) break;
        const std::string icon = WorldTag::getIconPath(WorldTag::fromName(tag));
        if (icon.empty()) continue;
        // The tag sheet is loaded the first time one of its frames is missing from the cache;
        // later tags and popups then find their frames without reading the file again.
        if (frames->getSpriteFrameByName(icon) == nullptr) frames->addSpriteFramesWithFile(kDetailTagSheet);
        Sprite* sprite =
            frames->getSpriteFrameByName(icon) != nullptr ? Sprite::createWithSpriteFrameName(icon) : nullptr;
        if (sprite != nullptr && slots[slot] != nullptr) slots[slot]->addChild(sprite);
        // The slot counts as used once the tag has an icon path. Tags without one were skipped
        // above and leave their place to the next tag.
        --slot;
    }
}

void WorldDetailScreen::showPreview()
{
    const std::string thumbnail = shownWorld().getThumbnailPath();
    Node* preview = getControl("center/MainPanel/ContainerWorld/PreviewWorld");
    // Leaves before the old children are removed, so a world without a thumbnail path keeps
    // whatever the layout shows in the preview.
    if (thumbnail.empty() || preview == nullptr) return;
    preview->removeAllChildren();
    // A thumbnail that is named but not yet in storage is replaced by the default picture, so the
    // preview does not depend on a download having finished.
    const std::string file = fs::existsInStorage(thumbnail) ? fs::getStoragePath(thumbnail) : kDetailDefaultThumbnail;
    Sprite* sprite = Sprite::create(file);
    if (sprite == nullptr) return;
    // Nearest-pixel sampling keeps small pixel pictures sharp when they are enlarged. The setting
    // belongs to the texture, so other sprites that share it are drawn the same way.
    if (Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    const Size frame = preview->getContentSize();
    const Size size = sprite->getContentSize();
    // The smaller of the two ratios fits the whole picture in the frame with its proportions kept:
    // a 100 by 100 picture in a 200 by 100 frame gets min(2, 1) = 1. The size tests avoid a
    // division by zero.
    if (frame.width > 0.0f && size.width > 0.0f && size.height > 0.0f)
        sprite->setScale(std::min(frame.width / size.width, frame.height / size.height));
    sprite->setPosition(frame.width / 2.0f, frame.height / 2.0f);
    preview->addChild(sprite);
}

// Puts an hourglass where the avatar goes. onAvatarReceived() clears the same node, so the picture
// takes the hourglass's place.
void WorldDetailScreen::showAvatarLoading()
{
    Node* icon = getControl(kDetailAvatar);
    if (icon == nullptr) return;
    icon->removeAllChildren();
    if (Node* waiting = createLoopingAnimation("zAnimations/AniSmallHourglass")) icon->addChild(waiting);
}

// Loads the mark layout into a slot and reveals one named child of it, such as "Hot" or
// "Finished". Emptying the slot first lets refreshStats() run more than once without piling up
// marks.
void WorldDetailScreen::showMark(const std::string& slot, const std::string& child)
{
    Node* host = getControl("center/MainPanel/Marks/" + slot);
    if (host == nullptr) return;
    host->removeAllChildren();
    Node* mark = addCocosNode(host, "DetailWorldScreen/Mark", "DetailWorldScreen/Mark");
    if (mark == nullptr) return;
    if (Node* shown = mark->getChildByName(child)) shown->setVisible(true);
}

// Shows at most one badge, because all of them are hidden before one is chosen. With always false,
// a world that is not play-only gets none; the quest popup passes true to skip that test.
void WorldDetailScreen::showDifficulty(bool always)
{
    Node* badges = getControl("center/MainPanel/ContainerWorld/Difficult");
    if (badges == nullptr) return;
    for (const char* badge : kDetailBadges)
        if (Node* node = badges->getChildByName(badge)) node->setVisible(false);
    const WorldModel& world = shownWorld();
    if (!always && !world.isPlayOnly()) return;
    if (Node* node = badges->getChildByName(detailBadgeOf(world.getDifficulty()))) node->setVisible(true);
}

// A finished world gets its mark and loses the reward panel. Otherwise the reward is one mana sum:
// with 50 mana and karma that converts to 20 mana, the label reads 70. Without an online manager
// the sum is 0.
void WorldDetailScreen::showReward()
{
    const WorldModel& world = shownWorld();
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (profile != nullptr && profile->isUserLevelFinished(world)) {
        showMark("Slot1", "Finished");
        if (Node* rewards = getControl("center/MainPanel/ContainerRewards")) rewards->setVisible(false);
        return;
    }
    OnlineManager* online = OnlineManager::getInstance();
    const std::string difficulty = world.getDifficulty();
    const int32_t karma = online != nullptr ? online->getPlayOnlyKarma(difficulty) : 0;
    int64_t amount = online != nullptr ? online->getPlayOnlyMana(difficulty) : 0;
    // The test also protects the cast below: a negative karma turned into an unsigned number would
    // become a huge one. The karma icon is hidden because the karma is now counted in the mana
    // amount.
    if (karma > 0) {
        if (Store* store = Store::getInstance()) amount += store->convertKarmaToMana(uint32_t(karma));
        if (Node* icon = getControl("center/MainPanel/ContainerRewards/IconKarma")) icon->setVisible(false);
    }
    if (Node* icon = getControl("center/MainPanel/ContainerRewards/IconMana")) icon->setVisible(true);
    setText(getControl("center/MainPanel/ContainerRewards/LabelRewardAmount"), std::to_string(amount));
}

// Runs the helpers in an order where later steps may overwrite earlier ones: the reward label
// starts at "0" and showReward() then fills it or hides its panel.
void WorldDetailScreen::setup()
{
    dimOpacity = 0.75f;
    const WorldModel& world = shownWorld();
    // The analytics hook is optional, so it is tested before it is called.
    if (editorAnalytics().logWorld) editorAnalytics().logWorld(world.getTitle(), world.getId());
    bindButtons();
    setText(getControl("center/MainPanel/ContainerRewards/LabelRewardAmount"), "0");
    if (Node* icon = getControl("center/MainPanel/ContainerRewards/IconMana")) icon->setVisible(true);
    showStats();
    showTexts();
    showTagIcons();
    showPreview();
    for (const char* name : {"IconPix", "IconAnon", "IconGC"})
        if (Node* node = getControl(std::string("center/MainPanel/ButtonUser/ContainerAvatar/") + name))
            node->setVisible(false);
    SocialProfileManager::getInstance().requestProfile(world.getAccountId());
    // The hourglass goes in before the avatar is requested. In the other order, an answer
    // delivered during the request would be wiped by the hourglass.
    showAvatarLoading();
    SocialProfileManager::getInstance().requestAvatar(world.getAccountId());
    if (world.featured) showMark("Slot0", "Hot");
    showReward();
    showDifficulty(false);
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (Node* bar = getControl("center/WorldSetting")) bar->setVisible(profile != nullptr && profile->isEditor());
    setWorld(world);
    notifier().addListener(this, gallery_events::USER_RATED_CONTENT);
}

// Sends the player's star choice to the service. A payload of another type gives a null pointer
// and is ignored, as is the event when there is no online manager.
void WorldDetailScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name != gallery_events::USER_RATED_CONTENT) return;
    const int32_t* rating = data.getIf<int32_t>();
    OnlineManager* online = OnlineManager::getInstance();
    if (rating == nullptr || online == nullptr) return;
    // No stars chosen is no rating: the service accepts one to five.
    if (*rating < 1 || *rating > 5) return;
    // Copied out of the event payload, because the answer can come after the event is over. The
    // callback also captures this, so it is wrapped by the popup's scope.
    const int32_t given = *rating;
    online->rateWorld(shownWorld(), given, scope().guard([this, given](bool ok) { onRated(given, ok); }));
}

void WorldDetailScreen::onRated(int32_t rating, bool ok)
{
    const Localization& texts = Localization::getInstance();
    if (ok) {
        // The service keeps one rating per player: the shown mean takes this one in.
        WorldModel& world = shownWorld();
        // A negative count is treated as 0, so the divisor below is at least 1. With a mean of 4.0
        // over 3 ratings, a new 5 gives (12 + 5) / 4 = 4.25 over 4; with a count of 0, the new
        // rating itself becomes the mean.
        const float count = float(std::max<int32_t>(0, world.ratingCount));
        world.rating = (world.rating * count + float(rating)) / (count + 1.0f);
        world.ratingCount = int32_t(count) + 1;
        showStats();
    }
    BaseScene* scene = BaseScene::getCurrent();
    AlertOk* notice = scene != nullptr ? AlertOk::create() : nullptr;
    if (notice == nullptr) return;
    notice->setTitle(texts.get(ok ? "DetailWorldScreen/RatedTitle" : "DetailWorldScreen/RateFailedTitle"));
    notice->setInfo(texts.get(ok ? "DetailWorldScreen/RatedInfo" : "DetailWorldScreen/RateFailedInfo"));
    scene->getPopupStack().push(notice);
}

// Replaces the author name from the world record with the nickname from the profile. Answers about
// other accounts are dropped by comparing ids, with the world's id passed through sanitizeUserId()
// first so both have the same form.
void WorldDetailScreen::onProfileReceived(const std::string& userId, bool ok, const std::string&,
                                          const qz::api::requests::social::ProfileBase* profile)
{
    if (!ok || profile == nullptr) return;
    if (userId != SocialProfileManager::sanitizeUserId(shownWorld().getAccountId())) return;
    setText(getControl("center/MainPanel/ButtonUser/LabelUser"), profile->nickname);
    // The quest popup depends on this call: its setup() asks for the profile but not for the
    // avatar.
    SocialProfileManager::getInstance().requestAvatar(userId);
}

// A null sprite still clears the hourglass, leaving the avatar place empty, so a failed request
// does not look like one still running.
void WorldDetailScreen::onAvatarReceived(const std::string& userId, bool, Sprite* sprite)
{
    if (userId != SocialProfileManager::sanitizeUserId(shownWorld().getAccountId())) return;
    Node* icon = getControl(kDetailAvatar);
    if (icon == nullptr) return;
    icon->removeAllChildren();
    if (sprite != nullptr) icon->addChild(sprite);
}

// Ends a save started from the curators' bar. On success the saved world replaces the shown one;
// on failure the bar is given the unchanged shown world again. The saving popup is closed first,
// so the notice is pushed after it is gone.
void WorldDetailScreen::onUpdateFinished(bool success)
{
    closeSavingPopup();
    const Localization& texts = Localization::getInstance();
    BaseScene* scene = BaseScene::getCurrent();
    AlertOk* notice = scene != nullptr ? AlertOk::create() : nullptr;
    if (success) {
        shownWorld() = getUpdatedWorld();
        setWorld(shownWorld());
        if (notice != nullptr) {
            notice->setTitle(texts.get("DetailWorldScreen/UpdatedTitle"));
            notice->setInfo(texts.get("DetailWorldScreen/UpdatedInfo"));
        }
    } else {
        setWorld(shownWorld());
        if (notice != nullptr) {
            notice->setTitle(texts.get("DetailWorldScreen/UpdateFailedTitle"));
            notice->setInfo(texts.get("DetailWorldScreen/UpdateFailedInfo"));
        }
    }
    if (notice != nullptr) scene->getPopupStack().push(notice);
}

void WorldDetailScreen::hideUserButton()
{
    if (Node* button = getControl("center/MainPanel/ButtonUser")) button->setVisible(false);
}

// Posts the world for a gallery to load, then counts the play. The play count is sent by id, so a
// world without one adds only to its downloads.
void WorldDetailScreen::onPlay()
{
    notifier().postEvent(gallery_events::LOAD_AND_PLAY_WORLD, qz::tools::Any(shownWorld()));
    // A start from the detail is a play of the world: its "Played" counts it.
    if (OnlineManager* online = OnlineManager::getInstance()) {
        online->incrementDownloads(shownWorld());
        if (!shownWorld().getId().empty()) online->incrementQuestPlayCount(shownWorld().getId());
    }
}

void WorldDetailScreen::onUser()
{
    // A copy, taken before close(), so the code below needs nothing from the closing popup. The
    // profile screen is then opened on the scene, with the author passed under the keys "id" and
    // "name".
    const WorldModel world = shownWorld();
    close();
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    const std::map<std::string, std::string> author = {{"id", world.getAccountId()}, {"name", world.getAuthorName()}};
    if (editorAnalytics().logProfileView)
        editorAnalytics().logProfileView(world.getAuthorName(), world.getAccountId(), "World Infos");
    screens::open(*scene, "ProfileScreen", qz::tools::Any(author));
}

// Static because it uses nothing of the popup. The chosen stars do not come back as a result here;
// onEvent() takes them from USER_RATED_CONTENT. A player whose profile counts no ratings is also
// asked to create an account, after the rating popup is pushed.
void WorldDetailScreen::openRatePopup()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (RateScreen* rate = RateScreen::create()) scene->getPopupStack().push(rate);
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (profile != nullptr && profile->getRatedCount() == 0) {
        if (OnlineManager* online = OnlineManager::getInstance()) online->promptAccountCreation();
    }
}

// ---- the daily quest's detail ----------------------------------------------------------------

WorldDetailQuestScreen* WorldDetailQuestScreen::create()
{
    return createPopup<WorldDetailQuestScreen>();
}

// Binds and fills what does not change while the popup is entering. Names, counts, marks and
// reward are missing here on purpose: refreshStats() writes them from onShown().
void WorldDetailQuestScreen::setup()
{
    dimOpacity = 0.75f;
    const WorldModel& world = shownWorld();
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (Node* bar = getControl("center/WorldSetting")) bar->setVisible(profile != nullptr && profile->isEditor());
    bindButtons();
    if (auto* bar = getControl<ui::LoadingBar>("center/MainPanel/ContainerWorld/ButtonRate/RateState"))
        bar->setPercent(std::clamp(world.rating, 0.0f, 5.0f) * 100.0f / 5.0f);
    showPreview();
    for (const char* name : {"IconPix", "IconAnon", "IconGC"})
        if (Node* node = getControl(std::string("center/MainPanel/ButtonUser/ContainerAvatar/") + name))
            node->setVisible(false);
    SocialProfileManager::getInstance().requestProfile(world.getAccountId());
    showAvatarLoading();
    showDifficulty(true);
    setWorld(world);
    notifier().addListener(this, gallery_events::USER_RATED_CONTENT);
}

// Can be called again, since it overwrites texts and showMark() empties its slot first. A finished
// quest gets the mark and a reward of "0" and returns early, so its play buttons keep their state;
// an open one shows Play, hides the next-play button and gets its mana reward.
void WorldDetailQuestScreen::refreshStats()
{
    const WorldModel& world = shownWorld();
    showTexts();
    setText(getControl("center/MainPanel/ContainerStats/LabelRanked"), rateText(world));
    setText(getControl("center/MainPanel/ContainerStats/LabelPlayed"), playedText(world));
    setText(getControl("center/MainPanel/ContainerStats/LabelVictories"), victoriesText(world));
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (profile != nullptr && profile->isLevelFinished(world)) {
        showMark("Slot1", "Finished");
        setText(getControl("center/MainPanel/ContainerRewards/LabelRewardAmount"), "0");
        if (Node* icon = getControl("center/MainPanel/ContainerRewards/IconMana")) icon->setVisible(true);
        return;
    }
    if (Node* play = getControl("center/MainPanel/ButtonPlay")) play->setVisible(true);
    if (Node* next = getControl("center/MainPanel/ButtonNextPlay")) next->setVisible(false);
    OnlineManager* online = OnlineManager::getInstance();
    const uint32_t amount = online != nullptr ? online->getDailyQuestRewardInMana(world.getDifficulty()) : 0;
    setText(getControl("center/MainPanel/ContainerRewards/LabelRewardAmount"), std::to_string(amount));
    if (Node* icon = getControl("center/MainPanel/ContainerRewards/IconMana")) icon->setVisible(true);
}

void WorldDetailQuestScreen::onPlay()
{
    WorldDetailScreen::onPlay();
}
