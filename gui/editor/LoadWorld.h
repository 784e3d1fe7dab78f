#pragma once
// The list of the worlds saved on this computer: a scrolling grid of two rows of tiles, oldest
// first, each with the world's picture and title, a button that opens the world and one that
// asks to delete it. Its top bar's "Create" tab switches to the new-world dialog. Until the
// player has finished the main menu's tutorial the bar is dead, every tile points the player at
// itself and no world can be deleted.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "gui/editor/WorldTabsPopup.h"

class WorldModel;

class LoadWorld : public WorldTabsPopup {
public:
    // One world found in the worlds folder while the list is filled.
    struct WorldEntry {
        std::unique_ptr<qz::tools::JSONNode> meta;
        // Modification time of the ".meta" file in seconds; -1 when it cannot be read.
        int64_t modified = -1;
    };

    static const std::string LAYOUT_NAME;
    static constexpr const char* TUTORIAL_FLAG = "FTUE_MAIN_MENU_PLAY_DONE";
    static constexpr const char* TUTORIAL_ARROW = "GameResources/Graphics/Tips/TutorialArrowU.png";

    // closeOnBack: 1 when Back only closes the list; 0 when Back goes to the main menu.
    static LoadWorld* create(int32_t closeOnBack);
    explicit LoadWorld(int32_t closeOnBack) : WorldTabsPopup(closeOnBack) {}

    const std::string& layoutName() override;
    void initScreenName() override { screenName = "My Worlds"; }
    void setup() override;
    // "world_deleted_successful" fills the list again.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // Empties the grid and fills it again from the worlds folder.
    void fillWorldList();
    void openWorld(WorldModel world);
    void confirmDelete(const WorldModel& world);
    void onCreateTab();
    void onGallery();

    // The tiles of the last fill, in grid order (columns top to bottom, left to right).
    const std::vector<cocos2d::Node*>& getTiles() const { return tiles; }

    // The title cut (at whole characters) until fits(text) holds, with "..." after the cut;
    // "..." alone when no part of it fits. A title that fits stays whole.
    static std::string shortenTitle(const std::string& title, const std::function<bool(const std::string&)>& fits);

private:
    bool tutorialDone() const;
    void fillTile(cocos2d::Node* tile, const WorldModel& world, bool tutorial);

    std::vector<cocos2d::Node*> tiles;
};
