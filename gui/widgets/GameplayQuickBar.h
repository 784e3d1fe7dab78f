#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHash.h"

namespace cocos2d {
class Node;
namespace ui {
class Button;
class Widget;
} // namespace ui
} // namespace cocos2d
class BaseScene;
class GameplayQuickBar;

// One button of the quick bar.
class QuickBarSlot {
public:
    static constexpr float WIDTH = 42.0f;

    virtual ~QuickBarSlot() = default;
    virtual bool isEnabled() const = 0;
    virtual void onAddedDisabled() {}
    virtual void onAddedEnabled() {}
    // The button's highlighted state on / off.
    virtual void highlight();
    virtual void unhighlight();

    cocos2d::Node* node = nullptr;
    cocos2d::ui::Button* button = nullptr;
    std::function<void()> callback;
    float width = WIDTH;
    GameplayQuickBar* bar = nullptr;
    std::string elementName;
    StringHash element;
    bool saveForUndo = true;
};

// A slot that paints with an element: available when the player owns the element, the world
// gives it for free or the store does not sell it; locked (its purchase popup) otherwise.
class ParticleQuickBarSlot : public QuickBarSlot {
public:
    // Loads "GameResources/GUI/QuickBar/QuickBarElementSlot.csb"; null when it cannot.
    static std::unique_ptr<ParticleQuickBarSlot> create(GameplayQuickBar& bar, const StringHash& element,
                                                        bool saveForUndo);
    bool isEnabled() const override { return true; }
    bool isLocked() const { return locked; }
    // The slot is the player's now: its button chooses it.
    void makeAvailable();
    // The store sold the element: the slot becomes available, is chosen and bound again.
    void onPurchased();
    // The answer of the purchase popup opened from this slot. It holds only a weak view of
    // the slot's liveness token: a bar rebuilt (or gone) while the popup is open drops the
    // slot, and the answer then touches nothing.
    std::function<void(bool)> purchaseAnswer();

private:
    bool locked = false;
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
};

// The row of element buttons a level can put in front of the player instead of the element
// picker ("top_left/QuickBar" of the gameplay scene, with its "Toggle" button and "Arrow").
// Pressing a slot makes its element the current tool's; the toggle folds the slots away and
// back; focus navigation steps through them. The scene's touch-callback table binds the
// buttons.
class GameplayQuickBar {
public:
    static constexpr float SPACING = 2.0f;
    static constexpr const char* SLOT_LAYOUT = "GameResources/GUI/QuickBar/QuickBarElementSlot.csb";

    GameplayQuickBar() = default;
    ~GameplayQuickBar();
    GameplayQuickBar(const GameplayQuickBar&) = delete;
    GameplayQuickBar& operator=(const GameplayQuickBar&) = delete;

    void init(BaseScene* scene, cocos2d::Node* barNode);
    // A slot per element, in order, unfolded and with no selection; the bar shows.
    void show(const std::vector<StringHash>& elements, bool saveForUndo);
    void hide(bool clear);
    bool isVisible() const;
    bool isFolded() const { return folded; }
    void selectNext();
    void selectPrevious();

    // Choosing a slot: its element on a brush-like tool, then the slot selected.
    void choose(QuickBarSlot& slot);
    void bindSlot(QuickBarSlot& slot);

    const std::vector<std::unique_ptr<QuickBarSlot>>& getSlots() const { return slots; }
    QuickBarSlot* getSelected() const { return selected; }
    float getStartX() const { return startX; }
    cocos2d::Node* getBarNode() const { return barNode; }
    BaseScene* getScene() const { return scene; }

private:
    void clearSlots();
    void select(QuickBarSlot* slot);
    void fold();
    void unfold();
    void flipArrow();
    // The slot chosen by the keyboard as by touch, its undo flag set.
    void chooseByKey(size_t index);

    float spacing = SPACING;
    BaseScene* scene = nullptr;
    cocos2d::Node* barNode = nullptr;
    std::vector<std::unique_ptr<QuickBarSlot>> slots;
    QuickBarSlot* selected = nullptr;
    cocos2d::ui::Widget* toggleButton = nullptr;
    float startX = 0.0f;
    bool folded = false;
};
