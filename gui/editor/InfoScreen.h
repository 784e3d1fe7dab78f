#pragma once
// The world popup of the editor for one of the player's own worlds: a picture of the world taken
// from the next drawn frame, its title and description to edit, its tag icons and "cloned"
// mark, and five actions (New, Share, Reload, Save, My worlds), each of which the running script
// can lock.

#include <functional>
#include <string>

#include "gui/editor/WorldInfoPopup.h"
#include "ui/UITextField.h"

class InfoScreen : public WorldInfoPopup {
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

    static InfoScreen* create();
    InfoScreen();

    const std::string& layoutName() override;
    void setup() override;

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

    void bindLockableButton(const std::string& lockName, const std::string& path, std::function<void()> action);

private:
    void setUpField(const char* path, const std::string& text, int maxLength, std::function<void()> edit);
    std::string fieldText(const char* path);
};
