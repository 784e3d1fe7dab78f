/*
 * Fills a bar with one button per element and hands the pressed element to the current mode's
 * tool. show builds the slots and binds them through the scene; a press runs the slot's callback,
 * which either reaches choose or, for a locked slot, opens the purchase popup. A purchase swaps
 * that callback and chooses the slot at once. The bar owns the slots, while the scene, the bar
 * node and the selection are plain pointers, so init must come before show, and the slots'
 * bindings must go before the slots do.
 */
#include "gui/widgets/GameplayQuickBar.h"

#include "foundation/Any.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "gui/widgets/ElementIcon.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "2d/Sprite.h"
#include "editor/CSLoader.h"
#include "ui/UIButton.h"

namespace {

void setChildVisible(cocos2d::Node* parent, const char* name, bool visible)
{
    if (cocos2d::Node* child = parent != nullptr ? parent->getChildByName(name) : nullptr) child->setVisible(visible);
}

// The player owns the element, or the world gives it for free.
bool isElementAvailable(const StringHash& element)
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    if (profile != nullptr && profile->isElementUnlocked(element)) return true;
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr && mode->isElementFree(element);
}

} // namespace

// ---------------------------------------------------------------- slots

void QuickBarSlot::highlight()
{
    if (button != nullptr) button->setHighlighted(true);
}

void QuickBarSlot::unhighlight()
{
    if (button != nullptr) button->setHighlighted(false);
}

std::unique_ptr<ParticleQuickBarSlot> ParticleQuickBarSlot::create(GameplayQuickBar& bar, const StringHash& element,
                                                                   bool saveForUndo)
{
    // The slot keeps only a plain pointer to this autoreleased node; adding it to the bar in show
    // is what keeps it alive.
    cocos2d::Node* node = cocos2d::CSLoader::createNode(GameplayQuickBar::SLOT_LAYOUT);
    auto* button = node != nullptr ? dynamic_cast<cocos2d::ui::Button*>(node->getChildByName("Button")) : nullptr;
    if (button == nullptr) {
        qz::tools::log("[ParticleQuickBarSlot] the slot layout '%s' has no button", GameplayQuickBar::SLOT_LAYOUT);
        return nullptr;
    }
    auto slot = std::make_unique<ParticleQuickBarSlot>();
    slot->node = node;
    slot->button = button;
    slot->bar = &bar;
    slot->element = element;
    slot->elementName = element.text();
    slot->saveForUndo = saveForUndo;
    if (cocos2d::Node* icon = button->getChildByName("Icon")) {
        if (ElementIcon* picture = ElementIcon::create(element)) {
            picture->setScale(1.0f);
            icon->addChild(picture);
        }
    }

    // Slots whose icons alike would leave the player guessing (the workers' powders) carry
    // their name under them.
    if (cocos2d::Node* label = button->getChildByName("Label")) {
        const std::string key = std::string("QuickBarSlot/") + element.text();
        // Without an exact entry for this element the label is hidden, so no raw key shows under
        // the icon.
        const bool named = Localization::getInstance().hasExactKey(key);
        if (named) BasePopup::setText(label, Localization::getInstance().get(key));
        label->setVisible(named);
    }

    const bool sold = Store::getInstance()->getItem(element.text()) != nullptr;
    if (isElementAvailable(element) || !sold) {
        slot->makeAvailable();
    } else {
        slot->locked = true;
        setChildVisible(button, "Disabled", false);
        setChildVisible(button, "Locked", true);
        // The callback is stored inside the slot it points to, so the plain pointer lives as long
        // as the callback does.
        ParticleQuickBarSlot* raw = slot.get();
        slot->callback = [raw] {
            BaseScene* scene = raw->bar->getScene();
            if (scene == nullptr) return;
            // The store's purchase popup answers true once the element is bought.
            ElementOfferRequest request;
            request.element = raw->elementName;
            request.onResult = raw->purchaseAnswer();
            screens::open(*scene, "ElementPurchasePopup", qz::tools::Any(request));
        };
    }
    return slot;
}

void ParticleQuickBarSlot::makeAvailable()
{
    locked = false;
    setChildVisible(button, "Disabled", false);
    setChildVisible(button, "Locked", false);
    // Replaces whatever the slot did before, including the popup; a binding made by bindSlot looks
    // the callback up at each press and so picks up the new one.
    callback = [this] { bar->choose(*this); };
}

std::function<void(bool)> ParticleQuickBarSlot::purchaseAnswer()
{
    // The token dies with the slot, so it is tested before any member is touched through `this`.
    std::weak_ptr<int> alive = aliveToken;
    return [this, alive](bool bought) {
        if (alive.expired()) {
            qz::tools::log("[ParticleQuickBarSlot] the slot was removed while its purchase popup was open");
            return;
        }
        if (bought) onPurchased();
    };
}

void ParticleQuickBarSlot::onPurchased()
{
    // Must come first: until the callback is replaced, calling it would open the purchase popup
    // again.
    makeAvailable();
    callback();
    bar->bindSlot(*this);
}

// ---------------------------------------------------------------- the bar

GameplayQuickBar::~GameplayQuickBar()
{
    // This uses the scene and the bar node given to init, so both must still exist when the bar is
    // destroyed.
    clearSlots();
}

void GameplayQuickBar::init(BaseScene* owner, cocos2d::Node* node)
{
    scene = owner;
    barNode = node;
    spacing = SPACING;
    selected = nullptr;
    toggleButton = node != nullptr ? dynamic_cast<cocos2d::ui::Widget*>(node->getChildByName("Toggle")) : nullptr;
    // With a toggle 20 wide the first slot starts at 2 + 20 = 22; without a toggle it starts at 2.
    startX = spacing + (toggleButton != nullptr ? toggleButton->getContentSize().width : 0.0f);
    flipArrow();
}

void GameplayQuickBar::clearSlots()
{
    for (const std::unique_ptr<QuickBarSlot>& slot : slots) {
        // The scene's callbacks hold plain slot pointers, so they are removed while the slots
        // still exist. The selection is reset at the end for the same reason.
        if (scene != nullptr && slot->button != nullptr) scene->removeTouchCallback(slot->button);
        if (barNode != nullptr && slot->node != nullptr) barNode->removeChild(slot->node, true);
    }
    slots.clear();
    selected = nullptr;
}

void GameplayQuickBar::show(const std::vector<StringHash>& elements, bool saveForUndo)
{
    if (barNode == nullptr) return;
    clearSlots();
    for (const StringHash& element : elements) {
        std::unique_ptr<ParticleQuickBarSlot> slot = ParticleQuickBarSlot::create(*this, element, saveForUndo);
        if (!slot) continue;
        // With startX 22, the slots land at 22, 66 and 110, each step being 42 + 2. Only slots
        // already stored are counted, so an element whose layout failed to load leaves no gap.
        slot->node->setPosition(float(slots.size()) * (slot->width + spacing) + startX, 0.0f);
        barNode->addChild(slot->node);
        // Locked element slots also report enabled, so they are bound too and a press can offer
        // the purchase.
        if (slot->isEnabled()) {
            bindSlot(*slot);
            slot->onAddedEnabled();
        } else {
            slot->onAddedDisabled();
        }
        // Moving the unique_ptr leaves the slot at the same address, so the pointer captured by
        // bindSlot stays valid.
        slots.push_back(std::move(slot));
    }
    selected = nullptr;
    folded = false;
    barNode->setVisible(true);
    if (scene != nullptr && toggleButton != nullptr)
        scene->addTouchCallback(
            toggleButton, [this] { fold(); }, audio::getButtonSound());
}

void GameplayQuickBar::bindSlot(QuickBarSlot& slot)
{
    if (scene == nullptr || slot.button == nullptr) return;
    // The callback is read when the button is pressed, not when it is bound.
    QuickBarSlot* raw = &slot;
    scene->addTouchCallback(
        slot.button,
        [raw] {
            if (raw->callback) raw->callback();
        },
        nullptr);
}

void GameplayQuickBar::hide(bool clear)
{
    // Without `clear` the slots, their bindings and the selection survive, and only the bar node
    // is hidden.
    if (clear) clearSlots();
    if (barNode != nullptr) barNode->setVisible(false);
}

bool GameplayQuickBar::isVisible() const
{
    return barNode != nullptr && barNode->isVisible();
}

void GameplayQuickBar::choose(QuickBarSlot& slot)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
    if (tool != nullptr) {
        // Any other kind of tool is exchanged for a brush of the same size. The tool is then
        // fetched again, so the settings below go to the one now in place.
        if (tool->getKind() != GameBoardTool::Brush) {
            mode->setTool(GameBoardTool::Brush, static_cast<int32_t>(tool->getBrushSize()));
            tool = mode->getTool();
        }
        tool->setEraseMode(false);
        tool->setSaveForUndo(slot.saveForUndo);
        tool->setElement(slot.element);
    }
    // The slot is highlighted even when there is no mode or tool to receive its element.
    select(&slot);
}

void GameplayQuickBar::select(QuickBarSlot* slot)
{
    // The old slot is released before the new one lights up, so choosing the selected slot again
    // leaves it highlighted.
    if (selected != nullptr) selected->unhighlight();
    selected = slot;
    if (selected != nullptr) selected->highlight();
}

void GameplayQuickBar::fold()
{
    for (const std::unique_ptr<QuickBarSlot>& slot : slots) {
        slot->node->setVisible(false);
        // Hidden slots lose their bindings as well, and unfold binds them again. The selection is
        // kept, so keyboard steps go on from it.
        if (scene != nullptr) scene->removeTouchCallback(slot->button);
    }
    folded = true;
    flipArrow();
    if (scene != nullptr && toggleButton != nullptr)
        scene->addTouchCallback(
            toggleButton, [this] { unfold(); }, audio::getButtonSound());
}

void GameplayQuickBar::unfold()
{
    for (const std::unique_ptr<QuickBarSlot>& slot : slots) {
        slot->node->setVisible(true);
        bindSlot(*slot);
    }
    folded = false;
    flipArrow();
    if (scene != nullptr && toggleButton != nullptr)
        scene->addTouchCallback(
            toggleButton, [this] { fold(); }, audio::getButtonSound());
}

void GameplayQuickBar::flipArrow()
{
    auto* arrow = barNode != nullptr ? dynamic_cast<cocos2d::Sprite*>(barNode->getChildByName("Arrow")) : nullptr;
    // Mirrors the arrow from its present state, so two calls cancel out.
    if (arrow != nullptr) arrow->setFlippedX(!arrow->isFlippedX());
}

void GameplayQuickBar::chooseByKey(size_t index)
{
    // The index must be below the slot count; both callers ensure this by returning early on an
    // empty bar and wrapping at the ends.
    QuickBarSlot& slot = *slots[index];
    // The flag stays set on the slot, so later presses by touch save for undo as well. A locked
    // slot opens its popup here and the selection does not move.
    slot.saveForUndo = true;
    if (slot.callback) slot.callback();
}

void GameplayQuickBar::selectNext()
{
    if (slots.empty()) return;
    // The first step only highlights a slot; the tool receives an element from the next step on.
    if (selected == nullptr) {
        select(slots.front().get());
        return;
    }
    uint16_t index = 0;
    while (index < slots.size() && slots[index].get() != selected) ++index;
    // Wraps at the end: with three slots, index 2 gives 3, which is not below 3, so slot 0 is
    // chosen.
    chooseByKey(index + 1u < slots.size() ? index + 1u : 0u);
}

void GameplayQuickBar::selectPrevious()
{
    if (slots.empty()) return;
    if (selected == nullptr) {
        select(slots.back().get());
        return;
    }
    uint16_t index = 0;
    while (index < slots.size() && slots[index].get() != selected) ++index;
    // Wraps at the start: from index 0 of three slots it goes to 2. Testing before subtracting
    // keeps the unsigned index from underflowing.
    chooseByKey(index > 0 ? index - 1u : slots.size() - 1u);
}
