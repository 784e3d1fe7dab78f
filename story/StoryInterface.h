#pragma once
// What the interface commands of a script ask of the screen: the controls of the running scene,
// of its top popup and of its overlay, the world layer that holds world tips, the popup stack
// with its mask stencil, the menus and the quick bar of the gameplay scene, and the popups a
// script opens (dialogue, notice, splash picture).
//
// This base is a story without a screen (tools, tests of single parts): no control is found,
// nothing opens and every popup is refused. The game installs its own at launch
// (gui/campaign/GameStoryInterface.h).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/InstalledHost.h"

namespace cocos2d {
class Node;
class Sprite;
} // namespace cocos2d

class StoryBlock;

// A dialogue between story characters that a script drives. While it exists and has not
// closed, it is on the list of open dialogues; the speech commands talk to the last one.
class StoryDialogue {
public:
    // The open dialogues, oldest first. Entries are not owned: the popup stack owns the screens,
    // and a dialogue leaves the list when it closes or is destroyed.
    static std::vector<StoryDialogue*>& openDialogues();
    // The dialogue that speech commands talk to, or null.
    static StoryDialogue* top();

    StoryDialogue() = default;
    StoryDialogue(const StoryDialogue&) = delete;
    StoryDialogue& operator=(const StoryDialogue&) = delete;
    virtual ~StoryDialogue();

    // Keeps the block and lets it go on at once; later lines, gifts and the end advance it.
    virtual void start(StoryBlock* block) = 0;
    // A line, already localised, by the character on the right (or the left).
    virtual void say(bool right, const std::string& character, const std::string& text) = 0;
    // "soft" gives mana, anything else karma.
    virtual void giveCurrency(bool right, const std::string& currency, int32_t amount) = 0;
    // "soft" the store's starting mana, "hard" its starting karma, "both" both.
    virtual void giveInitialCurrency(bool right, const std::string& currency) = 0;
    // The speakers leave and the dialogue closes; the block goes on once it has closed.
    virtual void end() = 0;

protected:
    // Takes the dialogue off the list (when it closes; the destructor does it too).
    void leaveOpenDialogues();
};

class StoryInterface : public InstalledHost<StoryInterface> {
public:
    // Where a control path is looked up.
    enum class Root {
        Scene,   // the running scene's own layout
        Popup,   // the top popup of the running scene
        Overlay, // the overlay popup every scene keeps above its layout
    };

    virtual ~StoryInterface();

    // ---- controls ----
    // The control at the slash path below the root, or null. A lookup that fails logs
    // "Control missing @ <path>".
    virtual cocos2d::Node* findControl(Root root, const std::string& path);
    // The layout name of the top popup, empty without one.
    virtual std::string getTopPopupLayout();
    // The running scene's child "Layer", where world tips go, or null.
    virtual cocos2d::Node* getWorldLayer();
    // A world tip standing on the board point, with its picture and its edge arrow from
    // "GameResources/Graphics/Tips/"; its tip picture comes back through tipPicture. Null when
    // the game has none.
    virtual cocos2d::Node* createWorldTip(const std::string& image, const std::string& arrow, float boardX,
                                          float boardY, cocos2d::Sprite** tipPicture);

    // ---- the popup stack ----
    virtual void closePopups();
    // Writes the dim opacity of the top popup; false without one.
    virtual bool setTopPopupDimOpacity(float opacity);
    virtual void addToStencil(cocos2d::Node* shape);
    virtual void clearStencil();
    virtual void enableStencils();
    virtual void disableStencils();

    // ---- the gameplay scene ----
    // Opens "ElementScreen", "WorldInfo", "Missions" or "JobsLevelSettings" (any other name does
    // nothing); false when the running scene is not the gameplay scene.
    virtual bool openGameplayMenu(const std::string& menu);
    // Shows the gameplay scene's quick bar with these elements; false without that scene.
    virtual bool showQuickBar(const std::vector<std::string>& elements);

    // ---- popups that hold a script block until they close ----
    // A new dialogue pushed on the running scene's popup stack, or null.
    virtual StoryDialogue* openDialogue();
    // The notice with its text; the block goes on once the player has pressed Done and the
    // notice has left. False (block untouched) when it could not be opened.
    virtual bool openNotification(const std::string& text, StoryBlock* block);
    // The splash picture over the colour (red, green, blue, alpha); the block goes on at the
    // first touch or key. False (block untouched) when it could not be opened.
    virtual bool openSplash(const std::string& picture, const uint8_t colour[4], StoryBlock* block);
};
