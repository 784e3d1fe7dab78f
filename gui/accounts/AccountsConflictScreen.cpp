/*
 * Shows two accounts side by side and passes the player's choice to the login controller. The
 * popup listens to the profile manager for its whole life: setup() asks for both profiles and
 * pictures, and the answers fill side A or B by comparing user ids, in whatever order they arrive.
 * Keeping A means using the existing account, keeping B means staying with the current one.
 */
#include "gui/accounts/AccountsConflictScreen.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "gui/InterfaceSounds.h"
#include "online/LoginController.h"
#include "online/UserProfile.h"

namespace {

const std::string kConflictLayout = "AccountsConflictScreen";

// Gives both sides one pattern: "center/MainPanel/LabelUser#1" with side "B" becomes
// "center/MainPanel/LabelUserB". Only the first mark is replaced, and a pattern without one comes
// back unchanged.
std::string accountConflictPath(const char* pattern, const std::string& side)
{
    std::string path = pattern;
    const size_t mark = path.find("#1");
    if (mark != std::string::npos) path.replace(mark, 2, side);
    return path;
}

} // namespace

AccountsConflictScreen* AccountsConflictScreen::create(const std::string& userIdA, const std::string& userIdB)
{
    return createPopup<AccountsConflictScreen>(userIdA, userIdB);
}

// The parameters hide the fields of the same name. In the constructor's body userIdA would mean
// the moved-from parameter, so read the ids only in other methods. Listening starts here, before
// setup() sends its requests, so no answer can come too early.
AccountsConflictScreen::AccountsConflictScreen(std::string userIdA, std::string userIdB)
    : userIdA(std::move(userIdA)), userIdB(std::move(userIdB))
{
    SocialProfileManager::getInstance().addListener(this);
}

// The manager was given a plain pointer to this popup; without the removal it would go on calling
// a destroyed object.
AccountsConflictScreen::~AccountsConflictScreen()
{
    SocialProfileManager::getInstance().removeListener(this);
}

const std::string& AccountsConflictScreen::layoutName()
{
    return kConflictLayout;
}

void AccountsConflictScreen::setup()
{
    dimOpacity = 0.75f;
    // Each choice closes the popup first; the controller acts afterwards.
    addTouchCallbackByName(
        "center/MainPanel/ButtonKeepA",
        [this] {
            close();
            LoginController::getInstance()->useExistingAccount();
        },
        audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonKeepB",
        [this] {
            close();
            LoginController::getInstance()->keepCurrentAccount();
        },
        audio::getButtonSound());
    // Hidden because closing would leave the conflict undecided.
    if (cocos2d::Node* closeButton = getControl("center/MainPanel/ButtonClose")) closeButton->setVisible(false);
    SocialProfileManager& profiles = SocialProfileManager::getInstance();
    profiles.requestProfile(userIdA);
    profiles.requestAvatar(userIdA);
    profiles.requestProfile(userIdB);
    profiles.requestAvatar(userIdB);
}

void AccountsConflictScreen::onProfileReceived(const std::string& userId, bool ok, const std::string& /*error*/,
                                               const qz::api::requests::social::ProfileBase* profile)
{
    // A failed answer leaves its side as the layout drew it. The two tests are independent, so
    // equal ids fill both sides.
    if (!ok || profile == nullptr) return;
    if (userId == userIdA) fillAccount("A", *profile);
    if (userId == userIdB) fillAccount("B", *profile);
}

void AccountsConflictScreen::fillAccount(const std::string& side, const qz::api::requests::social::ProfileBase& profile)
{
    const std::string stats = accountConflictPath("center/MainPanel/ContainerStats#1/Info", side);
    // The follower and world counters exist only in UserProfile; with another kind of profile they
    // show 0. The "Saved" figure is the "cups" score, also 0 without an entry: 12 followed and no
    // cups gives "12" and "0".
    const auto* user = dynamic_cast<const UserProfile*>(&profile);
    const auto cups = profile.scores.find("cups");
    const std::pair<const char*, int64_t> values[] = {
        {"/LabelFriendsValue", user != nullptr ? user->following : 0},
        {"/LabelFansValue", user != nullptr ? user->followers : 0},
        {"/LabelSharedValue", user != nullptr ? user->worldsShared : 0},
        {"/LabelSavedValue", cups != profile.scores.end() ? cups->second : 0},
    };
    for (const auto& [label, value] : values) setText(getControl(stats + label), std::to_string(value));
    for (const char* hidden :
         {"/LabelScoreValue", "/LabelScore", "/LabelBadgesValue", "/LabelBadges", "/LabelLoginValue", "/LabelLogin"}) {
        if (cocos2d::Node* node = getControl(stats + hidden)) node->setVisible(false);
    }
    setText(getControl(accountConflictPath("center/MainPanel/LabelUser#1", side)), profile.nickname);
    cocos2d::Node* icon = getControl(accountConflictPath("center/MainPanel/ContainerUser#1/Icon", side));
    if (icon == nullptr) return;
    // Emptied first, so a repeated answer replaces the picture instead of stacking a second one on
    // it.
    icon->removeAllChildren();
    const char* frame = profile.isAnonymous ? "zGuiAtlas/IconUserAnonimo.png" : "zGuiAtlas/IconUserOmbrix.png";
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    // The shared interface sheet, when no screen has loaded it yet.
    if (frames->getSpriteFrameByName(frame) == nullptr)
        frames->addSpriteFramesWithFile("GameResources/GUI/GuiAtlas.json");
    cocos2d::Sprite* picture = cocos2d::Sprite::createWithSpriteFrameName(frame);
    if (picture != nullptr) icon->addChild(picture);
}

// The ok flag is not consulted: what counts is whether a sprite came.
void AccountsConflictScreen::onAvatarReceived(const std::string& userId, bool /*ok*/, cocos2d::Sprite* sprite)
{
    if (userId == userIdA) setAccountPicture("A", sprite);
    if (userId == userIdB) setAccountPicture("B", sprite);
}

void AccountsConflictScreen::setAccountPicture(const std::string& side, cocos2d::Sprite* sprite)
{
    cocos2d::Node* icon = getControl(accountConflictPath("center/MainPanel/ContainerUser#1/Icon", side));
    // Without a sprite the icon already shown stays, since this returns before the old one is
    // removed.
    if (icon == nullptr || sprite == nullptr) return;
    icon->removeAllChildren();
    // A sprite already shown on the other side moves here only once both ids are equal.
    if (sprite->getParent() != nullptr) sprite->removeFromParent();
    icon->addChild(sprite);
}
