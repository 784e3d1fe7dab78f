/*
 * Lets the player pick one of the bundled avatars and makes it their own picture. The buttons only
 * change selectedIndex and the marks that show it; nothing is written until onConfirm(), which
 * copies the picture over the user's avatar file, queues its upload and drops the cached textures.
 * Closing discards the choice.
 */
#include "gui/accounts/ChangeAvatarScreen.h"

#include <cstdio>

#include "base/Director.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "gui/InterfaceSounds.h"
#include "online/OnlineManager.h"
#include "online/SocialProfileManager.h"
#include "online/tasks/AvatarTasks.h"
#include "renderer/TextureCache.h"

namespace {
const std::string kChangeAvatarLayout = "ChangeAvatarScreen";
}

ChangeAvatarScreen* ChangeAvatarScreen::create()
{
    return createPopup<ChangeAvatarScreen>();
}

std::string ChangeAvatarScreen::avatarResource(int32_t index)
{
    // Indexes count from 0, file names from 1 with two digits: index 0 gives IconAvatar01.png,
    // index 9 gives IconAvatar10.png. avatarButton() must number the same way, or a button would
    // select another picture than its own.
    char name[96];
    std::snprintf(name, sizeof(name), "GameResources/Graphics/ProfileAvatars/IconAvatar%02d.png", index + 1);
    return name;
}

std::string ChangeAvatarScreen::avatarButton(int32_t index)
{
    char name[64];
    std::snprintf(name, sizeof(name), "center/MainPanel/Container/ButtonAvatar%02d", index + 1);
    return name;
}

const std::string& ChangeAvatarScreen::layoutName()
{
    return kChangeAvatarLayout;
}

void ChangeAvatarScreen::setup()
{
    dimOpacity = 0.75f;
    dumpControls();
    addTouchCallbackByName(
        "center/MainPanel/ButtonConfirm", [this] { onConfirm(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getButtonSound());
    bindAvatarButtons();
    clearSelectionMarks();
    showSelectionMark();
}

void ChangeAvatarScreen::bindAvatarButtons()
{
    for (int32_t k = 0; k < AVATAR_COUNT; ++k) {
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        addTouchCallbackByName(
            avatarButton(k), [this, k] { selectAvatar(k); }, audio::getButtonSound());
    }
}

void ChangeAvatarScreen::clearSelectionMarks()
{
    for (int32_t k = 0; k < AVATAR_COUNT; ++k) {
        if (cocos2d::Node* off = getControl(avatarButton(k) + "/Deselected")) off->setVisible(true);
        if (cocos2d::Node* on = getControl(avatarButton(k) + "/Selector")) on->setVisible(false);
    }
}

void ChangeAvatarScreen::showSelectionMark()
{
    // -1 stands for no selection and must not reach avatarButton().
    if (selectedIndex == -1) return;
    if (cocos2d::Node* off = getControl(avatarButton(selectedIndex) + "/Deselected")) off->setVisible(false);
    if (cocos2d::Node* on = getControl(avatarButton(selectedIndex) + "/Selector")) on->setVisible(true);
}

void ChangeAvatarScreen::selectAvatar(int32_t index)
{
    if (index < 0 || index >= AVATAR_COUNT) return;
    clearSelectionMarks();
    // Touching the selected avatar again clears the choice: with 3 selected, 3 gives -1 and 5
    // gives 5. The marks are cleared before and drawn after the change, so at most one is lit.
    selectedIndex = index == selectedIndex ? -1 : index;
    showSelectionMark();
}

void ChangeAvatarScreen::onConfirm()
{
    const std::string id = SocialProfileManager::sanitizeUserId(OnlineManager::getInstance()->getUserId());
    const std::string file = SocialProfileManager::avatarPath(id);
    // With nothing selected, or no path for the user, confirming just closes the popup.
    if (selectedIndex != -1 && !file.empty()) {
        const std::string source = avatarResource(selectedIndex);
        bool copied = true;
        if (fs::isFile(fs::joinPath(fs::getBundlePath(), source))) {
            const std::string target = fs::getStoragePath(file);
            // The folder is the target path up to its last slash; it has to exist before the copy.
            fs::createDirectory(target.substr(0, target.find_last_of('/')));
            // A copy that fails keeps the old picture: nothing new goes up.
            copied = fs::copyFile(fs::joinPath(fs::getBundlePath(), source), target);
            if (!copied) qz::tools::log("[ChangeAvatarScreen] the avatar could not be copied; the old one stays");
        } else {
            qz::tools::log("[ChangeAvatarScreen] %s is missing", source.c_str());
        }
        if (copied) {
            OnlineManager::getInstance()->addTask(new CloudSaveAvatarTask(id, file));
            cocos2d::TextureCache* textures = cocos2d::Director::getInstance()->getTextureCache();
            // The cache finds textures by path, and the path has not changed with the new picture.
            // Unless the entry is removed, the next load would return the old image.
            textures->removeTextureForKey(file);
            // Avatar sprites load the file by its full path: that picture goes too.
            textures->removeTextureForKey(fs::getStoragePath(file));
        }
    }
    close();
}
