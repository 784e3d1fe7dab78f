// The "gui" commands: controls found by node path, menus, popups, tips and mask shapes. Each
// finishes at once, except the notice and the splash picture, which hold their block until they
// close, and a node path that begins with "[" and has no "]", which holds its block there.

#include <cmath>
#include <cstdio>

#include "elements/JobPowderBehaviours.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "story/ScriptCommands.h"
#include "story/ScriptInterfaceCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "story/StoryReader.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "renderer/Texture2D.h"
#include "ui/UIButton.h"

namespace {

// Carries out script commands on the game's interface in two stages: deserialize() reads the
// arguments in the order the script gives them, and start() later acts on them and moves the block
// on. Commands aimed at a control first pass their path to resolveNodePath(), whose result also
// tells whether a tip belongs to the current level. Tips are child nodes found again by name, so
// the creating and the destroying command must arrive at the same name. Mask commands measure a
// control in scene coordinates and add a stretched picture to the stencil held by StoryInterface.
// Apart from the arguments, state lives in StoryInterface, the current level and the node tree.
const std::string kTipsFolder = "GameResources/Graphics/Tips/";
const std::string kRectangleMask = "GameResources/Graphics/Rendering/RectangleMaskFull.png";
const std::string kTextTipFont = "editundo.ttf";
// How far (scene points) a text tip keeps from the screen's edges.
constexpr float kTipScreenMargin = 6.0f;

// Looked up afresh at each use, because the current campaign and its level can change between
// commands. Null means there is no campaign or it has no current level; callers then skip the tip
// bookkeeping and still carry on.
StoryLevel* currentLevel()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
}

// A picture named by a script, or null (with a log line) when the name is not a plain resource
// name or the file cannot be read.
cocos2d::Sprite* scriptPicture(const std::string& path)
{
    // The check sees the whole joined path, folder and extension included, and runs before the
    // file system is touched. A caller that adds a prefix must therefore keep the result a valid
    // resource name.
    if (!qz::tools::strings::isSafeResourceName(path)) {
        qz::tools::log("[gui] refused picture name \"%s\"", path.c_str());
        return nullptr;
    }
    return cocos2d::Sprite::create(path);
}

// Moves the node by bob and back every period seconds, for ever.
void bobForever(cocos2d::Node* node, const StoryPoint& bob, float period)
{
    // Each leg takes half the period: with a bob of (0, 5) and a period of 2 the node rises 5
    // units in one second and sinks back in the next. The second leg is the exact negative of the
    // first, so the node does not drift over many rounds.
    const cocos2d::Vec2 by(bob.x, bob.y);
    auto* there = cocos2d::MoveBy::create(period * 0.5f, by);
    auto* back = cocos2d::MoveBy::create(period * 0.5f, -by);
    node->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(there, back, nullptr)));
}

// A new tip replaces the child of the same name (which stays registered with the level until the
// level lets its tips go).
void removeChildNamed(cocos2d::Node* parent, const std::string& name)
{
    if (cocos2d::Node* old = parent->getChildByName(name)) old->removeFromParentAndCleanup(true);
}

// Adds the tip to the control; tips outside popups are registered with the current level.
void addTip(cocos2d::Node* control, cocos2d::Node* tip, bool outsidePopup)
{
    // As a child, the tip goes away together with its control. The level is told only about tips
    // outside popups, so that it can let them go itself while their control lives on.
    control->addChild(tip);
    if (!outsidePopup) return;
    if (StoryLevel* level = currentLevel()) level->addTip(tip);
}

// The control's box in scene coordinates: lower-left and upper-right corners.
void sceneBox(cocos2d::Node* control, cocos2d::Vec2& lower, cocos2d::Vec2& upper)
{
    // The bounding box is given in the parent's coordinates, so it is the parent, not the control,
    // that converts both corners. A control without a parent has nothing to convert through and
    // keeps its box as it is.
    const cocos2d::Rect box = control->getBoundingBox();
    cocos2d::Node* parent = control->getParent();
    lower = parent != nullptr ? parent->convertToWorldSpace(box.origin) : box.origin;
    const cocos2d::Vec2 far(box.origin.x + box.size.width, box.origin.y + box.size.height);
    upper = parent != nullptr ? parent->convertToWorldSpace(far) : far;
}

// The same box as a rectangle.
cocos2d::Rect sceneRect(cocos2d::Node* node)
{
    cocos2d::Vec2 lower, upper;
    sceneBox(node, lower, upper);
    return cocos2d::Rect(lower.x, lower.y, upper.x - lower.x, upper.y - lower.y);
}

// A text tip beside a control near the screen's edge is moved back onto the screen, its bobbing
// included, and one wider than the screen is drawn smaller: the player reads all of it.
void keepOnScreen(cocos2d::Node* tip, const StoryPoint& bob)
{
    // The tip must already be attached: its scene position and the final move both go through the
    // parent. Call this before the bobbing starts, so that the box is measured at the resting
    // position.
    cocos2d::Node* parent = tip->getParent();
    if (parent == nullptr) return;
    const cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    // The bob distance widens the margin on both sides, whichever way the tip moves: a bob of (0,
    // -4) gives margins of 6 across and 10 up and down.
    const float marginX = kTipScreenMargin + std::fabs(bob.x), marginY = kTipScreenMargin + std::fabs(bob.y);
    // Without this exit a tiny screen or a huge bob would make the room zero or negative, and the
    // scaling below would flatten or mirror the tip.
    if (visible.width <= 2 * marginX || visible.height <= 2 * marginY) return;
    cocos2d::Rect box = sceneRect(tip);
    const float room = visible.width - 2 * marginX;
    if (box.size.width > room) {
        const float shrink = room / box.size.width;
        // Both axes shrink by the same factor, which keeps the proportions the label was given. On
        // a screen 480 wide with a margin of 6 the room is 468, so a tip 520 wide is scaled by
        // 0.9. Scaling moves the edges around the anchor point, so the box has to be measured
        // again before the shift is worked out.
        tip->setScale(tip->getScaleX() * shrink, tip->getScaleY() * shrink);
        box = sceneRect(tip);
    }
    cocos2d::Vec2 by;
    // The shift is just enough to bring the offending edge back to the margin. With a visible
    // width of 480 from origin 0 and a margin of 6, a box ending at 500 gets by.x = 474 - 500 =
    // -26.
    if (box.getMinX() < origin.x + marginX)
        by.x = origin.x + marginX - box.getMinX();
    else if (box.getMaxX() > origin.x + visible.width - marginX)
        by.x = origin.x + visible.width - marginX - box.getMaxX();
    if (box.getMinY() < origin.y + marginY)
        by.y = origin.y + marginY - box.getMinY();
    else if (box.getMaxY() > origin.y + visible.height - marginY)
        by.y = origin.y + visible.height - marginY - box.getMaxY();
    if (by.x == 0.0f && by.y == 0.0f) return;
    // The shift is in scene units but the position is in the parent's. Converting two points and
    // taking their difference cancels the parent's own position and leaves its scale: under a
    // parent drawn at double size, -26 becomes -13.
    const cocos2d::Vec2 from = parent->convertToNodeSpace(box.origin);
    const cocos2d::Vec2 to = parent->convertToNodeSpace(box.origin + by);
    tip->setPosition(tip->getPosition() + (to - from));
}

// A mask shape over the box: anchored at its lower-left corner and stretched by the box's size
// (plus the extra size) over the picture's own size.
void addMaskShape(cocos2d::Sprite* shape, const cocos2d::Vec2& at, float width, float height)
{
    const cocos2d::Size own = shape->getContentSize();
    // An empty picture would lead to a division by zero in the scale below, so no shape is added
    // for it.
    if (own.width <= 0.0f || own.height <= 0.0f) return;
    // With the anchor in the lower-left corner, `at` is that corner and the stretching grows up
    // and to the right. A picture 40 wide over a box 120 wide gets a horizontal scale of 3.
    shape->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    shape->setScale(width / own.width, height / own.height);
    shape->setPosition(at);
    StoryInterface::get().addToStencil(shape);
}

} // namespace

// ---------------------------------------------------------------- node paths

NodePathTarget resolveNodePath(const std::string& path)
{
    StoryInterface& ui = StoryInterface::get();
    NodePathTarget target;
    if (!path.empty() && path[0] == '[') {
        // For "[popup]Panel/Button" the bracket closes at index 6, which gives the selector
        // "popup" and the rest "Panel/Button". A path that opens a bracket and never closes it is
        // marked malformed; callers must test that before the control, since they answer it by not
        // advancing.
        const size_t close = path.find(']', 1);
        if (close == std::string::npos) {
            qz::tools::log("[gui] node path \"%s\" has no \"]\"; the script waits here", path.c_str());
            target.malformed = true;
            return target;
        }
        target.selector = path.substr(1, close - 1);
        const std::string rest = path.substr(close + 1);
        if (target.selector == "gameplay") {
            target.control = ui.findControl(StoryInterface::Root::Scene, rest);
            target.outsidePopup = true;
        } else if (target.selector == "popup") {
            target.control = ui.findControl(StoryInterface::Root::Popup, rest);
        } else {
            // Every selector other than "gameplay" and "popup" ends up here, the empty one of "[]"
            // included. The selector is kept in the result, so a caller can still tell which one
            // was written.
            target.control = ui.findControl(StoryInterface::Root::Overlay, rest);
            target.outsidePopup = true;
        }
        return target;
    }
    // A path without a selector tries the popup first, so a popup's control wins over one with the
    // same path in the scene. outsidePopup is set on the fallback even if the scene has no such
    // control either; it means something only when control is not null.
    target.control = ui.findControl(StoryInterface::Root::Popup, path);
    if (target.control == nullptr) {
        target.control = ui.findControl(StoryInterface::Root::Scene, path);
        target.outsidePopup = true;
    }
    return target;
}

void GuiNodeVisibilityStep::deserialize(StoryReader& reader)
{
    path = reader.readStringArgument();
}

void GuiNodeVisibilityStep::setVisible(bool visible)
{
    const NodePathTarget target = resolveNodePath(path);
    // Two failures are treated differently: a malformed path returns without advancing, which
    // holds the block, while a control that is not found is passed over and the script goes on.
    if (target.malformed) return;
    if (target.control != nullptr) target.control->setVisible(visible);
    block->advance();
}

// ---------------------------------------------------------------- popups, menus, values

void Gui_ClosePopups::start()
{
    StoryInterface::get().closePopups();
    block->advance();
}

void Gui_OpenMenu::deserialize(StoryReader& reader)
{
    menu = reader.readStringArgument();
}

void Gui_OpenMenu::start()
{
    StoryInterface::get().openGameplayMenu(menu);
    block->advance();
}

void Gui_SetPopupBackgroundOpacity::deserialize(StoryReader& reader)
{
    opacity = reader.readFloatArgument();
}

void Gui_SetPopupBackgroundOpacity::start()
{
    StoryInterface::get().setTopPopupDimOpacity(opacity);
    block->advance();
}

void Gui_SetNextLoadingScreenPicture::deserialize(StoryReader& reader)
{
    picture = reader.readStringArgument();
}

void Gui_SetNextLoadingScreenPicture::start()
{
    // The name is only stored on the running mode, not loaded or checked here. With no mode
    // running it is dropped.
    if (GameMode* mode = GameMode::getCurrent()) mode->nextLoadingScreenPicture = picture;
    block->advance();
}

void Gui_ShowJobsGUI::start()
{
    // Collects the unlocked powders in the order jobPowderNames() lists them. The list stays empty
    // when no mode is running or all of them are locked, and then the quick bar is left untouched.
    std::vector<std::string> shown;
    if (GameMode* mode = GameMode::getCurrent()) {
        for (const std::string& powder : jobPowderNames()) {
            if (!mode->isLocked(powder)) shown.emplace_back(powder);
        }
    }
    if (!shown.empty()) StoryInterface::get().showQuickBar(shown);
    block->advance();
}

// ---------------------------------------------------------------- tips

void Gui_ScreenTip::deserialize(StoryReader& reader)
{
    image = reader.readStringArgument();
    path = reader.readStringArgument();
    offset = reader.readPointArgument();
    bob = reader.readPointArgument();
    period = reader.readFloatArgument();
}

void Gui_ScreenTip::start()
{
    const NodePathTarget target = resolveNodePath(path);
    if (target.malformed) return;
    cocos2d::Node* control = target.control;
    if (control != nullptr) {
        // The picker's element button shows in full colour under a tip.
        if (target.selector == "popup" && StoryInterface::get().getTopPopupLayout() == "ElementScreen") {
            // A missing child and a child that is no button both give null from the cast, so one
            // test covers the two cases.
            if (auto* button = dynamic_cast<cocos2d::ui::Button*>(control->getChildByName("ButtonElement")))
                button->setColor(cocos2d::Color3B::WHITE);
        }
        // The old tip goes before the new picture is loaded, so a picture that is refused or
        // cannot be read leaves the control without this tip.
        removeChildNamed(control, image);
        if (cocos2d::Sprite* tip = scriptPicture(kTipsFolder + image + ".png")) {
            // Nearest-pixel sampling keeps the enlarged picture's edges hard. The setting belongs
            // to the texture, which cocos2d caches by file, so other sprites made from the same
            // picture get it too.
            if (tip->getTexture() != nullptr) tip->getTexture()->setAliasTexParameters();
            tip->setName(image);
            tip->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            const cocos2d::Size size = control->getContentSize();
            // The position is relative to the control's lower-left corner, since the tip becomes
            // its child. On a control of 200 by 60 an offset of (0, 40) puts the tip's centre at
            // (100, 70).
            tip->setPosition(size.width * 0.5f + offset.x, size.height * 0.5f + offset.y);
            bobForever(tip, bob, period);
            addTip(control, tip, target.outsidePopup);
        }
    }
    block->advance();
}

void Gui_ScreenTextTip::deserialize(StoryReader& reader)
{
    textKey = reader.readStringArgument();
    path = reader.readStringArgument();
    // Only the signs count. Horizontal runs 0, 1, 2 from left to right, while vertical runs from
    // top to bottom, so a positive y gives 0. These numbers index the alignment tables in start()
    // and also set the anchor, so the two uses must change together.
    const StoryPoint align = reader.readPointArgument();
    horizontal = align.x < 0.0f ? 0 : (align.x > 0.0f ? 2 : 1);
    vertical = align.y > 0.0f ? 0 : (align.y < 0.0f ? 2 : 1);
    offset = reader.readPointArgument();
    bob = reader.readPointArgument();
    period = reader.readFloatArgument();
}

void Gui_ScreenTextTip::start()
{
    const NodePathTarget target = resolveNodePath(path);
    if (target.malformed) return;
    cocos2d::Node* control = target.control;
    if (control != nullptr) {
        static const cocos2d::TextHAlignment kHorizontal[3] = {
            cocos2d::TextHAlignment::LEFT, cocos2d::TextHAlignment::CENTER, cocos2d::TextHAlignment::RIGHT};
        static const cocos2d::TextVAlignment kVertical[3] = {
            cocos2d::TextVAlignment::TOP, cocos2d::TextVAlignment::CENTER, cocos2d::TextVAlignment::BOTTOM};
        removeChildNamed(control, textKey);
        cocos2d::Label* label =
            cocos2d::Label::createWithTTF(Localization::getInstance().get(textKey), kTextTipFont, 80.0f,
                                          cocos2d::Size::ZERO, kHorizontal[horizontal], kVertical[vertical]);
        if (label != nullptr) {
            label->setName(textKey);
            // Derives the anchor from the same indices: align (-1, 1) gives 0 and 0, hence anchor
            // (0, 1), and the text extends right and down from its point. Align (1, -1) gives 2
            // and 2, hence (1, 0), and it extends left and up.
            label->setAnchorPoint(cocos2d::Vec2(0.5f * static_cast<float>(horizontal), 1.0f - 0.5f * vertical));
            const cocos2d::Size size = control->getContentSize();
            label->setPosition(size.width * 0.5f + offset.x, size.height * 0.5f + offset.y);
            // The glyphs are made at size 80 and drawn much smaller, about 13.6 across and 16 up.
            // The outline is scaled along with them, so its width of 8 is in unscaled units.
            label->setScale(0.17f, 0.2f);
            label->enableOutline(cocos2d::Color4B(0, 0, 0, 255), 8);
            // The order matters: keepOnScreen() needs the parent that addTip() gives, and the
            // bobbing must start from the corrected position.
            addTip(control, label, target.outsidePopup);
            keepOnScreen(label, bob);
            bobForever(label, bob, period);
        }
    }
    block->advance();
}

std::string worldTipName(float x, float y)
{
    char name[48];
    // Cutting off the fraction lets a cell's centre and its corner share a name: (12.5, 7.5) from
    // the creating command and (12, 7) from the destroying one both give "12_7". The buffer has
    // room to spare for two 32-bit numbers with signs.
    std::snprintf(name, sizeof(name), "%d_%d", static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
    return name;
}

void Gui_WorldTip::deserialize(StoryReader& reader)
{
    image = reader.readStringArgument();
    arrow = reader.readStringArgument();
    cell = reader.readPointArgument();
    // Moves the point from the cell's corner to its middle, so cell (12, 7) is kept as (12.5,
    // 7.5). The tip's name is made from this shifted value.
    cell.x += 0.5f;
    cell.y += 0.5f;
    bob = reader.readPointArgument();
    period = reader.readFloatArgument();
}

void Gui_WorldTip::start()
{
    StoryInterface& ui = StoryInterface::get();
    cocos2d::Node* layer = ui.getWorldLayer();
    if (layer == nullptr) return;
    const std::string name = worldTipName(cell.x, cell.y);
    // The name depends on the cell alone, so a cell holds one tip at a time, whatever its picture.
    // The old one is removed even if the new names are refused just below.
    removeChildNamed(layer, name);
    // Both names go to createWorldTip() as the script wrote them, without passing through
    // scriptPicture(), so they need their own check here.
    if (!qz::tools::strings::isSafeResourceName(image) || !qz::tools::strings::isSafeResourceName(arrow)) {
        qz::tools::log("[gui/worldTip] refused picture names \"%s\", \"%s\"", image.c_str(), arrow.c_str());
        block->advance();
        return;
    }
    cocos2d::Sprite* picture = nullptr;
    if (cocos2d::Node* tip = ui.createWorldTip(image, arrow, cell.x, cell.y, &picture)) {
        tip->setName(name);
        // The bobbing runs on the picture handed back through the last argument, while the name,
        // the layer and the level's list all refer to the enclosing tip node.
        if (picture != nullptr) bobForever(picture, bob, period);
        layer->addChild(tip);
        if (StoryLevel* level = currentLevel()) level->addTip(tip);
    }
    block->advance();
}

void GuiTipDestroyStep::deserialize(StoryReader& reader)
{
    // The name is what the creating command called its tip: the image name for a picture tip, the
    // text key for a text tip. The path must lead to the same control, because only its direct
    // children are searched.
    name = reader.readStringArgument();
    path = reader.readStringArgument();
}

void GuiTipDestroyStep::start()
{
    const NodePathTarget target = resolveNodePath(path);
    if (target.malformed) return;
    if (target.control != nullptr) {
        if (cocos2d::Node* tip = target.control->getChildByName(name)) {
            // The level is told first, while the pointer is certain to be valid; taking the node
            // off its parent may free it. This call is also made for tips inside popups, which
            // addTip() does not register.
            if (StoryLevel* level = currentLevel()) level->removeTip(tip);
            tip->removeFromParentAndCleanup(true);
        }
    }
    block->advance();
}

void Gui_WorldTipDestroy::deserialize(StoryReader& reader)
{
    cell = reader.readPointArgument();
}

void Gui_WorldTipDestroy::start()
{
    cocos2d::Node* layer = StoryInterface::get().getWorldLayer();
    if (layer == nullptr) return;
    // Uses the cell as the script wrote it, without the half-cell shift; worldTipName() evens out
    // the difference.
    if (cocos2d::Node* tip = layer->getChildByName(worldTipName(cell.x, cell.y))) {
        if (StoryLevel* level = currentLevel()) level->removeTip(tip);
        tip->removeFromParentAndCleanup(true);
    }
    block->advance();
}

// ---------------------------------------------------------------- masks

void Gui_EnableStencils::start()
{
    StoryInterface::get().enableStencils();
    block->advance();
}

void Gui_DisableStencils::start()
{
    StoryInterface::get().disableStencils();
    block->advance();
}

void Gui_ClearMaskScreen::start()
{
    StoryInterface::get().clearStencil();
    block->advance();
}

void Gui_MaskScreen::deserialize(StoryReader& reader)
{
    path = reader.readStringArgument();
    offsetX = reader.readFloatArgument();
    offsetY = reader.readFloatArgument();
    extraWidth = reader.readFloatArgument();
    extraHeight = reader.readFloatArgument();
}

void Gui_MaskScreen::start()
{
    const NodePathTarget target = resolveNodePath(path);
    if (target.malformed) return;
    if (target.control != nullptr) {
        cocos2d::Vec2 lower, upper;
        // The box is measured once, when the command starts, and nothing here moves the shape
        // afterwards if the control moves or changes size.
        sceneBox(target.control, lower, upper);
        // The offset moves the lower-left corner and the extra size is added on top of the box.
        // For a control from 100 to 180 across, an offset of -5 and an extra width of 10 give a
        // shape from 95 to 185, a border of 5 on each side.
        if (cocos2d::Sprite* shape = cocos2d::Sprite::create(kRectangleMask))
            addMaskShape(shape, cocos2d::Vec2(lower.x + offsetX, lower.y + offsetY), upper.x - lower.x + extraWidth,
                         upper.y - lower.y + extraHeight);
    }
    block->advance();
}

void Gui_SpriteMaskScreen::deserialize(StoryReader& reader)
{
    path = reader.readStringArgument();
    sprite = reader.readStringArgument();
}

void Gui_SpriteMaskScreen::start()
{
    const NodePathTarget target = resolveNodePath(path);
    if (target.malformed) return;
    if (target.control != nullptr) {
        cocos2d::Vec2 lower, upper;
        sceneBox(target.control, lower, upper);
        // The script gives the picture without its extension. The name goes through
        // scriptPicture(), unlike the fixed rectangle of Gui_MaskScreen, and the shape covers the
        // control's box exactly.
        if (cocos2d::Sprite* shape = scriptPicture(sprite + ".png"))
            addMaskShape(shape, lower, upper.x - lower.x, upper.y - lower.y);
    }
    block->advance();
}

// ---------------------------------------------------------------- notice and splash

void Gui_Notification::deserialize(StoryReader& reader)
{
    textKey = reader.readStringArgument();
}

void Gui_Notification::start()
{
    // On success the block is handed over with the text and must not be advanced here as well, or
    // the script would run on behind the open notice. Only a failed opening advances it at once.
    if (!StoryInterface::get().openNotification(Localization::getInstance().get(textKey), block)) {
        qz::tools::log("[gui/notification] the notice could not be opened; the script goes on");
        block->advance();
    }
}

void Gui_Splash::deserialize(StoryReader& reader)
{
    picture = reader.readStringArgument();
    const std::string text = reader.readStringArgument();
    // The colour is parsed while the script loads, so a malformed one refuses the script then
    // instead of failing in the middle of play. A reader that has already refused is left alone,
    // which keeps the first reason.
    if (!reader.isRefused() && !parseScriptColour(text, colour))
        reader.refuse("gui/splash needs four numbers \"r,g,b,a\", not \"" + text + "\"");
}

void Gui_Splash::start()
{
    // Follows the same handover as Gui_Notification: the block travels with the picture and is
    // advanced here only when nothing was shown.
    if (!StoryInterface::get().openSplash(picture, colour, block)) {
        qz::tools::log("[gui/splash] the picture could not be shown; the script goes on");
        block->advance();
    }
}

void registerGuiCommands()
{
    // Each concrete command needs its own line here. GuiNodeVisibilityStep and GuiTipDestroyStep
    // are not registered themselves.
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Gui_ClearMaskScreen>();
    registry.registerStep<Gui_ClosePopups>();
    registry.registerStep<Gui_DisableStencils>();
    registry.registerStep<Gui_EnableStencils>();
    registry.registerStep<Gui_HideNode>();
    registry.registerStep<Gui_MaskScreen>();
    registry.registerStep<Gui_Notification>();
    registry.registerStep<Gui_OpenMenu>();
    registry.registerStep<Gui_ScreenTextTip>();
    registry.registerStep<Gui_ScreenTextTipDestroy>();
    registry.registerStep<Gui_ScreenTip>();
    registry.registerStep<Gui_ScreenTipDestroy>();
    registry.registerStep<Gui_SetNextLoadingScreenPicture>();
    registry.registerStep<Gui_SetPopupBackgroundOpacity>();
    registry.registerStep<Gui_ShowJobsGUI>();
    registry.registerStep<Gui_ShowNode>();
    registry.registerStep<Gui_Splash>();
    registry.registerStep<Gui_SpriteMaskScreen>();
    registry.registerStep<Gui_WorldTip>();
    registry.registerStep<Gui_WorldTipDestroy>();
}
