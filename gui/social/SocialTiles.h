#pragma once
// Pieces the social screens share: the avatar icon of a player (sized to the icon frame, sharp
// pixels), the small hourglass while a picture loads, the texts of a layout node, a title
// shortened to fit its tile, and the local worlds' records.

#include <string>
#include <vector>

#include "world/WorldModel.h"

namespace cocos2d {
class Node;
class Sprite;
namespace ui {
class Text;
}
} // namespace cocos2d

namespace social {

// Replaces the node's children by the sprite, scaled to fit the anonymous icon's frame, with
// nearest filtering. Nothing when the sprite is null.
void setAvatarIcon(cocos2d::Node* node, cocos2d::Sprite* sprite);
// The default icon of a guest (anonymous) or of a player without a picture.
void setDefaultAvatar(bool anonymous, cocos2d::Node* node);
// The node's children are replaced by the small looping hourglass at half size.
void showAvatarLoading(cocos2d::Node* node);
// The text of a label; nothing when the node is no text.
void setLabel(cocos2d::Node* node, const std::string& text);
void showNode(cocos2d::Node* node, bool shown);
// The label shows the title, or its longest start that fits the button followed by "...".
void fitTitle(cocos2d::ui::Text* label, cocos2d::Node* button, const std::string& title);
// Touch on or off for a widget (other nodes are left alone).
void setTouchable(cocos2d::Node* node, bool touchable);

// The player's worlds saved on this computer, from the ".meta" files of the storage folder
// "Worlds" in listing order. A record that cannot be read or names no map is logged ("Invalid
// World Meta - no world file") and left out; `skipped` counts them.
struct LocalWorld {
    WorldModel model;
    std::string title = "Untitled";
    // The thumbnail's full storage path, empty when the world has none stored.
    std::string thumbnail;
};
std::vector<std::string> listLocalWorldFiles();
std::vector<LocalWorld> readLocalWorlds(const std::vector<std::string>& names, int* skipped = nullptr);

} // namespace social
