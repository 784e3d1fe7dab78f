#pragma once
// Public profiles and avatar pictures of any player, by user id, for every screen that shows
// players. Avatars are cached in storage as "<social folder>/<sanitised id>.png" and fetched
// from the service once (DownloadAvatarTask); profiles are asked of the service each time.
// The player's own avatar follows the platform picture and is uploaded to the service when it
// changes, or fetched from the platform when the service has none. Listeners hear profiles
// and avatar sprites through EventListener. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "online/SocialGaming.h"
#include "online/api/requests/ProfileBase.h"

namespace cocos2d {
class Sprite;
}

class SocialProfileManager : public qz::tools::GlobalListener, public qz::sdk::SocialGaming::Listener {
public:
    class EventListener {
    public:
        virtual ~EventListener() = default;
        // The profile is valid during the call only; null when ok is false ("Failed", or
        // "Not Found" for an HTTP 404).
        virtual void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                                       const qz::api::requests::social::ProfileBase* profile) = 0;
        // The sprite (autoreleased) shows the picture, or the default icon on failure.
        virtual void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) = 0;
    };

    static SocialProfileManager& getInstance();
    // Whether the manager has been made (the online manager makes it when social starts).
    static bool exists();
    ~SocialProfileManager() override;

    // The player's own public profile, from the last answer about the own id.
    static std::shared_ptr<qz::api::requests::social::ProfileBase> ownProfile;

    void addListener(EventListener* listener);
    void removeListener(EventListener* listener);
    void requestProfile(const std::string& userId);
    void requestAvatar(const std::string& userId);

    static cocos2d::Sprite* createAvatarSprite(const std::shared_ptr<qz::api::requests::social::ProfileBase>& profile);
    static cocos2d::Sprite* createAvatarSpriteForUser(const std::string& userId);
    // Every "__" becomes "-".
    static std::string sanitizeUserId(const std::string& userId);
    // A player's name as the lists show it: a name of 12 or more characters ends before its first
    // blank when that blank lies among the first 12, else it keeps its first 12 characters.
    static std::string getShortName(const std::string& name);
    // The storage path of a user's cached avatar; empty when the id cannot name a file.
    static std::string avatarPath(const std::string& userId);

    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void onLoggedIn(bool ok) override;
    void onPictureDownloaded(bool ok, const std::string& playerId, const std::string& error) override;

    const std::string& getPendingOwnId() const { return pendingOwnId; }

private:
    SocialProfileManager();
    void fetchAvatar(const std::shared_ptr<qz::api::requests::social::ProfileBase>& profile);
    void onAvatarDownloaded(int32_t error, const std::shared_ptr<qz::api::requests::social::ProfileBase>& profile);
    void onAccountCreatedOrLogged();
    void onOwnAvatarResult(bool ok, const std::string& error);
    // Calls each listener of a copy of the list, so that listeners may come and go meanwhile.
    template <class Call>
    void tellListeners(Call call);

    std::vector<EventListener*> listeners;
    std::string pendingOwnId;
};
