#pragma once
// The social hub's "find friends" popup. On this platform the Steam friends list is the way to
// find friends: its button follows every Steam friend who plays (one "/user/autofollow"
// request) and closes the popup. The invitation reward rule is here for an invite service;
// none is present on this platform, so nothing reports invitations yet.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/BasePopup.h"
#include "online/SocialGaming.h"

class AddFriendsPopup : public BasePopup, public qz::sdk::SocialGaming::Listener {
public:
    static AddFriendsPopup* create();
    ~AddFriendsPopup() override;
    const std::string& layoutName() override;
    void setup() override;
    void onClosed() override;
    void removeListeners() override;

    void onSteamFriends();
    void onFriendsList(const std::vector<std::string>& ids) override;
    // Invitations the invite service reports (0 counts as 1); rewards them within the limit.
    void onInvitationsSent(int32_t count);
    void rewardInvitations(int32_t count);
    int32_t getPendingInvitations() const { return pendingInvitations; }

private:
    int32_t pendingInvitations = 0;
    bool listening = false;
};
