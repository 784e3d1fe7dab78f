#pragma once
// The Steam identity the player logs in with already belongs to another account: both accounts
// side by side (A: the one holding the identity, B: this device's), with their counters,
// nicknames and pictures, and the player keeps one of them. It cannot be dismissed without a
// choice; the login controller carries the choice out after the popup has closed.

#include <string>

#include "gui/BasePopup.h"
#include "online/SocialProfileManager.h"

class AccountsConflictScreen : public BasePopup, public SocialProfileManager::EventListener {
public:
    static AccountsConflictScreen* create(const std::string& userIdA, const std::string& userIdB);
    AccountsConflictScreen(std::string userIdA, std::string userIdB);
    ~AccountsConflictScreen() override;

    const std::string& layoutName() override;
    void setup() override;

    void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                           const qz::api::requests::social::ProfileBase* profile) override;
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;

    // Side "A" or "B" from a profile.
    void fillAccount(const std::string& side, const qz::api::requests::social::ProfileBase& profile);
    void setAccountPicture(const std::string& side, cocos2d::Sprite* sprite);

    const std::string& getUserIdA() const { return userIdA; }
    const std::string& getUserIdB() const { return userIdB; }

private:
    std::string userIdA;
    std::string userIdB;
};
