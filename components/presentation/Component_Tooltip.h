#pragma once

#include <string>

#include "entities/Component.h"
#include "math/Color.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

// A localised text over its entity with a blinking indicator below it ("Press to playtest"),
// in the gameplay scene's "Layer", placed at a point of the entity's box on screen. Other
// components show and hide it; a text shown before the scene has its "Layer" waits and is shown
// at the next step.
class Component_Tooltip : public Component {
public:
    static constexpr const char* FONT = "GameResources/GUI/editundo.ttf";
    static constexpr const char* INDICATOR_FRAME = "zGuiAtlas/spawnindicator.png";
    // The text stands this far above the point.
    static constexpr float TEXT_RISE = 24.0f;

    ~Component_Tooltip() override;

    // The entity's "Tooltip" component, or null.
    static Component_Tooltip* getFrom(const Entity* entity);

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // Shows the text of the key (the key itself without a translation).
    void show(const std::string& text);
    // Removes the tooltip and disables the component.
    void hide();

    cocos2d::Node* getNode() const { return node; }
    const std::string& getPendingText() const { return pendingText; }
    // The layout point of the box point ("aabbRelativeOffset"); false without a scene.
    bool screenPoint(cocos2d::Vec2& out) const;

    cocos2d::Color4B color{255, 255, 255, 255};
    cocos2d::Vec2 aabbRelativeOffset{0.0f, 0.0f};
    float fontSize = 32.0f;

private:
    void makeNode(cocos2d::Node* layer);
    void removeNode();

    std::string pendingText;
    cocos2d::Node* node = nullptr;
};
