#pragma once

#include <string>
#include <vector>

#include "gui/BasePopup.h"

class Entity;

// The skin chooser: every skin of the controlled character's family as a tile in a grid of
// two rows. An owned, free or base skin is chosen with a click, which puts a character of that
// type in place of the controlled one; a skin for sale shows its price and opens the purchase;
// the unlock button sells the pack of every skin while the store offers it.
//
// Outside platformer worlds a skin the world does not allow is left out; a gift the player
// does not own is left out everywhere. In the editor a skin the world locks is shown disabled.
class SkinScreen : public BasePopup {
public:
    static constexpr const char* ALL_SKINS_PACK = "all_skins_pack";
    // The grey of a tile sold in the store.
    static const cocos2d::Color3B FOR_SALE_TINT;

    static SkinScreen* create();

    const std::string& layoutName() override;
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    void setup() override;

    // Builds the grid again.
    void populate();
    // Puts a character of the skin's type in place of the controlled one (the same one when it
    // already is of that type), posts "selected_<skin>" and closes; in platformer worlds the
    // character then asks for control. Without a controlled character nothing happens; when the
    // new character cannot be made, the old one stays and no skin is reported chosen.
    void selectSkin(const std::string& skin);
    // The close button and Back: the character keeps the look it has. In platformer worlds,
    // where the chooser opens before the player takes the character, the character then asks
    // for control as after a choice (else the scene would open the chooser again at once).
    void onBackKey() override;
    void openSkinInfo(const std::string& skin);
    void buySkin(const std::string& skin);
    void buyAllSkins();
    // Builds the whole popup again a quarter of a second later.
    void refreshSkins();

    // The tiles of the grid, column by column (each named after its skin).
    const std::vector<cocos2d::Node*>& getTiles() const { return tiles; }

private:
    // The skins of the family that get a tile, in family order.
    std::vector<std::string> shownSkins(const Entity* controlled) const;
    void fillTile(cocos2d::Node* tile, const std::string& skin, const Entity* controlled);
    // Forgets the button bindings of the widgets below the node (before they are removed).
    void forgetBindingsBelow(cocos2d::Node* node);

    std::vector<cocos2d::Node*> tiles;
};
