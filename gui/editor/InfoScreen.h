#pragma once
// The world popup of the editor for one of the player's own worlds: a picture of the world taken
// from the next drawn frame, its title and description to edit, its tag icons and "cloned"
// mark, and five actions (New, Share, Reload, Save, My worlds), each of which the running script
// can lock.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

class GameRender;

// What a save or share asks of the store's missing-element screen (opened by its class name
// "MissingElementScreen" with this as its argument): the world's elements that are sold and not
// owned (element name -> store item id), and the action to run once all of them are bought.
struct MissingElementsRequest {
    std::map<std::string, std::string> elements;
    std::function<void()> continuation;
};

class InfoScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    // The world-saving flow the screen hands its world to; the composition root fills it. While
    // saveWorld is empty the running mode saves the world itself; while shareWorld or
    // askWorldName is empty the screen says that the step is not available.
    struct Services {
        std::function<void(const std::string& title, const std::string& description)> saveWorld;
        std::function<void(const std::string& title, const std::string& description)> shareWorld;
        // The world-name dialog with the description, for a save or (share true) a share.
        std::function<void(const std::string& description, bool share)> askWorldName;
    };
    static Services& services();

    static const std::string LAYOUT_NAME;
    static constexpr const char* TITLE_FIELD = "center/MainPanel/ContainerWorldTitle/TextField";
    static constexpr const char* DESCRIPTION_FIELD = "center/MainPanel/ContainerDescription/TextField";
    static constexpr int TITLE_LENGTH = 20;
    static constexpr int DESCRIPTION_LENGTH = 280;
    static constexpr int PREVIEW_WIDTH = 240;
    static constexpr int PREVIEW_HEIGHT = 160;

    static InfoScreen* create();
    InfoScreen();
    ~InfoScreen() override;

    const std::string& layoutName() override;
    void setup() override;
    // The preview capture no longer reaches this screen once it has left the scene.
    void onExit() override;
    void onEvent(const std::string&, const qz::tools::Any&) override {}

    // ---- actions ----
    void confirmStartOver();
    void startOver();
    void onShare();
    void onReload();
    void onSave();
    void onMyWorlds();
    void editTitle();
    void editDescription();
    void onTextFieldEvent(cocos2d::Ref* sender, cocos2d::ui::TextField::EventType type);
    // Once the world's elements are all owned.
    void save();
    void share();

    // ---- preview ----
    void schedulePreviewCapture();
    static void capturePreview(GameRender* render, InfoScreen* screen);
    cocos2d::Image* getPreviewImage() const { return previewImage; }

    void bindLockableButton(const std::string& lockName, const std::string& path, std::function<void()> action);

private:
    void setUpField(const char* path, const std::string& text, int maxLength, std::function<void()> edit);
    // Save or share once the missing-element check has passed.
    void checkElementsThen(std::function<void()> action);
    std::string fieldText(const char* path);

    cocos2d::Image* previewImage = nullptr;
    // Lives while the screen is on the scene; the queued capture holds it weakly.
    std::shared_ptr<bool> alive;
};

// Runs action at once when the store sells none of the world's locked elements; otherwise opens
// the store's missing-element screen, which runs it once they are all bought.
void checkMissingElementsThen(std::function<void()> action);

// The world's picture for a world popup: the next frame of the running scene's render node is
// handed to capture (bound to the command, which the caller keeps).
void scheduleWorldPreview(cocos2d::CustomCommand& command, std::function<void(GameRender*)> capture);
// The 3:2 part of the drawn frame (centred, or from its lower-left corner) at 240 x 160; null
// without a render node, camera or view. The caller owns the image.
cocos2d::Image* captureWorldPreview(GameRender* render, bool centred);
// The picture shown in "center/MainPanel/ContainerWorld/PreviewWorld".
void showWorldPreview(BasePopup* popup, cocos2d::Image* image);

// Fills the three tag icon slots ("center/MainPanel/IconTag0".."2") of a popup with the icons of
// the current world's tags, in tag order; tags without an icon take no slot.
void showWorldTagIcons(BasePopup* popup);
