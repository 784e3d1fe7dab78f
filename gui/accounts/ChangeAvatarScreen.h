#pragma once
// The player picks one of the twelve avatars that come with the game: the choice is copied
// over the player's cached avatar and uploaded in the background. A second touch on the chosen
// picture takes the choice back; confirming without a choice only closes.

#include <cstdint>
#include <string>

#include "gui/BasePopup.h"

class ChangeAvatarScreen : public BasePopup {
public:
    static constexpr int32_t AVATAR_COUNT = 12;

    static ChangeAvatarScreen* create();
    // "GameResources/Graphics/ProfileAvatars/IconAvatarNN.png" of avatar index (0..11).
    static std::string avatarResource(int32_t index);
    // "center/MainPanel/Container/ButtonAvatarNN" of avatar index.
    static std::string avatarButton(int32_t index);

    const std::string& layoutName() override;
    void setup() override;

    void selectAvatar(int32_t index);
    void onConfirm();
    int32_t getSelectedIndex() const { return selectedIndex; }

private:
    void bindAvatarButtons();
    void clearSelectionMarks();
    void showSelectionMark();

    int32_t selectedIndex = -1;
};
