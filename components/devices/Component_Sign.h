#pragma once

#include <string>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/SignText.h"

namespace cocos2d {
class Node;
}

// A sign post with a short message. While a character is controlled (the arcade screen is
// up) the sign opens its message box above itself when the controlled character comes near
// and closes it when it walks away, with "Activate" and "Deactivate" animations and a sound.
// Otherwise (editing the world) every sign shows a bobbing marker with the word for "sign".
// A long touch posts "open_sign" with a reference to the sign's entity, which the gameplay
// scene answers with the sign text popup.
class Component_Sign : public Component, public SignText {
public:
    static constexpr const char* MARKER_FRAME = "zGuiAtlas/spawnindicator.png";
    static constexpr const char* DIALOG_PICTURE = "GameResources/Graphics/Tips/DialogBox.png";
    static constexpr const char* MESSAGE_PICTURE = "GameResources/Graphics/Tips/MessageBox.png";
    static constexpr const char* MESSAGE_FONT = "GameResources/Fonts/TSB2.ttf";
    static constexpr const char* MARKER_FONT = "GameResources/GUI/editundo.ttf";
    // Squared distance of the centres below which the controlled character is near (about
    // 16.7 cells).
    static constexpr float NEAR_DISTANCE_SQUARED = 280.0f;

    ~Component_Sign() override;
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    bool usesDialog() const override { return useDialog; }
    const std::string& getMessageText() const override { return messageText; }
    void setMessageText(const std::string& text) override;
    void setUseDialog(bool dialog) { useDialog = dialog; }
    void hideBubbles();
    bool isPlayerNear() const;
    bool isPlayerDetected() const { return playerDetected; }
    // The text margin of the message box's style.
    float textMargin() const { return useDialog ? 3.75f : 2.0f; }

    // The two nodes (null until first built), for the scene's tests.
    cocos2d::Node* getMarkerNode() const { return marker; }
    cocos2d::Node* getMessageNode() const { return message; }

private:
    // Hides both nodes (a copy leaves its source's nodes hidden until the next update).
    void hideNodes() const;
    void placeNodes();
    bool buildNodes();
    void buildMarker();
    void buildMessage();
    void dropMarker();
    void dropMessage();
    void playIfPresent(const char* name, bool loop);

    bool playerDetected = false;
    bool useDialog = false;
    std::string messageText;
    cocos2d::Node* marker = nullptr;
    cocos2d::Node* message = nullptr;
    bool reportedMissingFrame = false;
    ElementSound messageSound;
};
