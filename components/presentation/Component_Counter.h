#pragma once

#include <cstdint>
#include <string>

#include "components/campaign/WorkerLevelValues.h"
#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"
#include "math/Color.h"
#include "math/Vec2.h"

namespace cocos2d {
class Label;
class Sprite;
} // namespace cocos2d

// A number over its entity, optionally with a small icon, in the gameplay scene's "Layer": other
// components set it, pop it in and shrink it away. The label follows the entity's box point
// ("aabbRelativeOffset", fractions of the box from its lower-left corner) on screen and the
// camera's zoom. A count set before the scene has its "Layer" waits for "gameplay_ready".
class Component_Counter : public Component, public qz::tools::GlobalListener, public CounterValues {
public:
    static constexpr const char* FONT = "GameResources/GUI/editundo.ttf";
    static constexpr const char* ICON_FOLDER = "GameResources/CollectEffects/";
    static constexpr float ICON_SCALE = 2.5f;
    // The number sits this far right of the point when there is an icon.
    static constexpr float ICON_GAP = 10.0f;

    ~Component_Counter() override;

    // The entity's "Counter" component; null when it has none.
    static Component_Counter* getFrom(const Entity* entity);

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The label shows n (made first when the scene allows), else n waits as the pending count.
    void setCount(int32_t n) override;
    // setCount, then the pop-in: the label grows from 0.01 to the camera's zoom over 0.5 s.
    void show(int32_t n);
    // The shrink-out: the label shrinks to 0.01 over 1 s and is then hidden.
    void hide();

    cocos2d::Label* getLabel() const { return label; }
    cocos2d::Sprite* getIcon() const { return iconSprite; }
    int32_t getPendingCount() const { return pendingCount; }
    bool isAnimating() const { return animating; }
    // The layout point of the box point ("aabbRelativeOffset"); false without a scene.
    bool screenPoint(cocos2d::Vec2& out) const;

    cocos2d::Color4B color{255, 255, 255, 255};
    cocos2d::Vec2 aabbRelativeOffset{0.0f, 0.0f};
    std::string icon;
    float fontSize = 32.0f;
    bool animating = false;

private:
    void ensureLabel();
    void removeLabel();
    void makeIcon();
    void dropIcon();
    static void copyIcon(const Component_Counter& from, Component_Counter& to);

    int32_t pendingCount = -1;
    cocos2d::Label* label = nullptr;
    cocos2d::Sprite* iconSprite = nullptr;
    bool waitingForScene = false;
};
