#pragma once
// The command families with which a script acts on what the player sees:
// - "camera": pans and zooms the game camera and narrows where the player may move it;
// - "dialog": a conversation between characters on the dialogue popup;
// - "gui": shows and hides controls, opens menus and popups, points at things with tips, cuts
//   holes into the dimmed popup layer and sets a few interface values.
// The screen is reached through StoryInterface, the camera through the current game mode.

#include <cstdint>
#include <string>

#include "story/StoryInterface.h"
#include "story/StoryStep.h"

// ================================================================ camera

// A camera command that acts on its first tick (the camera of the current game mode, looked up
// at that moment), then goes on.
class CameraTickStep : public StoryStep {
public:
    void tick(float dt) override;

protected:
    // The camera's work; nothing happens without a game mode or a camera.
    virtual void act() = 0;
};

class Camera_ZoomTo : public CameraTickStep {
public:
    STORY_COMMAND("camera", "zoomTo", StoryArgumentType::Float, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void act() override;

    float cells = 0.0f;
    float duration = 0.0f;
};

class Camera_ZoomBy : public CameraTickStep {
public:
    STORY_COMMAND("camera", "zoomBy", StoryArgumentType::Float, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void act() override;

    float delta = 0.0f;
    float duration = 0.0f;
};

class Camera_ZoomJump : public CameraTickStep {
public:
    STORY_COMMAND("camera", "zoomJump", StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void act() override;

    float cells = 0.0f;
};

class Camera_PanTo : public CameraTickStep {
public:
    STORY_COMMAND("camera", "panTo", StoryArgumentType::Point, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void act() override;

    StoryPoint target;
    float duration = 0.0f;
};

class Camera_PanBy : public CameraTickStep {
public:
    STORY_COMMAND("camera", "panBy", StoryArgumentType::Point, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void act() override;

    StoryPoint offset;
    float duration = 0.0f;
};

class Camera_PanJump : public CameraTickStep {
public:
    STORY_COMMAND("camera", "panJump", StoryArgumentType::Point)
    void deserialize(StoryReader& reader) override;
    void act() override;

    StoryPoint target;
};

// Pans so that the target lies at the chosen edge of the view.
class Camera_PanToWithAnchor : public CameraTickStep {
public:
    enum Anchor : int32_t { Center = 0, Left = 1, Right = 2, Bottom = 3, Top = 4 };

    STORY_COMMAND("camera", "panToWithAnchor", StoryArgumentType::Point, StoryArgumentType::Float,
                  StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void act() override;

    // "Center", "Left", "Right", "Bottom", "Top" (exact); another word counts as "Center".
    static Anchor anchorOf(const std::string& word);

    StoryPoint target;
    float duration = 0.0f;
    Anchor horizontal = Center;
    Anchor vertical = Center;
};

// One edge of where the camera may go, as a rectangle x, y, width, height: "X", "Y", "W" or "H"
// (exact); any other text changes nothing. Acts in its start.
class Camera_RestrictPosition : public StoryStep {
public:
    STORY_COMMAND("camera", "restrictPosition", StoryArgumentType::String, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string edge;
    float value = 0.0f;
};

class Camera_ClearRestrictions : public StoryStep {
public:
    STORY_COMMAND("camera", "clearRestrictions")
    void start() override;
};

// ================================================================ dialogue

// ">" (exactly) is the right-hand speaker; any other text the left-hand one.
bool isRightSide(const std::string& side);

class Dialog_Start : public StoryStep {
public:
    STORY_COMMAND("dialog", "start")
    void start() override;
};

class Dialog_Say : public StoryStep {
public:
    STORY_COMMAND("dialog", "say", StoryArgumentType::String, StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    bool right = false;
    std::string character;
    std::string textKey;
};

class Dialog_GiveCurrency : public StoryStep {
public:
    STORY_COMMAND("dialog", "giveCurrency", StoryArgumentType::String, StoryArgumentType::String,
                  StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;

    bool right = false;
    std::string currency;
    int32_t amount = 0;
};

class Dialog_GiveInitialCurrency : public StoryStep {
public:
    STORY_COMMAND("dialog", "giveInitialCurrency", StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    bool right = false;
    std::string currency;
};

class Dialog_End : public StoryStep {
public:
    STORY_COMMAND("dialog", "end")
    void start() override;
};

// ================================================================ gui

// A control found by a node path: "[gameplay]path" in the scene's layout, "[popup]path" in the
// top popup, "[<any other word>]path" in the overlay popup, and a plain path in the top popup
// first and then in the scene's layout.
struct NodePathTarget {
    cocos2d::Node* control = nullptr;
    // Whether the control lies in the scene's layout or the overlay (rather than a popup).
    bool outsidePopup = false;
    // The path begins with "[" without a "]" after it.
    bool malformed = false;
    std::string selector;
};
NodePathTarget resolveNodePath(const std::string& path);

// A command that shows or hides the control at its path.
class GuiNodeVisibilityStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

protected:
    void setVisible(bool visible);

    std::string path;
};

class Gui_HideNode : public GuiNodeVisibilityStep {
public:
    STORY_COMMAND("gui", "hideNode", StoryArgumentType::String)
    void start() override { setVisible(false); }
};

class Gui_ShowNode : public GuiNodeVisibilityStep {
public:
    STORY_COMMAND("gui", "showNode", StoryArgumentType::String)
    void start() override { setVisible(true); }
};

class Gui_ClosePopups : public StoryStep {
public:
    STORY_COMMAND("gui", "closePopups")
    void start() override;
};

class Gui_OpenMenu : public StoryStep {
public:
    STORY_COMMAND("gui", "openMenu", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string menu;
};

class Gui_SetPopupBackgroundOpacity : public StoryStep {
public:
    STORY_COMMAND("gui", "setPopupBackgroundOpacity", StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    float opacity = 0.0f;
};

class Gui_SetNextLoadingScreenPicture : public StoryStep {
public:
    STORY_COMMAND("gui", "setNextLoadingScreenPicture", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string picture;
};

class Gui_ShowJobsGUI : public StoryStep {
public:
    STORY_COMMAND("gui", "showJobsGUI")
    // Shows the job powders the mode has not locked, in the job buttons' order
    // (jobPowderNames(), elements/JobPowderBehaviours.h).
    void start() override;
};

// ---- tips ----

class Gui_ScreenTip : public StoryStep {
public:
    STORY_COMMAND("gui", "screenTip", StoryArgumentType::String, StoryArgumentType::String, StoryArgumentType::Point,
                  StoryArgumentType::Point, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string image;
    std::string path;
    StoryPoint offset;
    StoryPoint bob;
    float period = 0.0f;
};

class Gui_ScreenTextTip : public StoryStep {
public:
    STORY_COMMAND("gui", "screenTextTip", StoryArgumentType::String, StoryArgumentType::String,
                  StoryArgumentType::Point, StoryArgumentType::Point, StoryArgumentType::Point,
                  StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string textKey;
    std::string path;
    // 0 left, 1 centre, 2 right; 0 top, 1 centre, 2 bottom (from the signs of the align point).
    int32_t horizontal = 1;
    int32_t vertical = 1;
    StoryPoint offset;
    StoryPoint bob;
    float period = 0.0f;
};

class Gui_WorldTip : public StoryStep {
public:
    STORY_COMMAND("gui", "worldTip", StoryArgumentType::String, StoryArgumentType::String, StoryArgumentType::Point,
                  StoryArgumentType::Point, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string image;
    std::string arrow;
    // The centre of the cell (the cell read plus a half).
    StoryPoint cell;
    StoryPoint bob;
    float period = 0.0f;
};

// Removes the tip or text tip of that name from the control at the path.
class GuiTipDestroyStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string name;
    std::string path;
};

class Gui_ScreenTipDestroy : public GuiTipDestroyStep {
public:
    STORY_COMMAND("gui", "screenTipDestroy", StoryArgumentType::String, StoryArgumentType::String)
};

class Gui_ScreenTextTipDestroy : public GuiTipDestroyStep {
public:
    STORY_COMMAND("gui", "screenTextTipDestroy", StoryArgumentType::String, StoryArgumentType::String)
};

class Gui_WorldTipDestroy : public StoryStep {
public:
    STORY_COMMAND("gui", "worldTipDestroy", StoryArgumentType::Point)
    void deserialize(StoryReader& reader) override;
    void start() override;

    StoryPoint cell;
};

// The name of a world tip: the whole parts of x and y, "12_30".
std::string worldTipName(float x, float y);

// ---- masks ----

class Gui_EnableStencils : public StoryStep {
public:
    STORY_COMMAND("gui", "enableStencils")
    void start() override;
};

class Gui_DisableStencils : public StoryStep {
public:
    STORY_COMMAND("gui", "disableStencils")
    void start() override;
};

class Gui_ClearMaskScreen : public StoryStep {
public:
    STORY_COMMAND("gui", "clearMaskScreen")
    void start() override;
};

class Gui_MaskScreen : public StoryStep {
public:
    STORY_COMMAND("gui", "maskScreen", StoryArgumentType::String, StoryArgumentType::Float, StoryArgumentType::Float,
                  StoryArgumentType::Float, StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string path;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float extraWidth = 0.0f;
    float extraHeight = 0.0f;
};

class Gui_SpriteMaskScreen : public StoryStep {
public:
    STORY_COMMAND("gui", "spriteMaskScreen", StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string path;
    std::string sprite;
};

// ---- popups that hold the block ----

class Gui_Notification : public StoryStep {
public:
    STORY_COMMAND("gui", "notification", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string textKey;
};

class Gui_Splash : public StoryStep {
public:
    STORY_COMMAND("gui", "splash", StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string picture;
    // Red, green, blue, alpha.
    uint8_t colour[4] = {0, 0, 0, 0};
};

// Register the three families.
void registerCameraCommands();
void registerDialogCommands();
void registerGuiCommands();
