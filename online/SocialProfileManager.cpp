/*
 * Keeps players' avatars as PNG files in storage, one per account id, and turns them into sprites
 * for its listeners. An avatar request asks for the public profile, then fetchAvatar uses the
 * stored file or queues a download whose end comes back as a global event. The player's own
 * picture has a second source: when the service has none, the Steam avatar is saved under the same
 * path and queued for upload. Everything that names a file goes through sanitizeUserId and
 * avatarPath, so readers and writers agree on it.
 */
#include "online/SocialProfileManager.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/OnlineManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/api/requests/SocialRequests.h"
#include "online/tasks/AvatarTasks.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using qz::api::requests::social::ProfileBase;
using qz::api::requests::social::ProfilePtr;

namespace {

// A plain pointer instead of a function static, so that exists can look without creating the
// manager.
SocialProfileManager* socialProfiles = nullptr;

constexpr const char* kAnonymousIcon = "zGuiAtlas/IconUserAnonimo.png";
constexpr const char* kPlayerIcon = "zGuiAtlas/IconUserOmbrix.png";
constexpr const char* kRoleBadge = "IconStarNews.png";

// Null for an empty path, a file not in storage or a picture that does not load; callers then fall
// back on an icon.
cocos2d::Texture2D* avatarTexture(const std::string& path)
{
    if (path.empty() || !fs::existsInStorage(path)) return nullptr;
    const std::string full = fs::getStoragePath(path);
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    // A new picture of the same player replaces the cached one.
    cache->removeTextureForKey(full);
    cocos2d::Texture2D* texture = cache->addImage(full);
    // The picture is drawn scaled, so it gets smooth filtering.
    if (texture != nullptr) texture->setAntiAliasTexParameters();
    return texture;
}

// The picture scaled to fit the icon.
float fitScale(const cocos2d::Sprite* icon, const cocos2d::Sprite* picture)
{
    const cocos2d::Size iconSize = icon->getContentSize();
    const cocos2d::Size size = picture->getContentSize();
    // Avoids a division by zero for a picture without a size.
    if (size.width <= 0 || size.height <= 0) return 1.0f;
    // The smaller ratio keeps the whole picture inside the icon with its proportions: 128 x 256 in
    // a 64 x 64 icon gives min(0.5, 0.25) = 0.25.
    return std::min(iconSize.width / size.width, iconSize.height / size.height);
}

void addRoleBadge(cocos2d::Sprite* target, float scale, float x)
{
    cocos2d::Sprite* badge = cocos2d::Sprite::createWithSpriteFrameName(kRoleBadge);
    if (badge == nullptr) return;
    badge->setScale(scale);
    // Anchored at its own bottom right corner, so with x at the target's width the badge sits
    // inside the lower right corner.
    badge->setAnchorPoint(cocos2d::Vec2(1.0f, 0.0f));
    badge->setPosition(cocos2d::Vec2(x, 0.0f));
    target->addChild(badge);
}

} // namespace

// Null until requestProfile receives the player's own profile; onPictureDownloaded needs it to
// build the new sprite.
std::shared_ptr<ProfileBase> SocialProfileManager::ownProfile;

SocialProfileManager& SocialProfileManager::getInstance()
{
    // Lives as long as the program.
    if (socialProfiles == nullptr) socialProfiles = new SocialProfileManager();
    return *socialProfiles;
}

bool SocialProfileManager::exists()
{
    return socialProfiles != nullptr;
}

// Registers with both the platform wrapper and the global notifier. Both keep a pointer to this
// object, so the destructor has to leave both.
SocialProfileManager::SocialProfileManager()
{
    qz::sdk::SocialGaming::getInstance()->addListener(this);
    qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
    for (const char* name :
         {DownloadAvatarTask::FINISHED_EVENT, CloudSaveAvatarTask::FINISHED_EVENT, "account_created_or_logged"}) {
        events.addListener(this, name);
    }
}

SocialProfileManager::~SocialProfileManager()
{
    qz::sdk::SocialGaming::getInstance()->removeListener(this);
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

void SocialProfileManager::addListener(EventListener* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void SocialProfileManager::removeListener(EventListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Works on a copy, so listeners may be added or removed during the round. The lookup compares
// pointers without touching the object, so a listener that unregisters before it is deleted is not
// called again; one added during the round waits for the next.
template <class Call>
void SocialProfileManager::tellListeners(Call call)
{
    const std::vector<EventListener*> copy = listeners;
    for (EventListener* listener : copy) {
        // One removed by an earlier listener of this round hears nothing more.
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) call(listener);
    }
}

// Replaces each pair of underscores, read from the left, with one hyphen: "a__b" becomes "a-b" and
// "a___b" becomes "a-_b". The result has no pair left, so applying it again changes nothing, and
// callers may pass an id that has been through it already.
std::string SocialProfileManager::sanitizeUserId(const std::string& userId)
{
    std::string out;
    out.reserve(userId.size());
    for (size_t i = 0; i < userId.size(); ++i) {
        if (userId[i] == '_' && i + 1 < userId.size() && userId[i + 1] == '_') {
            out += '-';
            ++i;
        } else {
            out += userId[i];
        }
    }
    return out;
}

// Names under 12 characters stay whole. Longer ones are cut to the first word if that is under 12,
// otherwise to a prefix: "Captain Lighthouse" gives "Captain", "Worldbuilder42" gives
// "Worldbuilder".
std::string SocialProfileManager::getShortName(const std::string& name)
{
    // Counted in characters: a name in another script than Latin takes two to four bytes a letter.
    namespace strings = qz::tools::strings;
    if (strings::utf8Length(name) < 12) return name;
    const size_t blank = name.find(' ');
    if (blank != std::string::npos && strings::utf8Length(name.substr(0, blank)) < 12) return name.substr(0, blank);
    return strings::utf8Prefix(name, 12);
}

// The id becomes part of a file name, so one that isSafeId refuses yields an empty path, which
// callers must check before use. A configured folder that is empty or refused is replaced by
// "Social".
std::string SocialProfileManager::avatarPath(const std::string& userId)
{
    const std::string id = sanitizeUserId(userId);
    if (!qz::tools::strings::isSafeId(id)) {
        qz::tools::log("[SocialProfileManager] no avatar file for an id that cannot name one");
        return std::string();
    }
    std::string folder = ConfigManager::getString("game/paths/social");
    if (folder.empty() || !qz::tools::strings::isSafeResourceName(folder)) folder = "Social";
    return folder + "/" + id + ".png";
}

void SocialProfileManager::requestProfile(const std::string& userId)
{
    const std::string id = sanitizeUserId(userId);
    qz::api::Api::call<qz::api::requests::social::GetPublicProfile>(
        id, UserProfile::fromJson, [this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            auto* answer = dynamic_cast<qz::api::requests::social::GetPublicProfile*>(request.get());
            if (answer == nullptr) return;
            const bool ok = answer->state == qz::api::ApiRequest::OK && answer->profile != nullptr;
            if (ok && answer->profile->userId == qz::api::getKivId()) ownProfile = answer->profile;
            const std::string error = ok ? std::string() : response.status == 404 ? "Not Found" : "Failed";
            const std::string who = sanitizeUserId(answer->userId);
            // A bare pointer into the answer's profile, and null on failure; a listener that needs
            // the data later should copy it during the call.
            const ProfileBase* profile = ok ? answer->profile.get() : nullptr;
            tellListeners([&](EventListener* listener) { listener->onProfileReceived(who, ok, error, profile); });
        });
}

// A stored picture is announced at once, before any profile is known. The profile is requested all
// the same, and fetchAvatar then announces a sprite that can show the role badge, so listeners
// must expect more than one call for one request.
void SocialProfileManager::requestAvatar(const std::string& userId)
{
    const std::string id = sanitizeUserId(userId);
    const std::string path = avatarPath(id);
    if (!path.empty() && fs::existsInStorage(path)) {
        // The sprite is made inside the lambda, so each listener gets its own; a cocos2d node can
        // have only one parent.
        tellListeners(
            [&](EventListener* listener) { listener->onAvatarReceived(id, true, createAvatarSpriteForUser(id)); });
    }
    qz::api::Api::call<qz::api::requests::social::GetPublicProfile>(
        id, UserProfile::fromJson, [this](const qz::api::RequestPtr& request, const qz::api::Response&) {
            auto* answer = dynamic_cast<qz::api::requests::social::GetPublicProfile*>(request.get());
            if (answer != nullptr && answer->state == qz::api::ApiRequest::OK && answer->profile != nullptr) {
                fetchAvatar(answer->profile);
            }
        });
}

void SocialProfileManager::fetchAvatar(const ProfilePtr& profile)
{
    const std::string path = avatarPath(profile->userId);
    if (!path.empty() && fs::existsInStorage(path)) {
        const std::string id = sanitizeUserId(profile->userId);
        tellListeners(
            [&](EventListener* listener) { listener->onAvatarReceived(id, true, createAvatarSprite(profile)); });
        return;
    }
    // Reached only without a stored file. The result returns through onEvent on the main thread.
    OnlineManager::getInstance()->addTask(new DownloadAvatarTask(profile, path));
}

void SocialProfileManager::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == DownloadAvatarTask::FINISHED_EVENT) {
        using Result = std::pair<DownloadAvatarTask::DownloadAvatarError, ProfilePtr>;
        // A payload of another type or without a profile is dropped here, so onAvatarDownloaded
        // may use the profile unchecked.
        if (const Result* result = data.getIf<Result>(); result != nullptr && result->second != nullptr) {
            onAvatarDownloaded(result->first, result->second);
        }
    } else if (name == "account_created_or_logged") {
        onAccountCreatedOrLogged();
    }
    // "user_avatar_cloudsave_finished": nothing to do.
}

void SocialProfileManager::onAvatarDownloaded(int32_t error, const ProfilePtr& profile)
{
    const bool ok = error == 0;
    const std::string text = ok ? std::string() : error == 2 ? "Not Found" : "Failed";
    const std::string id = sanitizeUserId(profile->userId);
    const std::string path = avatarPath(id);
    if (error == 2 && profile->network != ProfileBase::ANONYMOUS && profile->network != ProfileBase::SERVICE &&
        profile->network != ProfileBase::GAME_CENTER && !path.empty() && fs::existsInStorage(path)) {
        tellListeners(
            [&](EventListener* listener) { listener->onAvatarReceived(id, true, createAvatarSprite(profile)); });
    }
    // A failure also carries a sprite: createAvatarSprite falls back on an icon when there is no
    // stored picture.
    tellListeners([&](EventListener* listener) { listener->onAvatarReceived(id, ok, createAvatarSprite(profile)); });
    if (!pendingOwnId.empty()) {
        onOwnAvatarResult(ok, text);
        pendingOwnId.clear();
    }
}

// pendingOwnId is set before the request goes out, because onAvatarDownloaded passes a result on
// to onOwnAvatarResult only while it is filled.
void SocialProfileManager::onAccountCreatedOrLogged()
{
    pendingOwnId = sanitizeUserId(OnlineManager::getInstance()->getUserId());
    qz::api::Api::call<qz::api::requests::social::GetPublicProfile>(
        pendingOwnId, UserProfile::fromJson, [this](const qz::api::RequestPtr& request, const qz::api::Response&) {
            auto* answer = dynamic_cast<qz::api::requests::social::GetPublicProfile*>(request.get());
            if (answer != nullptr && answer->state == qz::api::ApiRequest::OK && answer->profile != nullptr) {
                fetchAvatar(answer->profile);
            }
        });
}

void SocialProfileManager::onOwnAvatarResult(bool ok, const std::string& error)
{
    // Only "Not Found" leads to the Steam picture. After any other failure the service may still
    // hold an avatar, which an upload would replace.
    if (ok || error != "Not Found") return;
    qz::sdk::SocialGaming* platform = qz::sdk::SocialGaming::getInstance();
    const std::string path = avatarPath(OnlineManager::getInstance()->getUserId());
    // The wrapper knows the Steam id only after its login. Its answer comes to onPictureDownloaded
    // before this call returns.
    if (platform->loginState == qz::sdk::SocialGaming::LOGGED_IN && !path.empty()) {
        platform->downloadPictureToPath(fs::getStoragePath(path));
    }
}

void SocialProfileManager::onLoggedIn(bool ok)
{
    const std::string path = avatarPath(qz::api::getKivId());
    // The file is named after the account id, so without an account there is nowhere to put the
    // picture.
    if (ok && OnlineManager::getInstance()->isAccountCreated() && !path.empty()) {
        qz::sdk::SocialGaming::getInstance()->downloadPictureToPath(fs::getStoragePath(path));
    }
}

// The id handed over is the Steam id, not the account's, so it is ignored and the account id is
// asked for again. The upload is queued even when ownProfile is null; only the announcement
// depends on it.
void SocialProfileManager::onPictureDownloaded(bool ok, const std::string&, const std::string&)
{
    if (!ok) return;
    const std::string ownId = sanitizeUserId(OnlineManager::getInstance()->getUserId());
    const std::string path = avatarPath(ownId);
    if (path.empty()) return;
    OnlineManager::getInstance()->addTask(new CloudSaveAvatarTask(ownId, path));
    if (ownProfile) {
        const std::string id = sanitizeUserId(ownProfile->userId);
        tellListeners(
            [&](EventListener* listener) { listener->onAvatarReceived(id, true, createAvatarSprite(ownProfile)); });
    }
}

// A stored picture wins over both icons. The icon is made first even so, because its size sets the
// picture's scale; if its frame is missing the result is null. A null profile gives the anonymous
// icon.
cocos2d::Sprite* SocialProfileManager::createAvatarSprite(const ProfilePtr& profile)
{
    const bool anonymous = profile == nullptr || profile->isAnonymous;
    cocos2d::Sprite* icon = cocos2d::Sprite::createWithSpriteFrameName(anonymous ? kAnonymousIcon : kPlayerIcon);
    if (icon == nullptr) return nullptr;
    const bool hasRole = profile != nullptr && !profile->userRole.empty();
    cocos2d::Texture2D* texture = profile != nullptr ? avatarTexture(avatarPath(profile->userId)) : nullptr;
    if (texture != nullptr) {
        if (cocos2d::Sprite* picture = cocos2d::Sprite::createWithTexture(texture)) {
            const float scale = fitScale(icon, picture);
            picture->setScale(scale);
            // A child is drawn with its parent's scale, so dividing cancels it: on a picture
            // scaled to 0.5 the badge gets 1.2 and appears at 0.6, as on the plain icon. Its
            // position uses the unscaled width for the same reason.
            if (hasRole && scale > 0) addRoleBadge(picture, 0.6f / scale, picture->getContentSize().width);
            return picture;
        }
    }
    if (hasRole) addRoleBadge(icon, 0.6f, icon->getContentSize().width);
    return icon;
}

// For callers that have only an id: without a profile the role is unknown, so no badge is added
// and the fallback is the anonymous icon.
cocos2d::Sprite* SocialProfileManager::createAvatarSpriteForUser(const std::string& userId)
{
    cocos2d::Sprite* icon = cocos2d::Sprite::createWithSpriteFrameName(kAnonymousIcon);
    if (icon == nullptr) return nullptr;
    const std::string path = avatarPath(userId);
    cocos2d::Sprite* picture = nullptr;
    if (cocos2d::Texture2D* texture = avatarTexture(path)) picture = cocos2d::Sprite::createWithTexture(texture);
    if (picture == nullptr) return icon;
    picture->setScale(fitScale(icon, picture));
    // The unused icon is autoreleased, so it needs no cleanup here.
    return picture;
}
