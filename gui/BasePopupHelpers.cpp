// Helpers every popup shares: texts and icons of the standard dialog layout, extra layouts,
// scroll-view grids, timelines, buttons by path, the tutorial arrow and the currency labels.

#include <algorithm>

#include "foundation/Log.h"
#include "gui/BasePopup.h"
#include "store/CurrencyEffects.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "editor/ActionTimeline.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"

using namespace cocos2d;

namespace {
// The nine containers that a layout shares by name with this popup's root. addLayout and
// clearAnchors walk this list, so a container with a name outside it is neither filled nor emptied
// by them.
const char* const kAnchors[9] = {"top_left", "top",         "top_right", "left",        "center",
                                 "right",    "bottom_left", "bottom",    "bottom_right"};
const char* const kTitle = "center/MainPanel/LabelTitle";
const char* const kInfo = "center/MainPanel/LabelInfo";
const char* const kInfoB = "center/MainPanel/LabelInfoB";
const char* const kIconHolder = "center/MainPanel/IconPopup";
const char* const kWorldName = "center/MainPanel/LabelWorldName";
const char* const kManaLabel = "top/Node/Shop/ContainerMana/LabelManaCount";
const char* const kKarmaLabel = "top/Node/Shop/ContainerKarma/LabelKarmaCount";

std::string layoutPath(const std::string& name)
{
    return "GameResources/GUI/" + name + ".csb";
}
} // namespace

// ---- texts and icons -----------------------------------------------------------------------

void BasePopup::setText(Node* widget, const std::string& text)
{
    // The three kinds of text control are unrelated classes, so at most one cast succeeds. A null
    // widget fails all three casts, which is why the setters below can hand over the result of
    // getControl unchecked.
    if (auto* label = dynamic_cast<ui::Text*>(widget))
        label->setString(text);
    else if (auto* plain = dynamic_cast<Label*>(widget))
        plain->setString(text);
    else if (auto* field = dynamic_cast<ui::TextField*>(widget))
        field->setString(text);
}

void BasePopup::setTitle(const std::string& text)
{
    setText(getControl(kTitle), text);
}

void BasePopup::setInfo(const std::string& text)
{
    setText(getControl(kInfo), text);
}

void BasePopup::setInfoB(const std::string& text)
{
    setText(getControl(kInfoB), text);
}

void BasePopup::setErrorInfo(const std::string& text)
{
    Node* info = getControl(kInfo);
    setText(info, text);
    // Only a ui::Text gets the colour. Nothing here sets it back: a later setInfo changes the
    // string and the text stays red.
    if (auto* label = dynamic_cast<ui::Text*>(info)) label->setTextColor(Color4B(255, 0, 0, 255));
}

void BasePopup::setWorldName(const std::string& title)
{
    setText(getControl(kWorldName), "\"" + title + "\"");
}

void BasePopup::setIcon(const std::string& frameName)
{
    Node* holder = getControl(kIconHolder);
    if (!holder) return;
    Sprite* icon = Sprite::createWithSpriteFrameName(frameName);
    if (!icon) {
        qz::tools::log("[BasePopup::setIcon] no sprite frame '%s'", frameName.c_str());
        return;
    }
    // The filter belongs to the texture, not to the sprite, so everything else drawn from the same
    // atlas texture loses its smoothing too.
    if (icon->getTexture()) icon->getTexture()->setAliasTexParameters();
    // The holder is not emptied first: a second call puts another icon over the earlier one.
    holder->addChild(icon);
}

// ---- extra layouts -------------------------------------------------------------------------

void BasePopup::addLayout(const std::string& name, const std::string& prefix)
{
    Node* loaded = CSLoader::createNode(layoutPath(name));
    if (!loaded) {
        qz::tools::log("[BasePopup::addLayout] could not load '%s'", name.c_str());
        return;
    }
    // Only the children of the nine containers change owner. The loaded root and whatever else
    // hangs from it were never added to the scene and go with the autorelease pool.
    for (const char* anchor : kAnchors) moveAnchorChildren(anchor, loaded);
    // Localising after the move lets the new nodes be found under this popup's root. It covers the
    // whole root, so texts that were there before are looked up with this prefix as well.
    localize(prefix + "/", root);
}

void BasePopup::moveAnchorChildren(const std::string& anchor, Node* loaded)
{
    Node* from = loaded ? loaded->getChildByName(anchor) : nullptr;
    Node* to = getControl(anchor);
    if (!from || !to) {
        qz::tools::log("[BasePopup::moveAnchorChildren] anchor '%s' missing", anchor.c_str());
        return;
    }
    // A copy of the list, because each removal below takes an element out of the container's own
    // vector.
    const std::vector<Node*> children = from->getChildren();
    for (Node* child : children) {
        // The parent may hold the last reference, so the child is retained across the gap between
        // the two parents. Removing it without cleanup keeps its actions and scheduled callbacks.
        child->retain();
        child->removeFromParentAndCleanup(false);
        to->addChild(child);
        child->release();
    }
}

void BasePopup::clearAnchors()
{
    for (const char* anchor : kAnchors)
        if (Node* container = root ? root->getChildByName(anchor) : nullptr)
            container->removeAllChildrenWithCleanup(true);
    // The bindings are keyed by widgets, many of which have just been removed, so none may stay
    // behind. Controls needed afterwards have to be bound again.
    widgetCallbacks.clear();
}

Node* BasePopup::addCocosNode(Node* parent, const std::string& name, const std::string& prefix)
{
    if (!parent) return nullptr;
    Node* node = CSLoader::createNode(layoutPath(name));
    if (!node) {
        qz::tools::log("[BasePopup::addCocosNode] could not load '%s'", name.c_str());
        return nullptr;
    }
    parent->addChild(node);
    // The keys start at parent, not at the new node, and siblings added earlier are gone through
    // again on each call.
    localize(prefix + "/", parent);
    return node;
}

std::vector<Node*> BasePopup::fillScrollView(ui::ScrollView* view, const std::string& name, const std::string& prefix,
                                             float marginX, float marginY, float spacingX, float spacingY, int columns,
                                             int rows, int lastCount, bool columnMajor)
{
    std::vector<Node*> items;
    if (!view) return items;
    view->setScrollBarEnabled(false);
    if (columns * rows < 1) return items;

    // This copy is only measured and never gets a parent. Its size fixes the inner area and stands
    // in for an item that fails to load.
    Node* sample = CSLoader::createNode(layoutPath(name));
    if (!sample) {
        qz::tools::log("[BasePopup::fillScrollView] could not load '%s'", name.c_str());
        return items;
    }
    const Size item = sample->getContentSize();
    // The inner area is the margin, the items and the gaps between them, but never smaller than
    // the view. With 3 columns of width 100, spacing 10 and margin 20 the width is 110 * 3 + 20 -
    // 10 = 340. There is no margin on the far side.
    const Size own = view->getContentSize();
    const Size inner(std::max(own.width, (item.width + spacingX) * float(columns) + marginX - spacingX),
                     std::max(own.height, (item.height + spacingY) * float(rows) + marginY - spacingY));
    const float top = inner.height - marginY;

    auto place = [&](Vec2& p) -> Node* {
        Node* node = addCocosNode(view, name, prefix);
        if (!node) return nullptr;
        // With the anchor at the top-left corner, p is that corner of the item, and the grid grows
        // right and down from it.
        node->setAnchorPoint(Vec2(0.0f, 1.0f));
        node->setPosition(p);
        items.push_back(node);
        return node;
    };

    // Row by row with margin 20, width 100 and spacing 10, x runs 20, 130, 240; then it returns to
    // 20 and y drops by one item height plus the spacing.
    Vec2 p(marginX, top);
    const int lines = columnMajor ? columns : rows;
    const int perLine = columnMajor ? rows : columns;
    for (int line = 0; line < lines; ++line) {
        // Seven items in rows of three need rows = 3 and lastCount = 1, giving 3, 3 and 1. A
        // lastCount of 0 means a full last line.
        const int count = (lastCount != 0 && line == lines - 1) ? lastCount : perLine;
        Node* last = nullptr;
        for (int i = 0; i < count; ++i) {
            last = place(p);
            const Size size = last ? last->getContentSize() : item;
            if (columnMajor)
                p.y -= size.height + spacingY;
            else
                p.x += spacingX + size.width;
        }
        // The step to the next line follows the last item placed in this one, so items of
        // different sizes in one line are not levelled out.
        const Size size = last ? last->getContentSize() : item;
        if (columnMajor) {
            p.x += spacingX + size.width;
            p.y = top;
        } else {
            p.x = marginX;
            p.y -= size.height + spacingY;
        }
    }
    // The positions were counted down from this height, so the inner container must get exactly
    // this size.
    view->setInnerContainerSize(inner);
    return items;
}

// ---- timelines -----------------------------------------------------------------------------

cocostudio::timeline::ActionTimeline* BasePopup::runTimeline(Node* node, const std::string& name)
{
    if (!node) return nullptr;
    auto* timeline = CSLoader::createTimeline(layoutName() + "/" + name + ".csb");
    // Running the action ties the timeline to the nodes below node; only then can a frame be
    // applied to them. The file is looked up under layoutName(), even when loadedLayout names
    // another layout.
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    return timeline;
}

cocostudio::timeline::ActionTimeline* BasePopup::playTimelineOnce(Node* node, const std::string& name,
                                                                  const std::string& animation)
{
    if (!node) return nullptr;
    auto* timeline = CSLoader::createTimeline(layoutName() + "/" + name + ".csb");
    node->runAction(timeline);
    timeline->play(animation, false);
    return timeline;
}

Node* BasePopup::createLoopingAnimation(const std::string& name)
{
    Node* node = CSLoader::createNode(layoutPath(name));
    if (!node) return nullptr;
    auto* timeline = CSLoader::createTimeline(layoutPath(name));
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    return node;
}

// ---- buttons, tutorial arrow, currencies ---------------------------------------------------

void BasePopup::addTouchCallbackByName(const std::string& path, std::function<void()> callback,
                                       qz::tools::Sound* clickSound)
{
    auto* widget = dynamic_cast<ui::Widget*>(getControl(path));
    if (!widget) return;
    addTouchCallback(widget, std::move(callback), clickSound);
}

Sprite* BasePopup::addTutorialArrow(Node* parent, const std::string& image, float offsetX, float offsetY, float moveX,
                                    float moveY, float period)
{
    if (!parent) return nullptr;
    Sprite* arrow = Sprite::create(image);
    if (!arrow) {
        qz::tools::log("[BasePopup::addTutorialArrow] no picture '%s'", image.c_str());
        return nullptr;
    }
    if (arrow->getTexture()) arrow->getTexture()->setAliasTexParameters();
    arrow->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size size = parent->getContentSize();
    // A parent of 200 x 100 with offset (0, 30) puts the arrow at (100, 80).
    arrow->setPosition(size.width / 2 + offsetX, size.height / 2 + offsetY);
    // Each way takes half the period, and the opposite moves cancel out, so the arrow does not
    // drift however long it repeats.
    auto* there = MoveBy::create(period / 2, Vec2(moveX, moveY));
    auto* back = MoveBy::create(period / 2, Vec2(-moveX, -moveY));
    arrow->runAction(RepeatForever::create(Sequence::create(there, back, nullptr)));
    parent->addChild(arrow, 10);
    return arrow;
}

void BasePopup::refreshCurrencyLabels()
{
    Node* mana = getControl(kManaLabel);
    Node* karma = getControl(kKarmaLabel);
    setText(mana, std::to_string(CurrencyEffects::getDisplayedMana()));
    setText(karma, std::to_string(CurrencyEffects::getDisplayedKarma()));
    if (!CurrencyEffects::isCounterAnimationEnabled()) return;
    for (auto [label, isKarma] : {std::pair{mana, false}, std::pair{karma, true}}) {
        if (!label) continue;
        // An earlier counter still running would go on writing to the same label beside the new
        // one.
        label->stopAllActions();
        if (Action* counter = CurrencyEffects::createCounterAction(isKarma)) label->runAction(counter);
    }
}

void BasePopup::answerAndClose(const std::function<void()>& callback)
{
    if (!enabled) return;
    // Cleared before the callback runs, so a second answer given from inside it returns at once.
    enabled = false;
    if (callback) callback();
    // If the callback opened another popup on top, this call only logs, and this one leaves once
    // it is the top again.
    close();
}
