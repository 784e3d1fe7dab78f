#pragma once

#include <string>

#include "gui/BasePopup.h"

// Asks for a world's title before a save or a share of a world that has none. OK hands the
// title as typed (with its spaces) to the save or share flow; a blank title is refused
// silently and the dialog stays open. Typing starts as soon as the dialog opens.
class WorldNameScreen : public BasePopup {
public:
    static constexpr int MAX_LENGTH = 44;
    static constexpr const char* FIELD = "center/MainPanel/ContainerName/TextField";

    static WorldNameScreen* create();
    // Opens the dialog on the running scene for a save or (share true) a share of the world
    // with that description; nothing without a running scene.
    static void ask(const std::string& description, bool share);

    // Set by the opener before the push (or at once after it).
    void setDescription(const std::string& text) { description = text; }
    void setShare(bool value) { share = value; }
    void setPlayOnly(bool value) { playOnly = value; }

    const std::string& layoutName() override;
    void setup() override;

    void confirm();
    void cancel();

    const std::string& getTitle() const { return title; }
    const std::string& getWorldDescription() const { return description; }
    bool isShare() const { return share; }
    bool isPlayOnly() const { return playOnly; }
    cocos2d::ui::TextField* getTextField();

private:
    std::string description;
    std::string title;
    bool share = false;
    bool playOnly = false;
};
