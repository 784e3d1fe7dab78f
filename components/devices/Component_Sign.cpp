/*
 * Watches for a controlled character near the sign and shows either a marker or the message above
 * it in the running scene's interface. Each update() compares the present distance with
 * playerDetected, plays the matching animation when that changes, and then lets placeNodes()
 * build, position and show the two nodes. Both nodes are retained by this component and may sit in
 * a scene at the same time, so they are let go through dropNode(). Entity events add the follow-up
 * animations, the request to open the sign and the discarding of the marker after undo or redo.
 */
#include "components/devices/Component_Sign.h"

#include "components/devices/DeviceComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityHost.h"
#include "entities/EntityManager.h"
#include "entities/EntityRef.h"
#include "fields/FieldTable.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"

namespace {

const char* const kSignOpenEvent = "open_sign";
const char* const kSignUndoRedo = "undo_redo_world";
// Above the world and the scene's own bars, inside the scene's layout: the popups layer comes
// after the layout, so a popup opened over the sign covers its marker and message.
constexpr int kSignNodeDepth = 40;
constexpr float kSignMessageScale = 3.0f;

// The running scene's interface layer: its layout ("Layer"), or the scene when it has none.
cocos2d::Node* signLayer()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    // Found by name at each call, so a change of scene is noticed without keeping a pointer to the
    // old one.
    cocos2d::Node* layout = scene->getChildByName("Layer");
    return layout != nullptr ? layout : scene;
}

// Puts a retained node into the running scene's interface layer (again, when the scene changed).
void showInScene(cocos2d::Node* node)
{
    cocos2d::Node* layer = signLayer();
    // Runs on each placement, so the usual case, a node already in the right layer, ends here.
    if (node == nullptr || layer == nullptr || node->getParent() == layer) return;
    // A cocos2d node can have only one parent, so it must leave the old one first. Cleanup is off
    // to keep its running actions alive, and the component's own reference keeps the node from
    // being freed in between.
    if (node->getParent() != nullptr) node->removeFromParentAndCleanup(false);
    layer->addChild(node, kSignNodeDepth);
}

// Takes the pointer by reference and clears it, so dropping twice is harmless and a later
// buildNodes() sees that the node has to be made again.
void dropNode(cocos2d::Node*& node)
{
    if (node == nullptr) return;
    node->stopAllActions();
    if (node->getParent() != nullptr) node->removeFromParentAndCleanup(true);
    // Balances the retain() made when the node was built; it comes last because the node may be
    // freed here.
    node->release();
    node = nullptr;
}

} // namespace

Component_Sign::~Component_Sign()
{
    // Covers a sign destroyed without being detached; after onDetach() both pointers are already
    // null and these calls do nothing.
    dropMarker();
    dropMessage();
}

const FieldTable* Component_Sign::fieldTable() const
{
    using S = Component_Sign;
    // The nodes are not among the copied fields, so a copy builds its own. Copying also hides the
    // source's marker and message until its next placement shows them again.
    static const FieldTable table = FieldTable::of<S>(
        field::saved("playerDetected", &S::playerDetected, false), field::saved("useDialog", &S::useDialog, false),
        field::saved("messageText", &S::messageText), field::copiedBy<S>([](const S& from, S&) { from.hideNodes(); }));
    return &table;
}

void Component_Sign::onAttach()
{
    Component::onAttach();
    // Attaching clears the saved fields, so their loaded values have to be applied afterwards.
    playerDetected = false;
    useDialog = false;
    messageText.clear();
    marker = nullptr;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::LongTouch);
    owner->addListener(this, entity_events::Global);
    messageSound.setFile(owner->getSfx("on_message"));
}

void Component_Sign::onDetach()
{
    dropMarker();
    dropMessage();
    messageSound.release();
    Component::onDetach();
}

void Component_Sign::dropMarker()
{
    dropNode(marker);
}

void Component_Sign::dropMessage()
{
    dropNode(message);
}

void Component_Sign::hideNodes() const
{
    if (marker != nullptr) marker->setVisible(false);
    if (message != nullptr) message->setVisible(false);
}

void Component_Sign::hideBubbles()
{
    hideNodes();
}

bool Component_Sign::isPlayerNear() const
{
    EntityManager* manager = getManager();
    if (owner == nullptr || manager == nullptr) return false;
    const float cx = owner->getCenterX(), cy = owner->getCenterY();
    for (Entity* other : manager->getEntitiesByCategory(categories::CONTROLLED)) {
        if (other == owner) continue;
        const float dx = other->getCenterX() - cx, dy = other->getCenterY() - cy;
        // Compares squared distances between centres, which spares the square root; a character
        // exactly at the limit is not near.
        if (dx * dx + dy * dy < NEAR_DISTANCE_SQUARED) return true;
    }
    return false;
}

void Component_Sign::playIfPresent(const char* name, bool loop)
{
    auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation);
    auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render);
    // Frames are numbered from 0, so "Activate" is present when the picture set has "Activate0".
    if (animation == nullptr || render == nullptr || !render->hasFrame(std::string(name) + "0")) return;
    animation->play(name, animation->frameRate, loop, false);
}

void Component_Sign::update(float)
{
    const bool near = isPlayerNear();
    auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation);
    auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render);
    const bool animated = animation != nullptr && render != nullptr;
    // Acts only on the change from far to near, so the sound and animation start once per approach
    // and not on each update.
    if (near && !playerDetected) {
        // An animation that is already running, as can happen when the flag was reset but the
        // picture was not, is not started over.
        if (animated && animation->animID != "Activate" && animation->animID != "ActivatedIdle") {
            // With transition frames the idle loop follows from onEntityEvent() when "Activate"
            // ends. Without them no such event would come, so the loop starts directly.
            if (render->hasFrame("Activate0")) {
                playIfPresent("Activate", false);
            } else {
                playIfPresent("ActivatedIdle", true);
            }
        }
        GameBoard* board = getBoard();
        if (board != nullptr && messageSound.hasFile()) messageSound.play(board->getHost());
        playerDetected = true;
    } else if (!near && playerDetected) {
        if (animated && animation->animID != "Deactivate" && animation->animID != "DeactivatedIdle") {
            if (render->hasFrame("Deactivate0")) {
                playIfPresent("Deactivate", false);
            } else {
                playIfPresent("DeactivatedIdle", true);
            }
        }
        playerDetected = false;
    }
    // Repeated on each update, because the sign's place on the screen can change while its state
    // does not.
    placeNodes();
}

bool Component_Sign::buildNodes()
{
    if (marker != nullptr && message != nullptr) return true;
    // Until the marker's frame is loaded neither node is built, the message included. The attempt
    // is repeated at each placement, so the nodes appear once the frame is available.
    if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(MARKER_FRAME) == nullptr) {
        // Limits the log to one line per absence, where each update would otherwise write one;
        // finding the frame re-arms it.
        if (!reportedMissingFrame) {
            qz::tools::log("Component_Controllable: couldn't find %s image of the control tip", MARKER_FRAME);
            reportedMissingFrame = true;
        }
        return false;
    }
    reportedMissingFrame = false;
    if (marker == nullptr) buildMarker();
    if (message == nullptr) buildMessage();
    return marker != nullptr && message != nullptr;
}

void Component_Sign::buildMarker()
{
    auto* node = cocos2d::Node::create();
    auto* arrow = cocos2d::Sprite::createWithSpriteFrameName(MARKER_FRAME);
    // Nodes from create() are autoreleased, so returning here leaks nothing; marker stays null and
    // the build is tried again later.
    if (node == nullptr || arrow == nullptr) return;
    arrow->setPosition(cocos2d::Vec2(0.0f, 10.0f));
    arrow->setOpacity(0);
    auto* fade = cocos2d::Sequence::create(cocos2d::FadeIn::create(0.4f), cocos2d::FadeOut::create(0.4f));
    auto* bob = cocos2d::Sequence::create(cocos2d::MoveTo::create(0.4f, cocos2d::Vec2(0.0f, 0.0f)),
                                          cocos2d::MoveTo::create(0.4f, cocos2d::Vec2(0.0f, 10.0f)));
    arrow->runAction(cocos2d::RepeatForever::create(cocos2d::Spawn::create(fade, bob)));
    node->addChild(arrow);
    auto* label = cocos2d::Label::createWithTTF(Localization::getInstance().get("Default/Sign"), MARKER_FONT, 24.0f,
                                                cocos2d::Size(200.0f, 200.0f), cocos2d::TextHAlignment::CENTER,
                                                cocos2d::TextVAlignment::BOTTOM);
    if (label != nullptr) {
        // Anchored at the bottom centre with the text aligned to the bottom, so a longer text
        // grows upwards from height 24, away from the arrow.
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        label->setPosition(cocos2d::Vec2(0.0f, 24.0f));
        node->addChild(label);
    }
    node->setVisible(false);
    // Keeps the node alive beyond the autorelease pool and while it has no parent.
    node->retain();
    marker = node;
}

void Component_Sign::buildMessage()
{
    auto* node = cocos2d::Node::create();
    // useDialog is read only while building: changing it later has no effect on a message that
    // already exists, until that one is dropped.
    auto* picture = cocos2d::Sprite::create(useDialog ? DIALOG_PICTURE : MESSAGE_PICTURE);
    if (node == nullptr || picture == nullptr) return;
    // Nearest-neighbour sampling keeps the edges of the picture sharp when it is enlarged three
    // times.
    if (picture->getTexture() != nullptr) picture->getTexture()->setAliasTexParameters();
    picture->setScale(kSignMessageScale);
    picture->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    picture->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    node->addChild(picture);
    // The content size ignores the node's scale, so it is multiplied by the message scale wherever
    // the visible size is needed.
    const cocos2d::Size size = picture->getContentSize();
    const float margin = textMargin();
    // For a 100 x 50 picture and a margin of 4 the text box is 3 x 100 - 24 = 276 wide and 3 x 50
    // - 36 = 114 high. Its top sits at 150 - 4 = 146, so it ends at 32 above the picture's lower
    // edge.
    auto* label = cocos2d::Label::createWithTTF(
        Localization::getInstance().get(messageText), MESSAGE_FONT, 18.0f,
        cocos2d::Size(kSignMessageScale * size.width - 24.0f, kSignMessageScale * size.height - 9.0f * margin),
        useDialog ? cocos2d::TextHAlignment::LEFT : cocos2d::TextHAlignment::CENTER,
        useDialog ? cocos2d::TextVAlignment::TOP : cocos2d::TextVAlignment::CENTER);
    if (label != nullptr) {
        // setMessageText() finds the label by this name, so the two must stay the same.
        label->setName("messageText");
        label->setLineHeight(18.0f);
        if (useDialog) {
            label->setTextColor(cocos2d::Color4B(0, 0, 0, 255));
        } else {
            label->enableShadow(cocos2d::Color4B(0, 0, 0, 255), cocos2d::Size(2.0f, -2.0f));
        }
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
        label->setPosition(cocos2d::Vec2(picture->getPositionX() + 2.0f,
                                         picture->getPositionY() - margin + kSignMessageScale * size.height));
        node->addChild(label, 1);
    }
    node->setVisible(false);
    node->retain();
    message = node;
}

void Component_Sign::setMessageText(const std::string& text)
{
    // An unchanged text is skipped only once the message exists; otherwise the call still tries to
    // build it.
    if (text == messageText && message != nullptr) return;
    // Stored before building, since buildMessage() reads it. If the nodes cannot be built yet, the
    // text waits here for a later attempt. It is a localization key, and the label gets the text
    // looked up for it.
    messageText = text;
    if (message == nullptr) buildNodes();
    if (message == nullptr) return;
    if (auto* label = dynamic_cast<cocos2d::Label*>(message->getChildByName("messageText")))
        label->setString(Localization::getInstance().get(messageText));
}

void Component_Sign::placeNodes()
{
    // Both pointers are used unchecked below, which is sound only because buildNodes() returns
    // true when both exist.
    if (owner == nullptr || !buildNodes()) return;
    float x = 0.0f, y = 0.0f;
    EntityHost& host = EntityHost::get();
    // The top centre of the sign, 15 window pixels higher.
    if (!host.boardPointToLayout(owner->getCenterX(), owner->y + owner->height, 15.0f, x, y)) {
        // No layout position could be given for the sign, so nothing may stay visible at an
        // outdated place.
        hideNodes();
        return;
    }
    const cocos2d::Vec2 anchor(x, y);
    showInScene(marker);
    showInScene(message);
    // At most one of the two shows: the marker while no arcade screen is on top, whether or not a
    // character is near, and the message when one is on top and a character has been detected.
    if (!host.isArcadeScreenOnTop()) {
        marker->setPosition(anchor);
        marker->setVisible(true);
        message->setVisible(false);
    } else if (playerDetected) {
        message->setPosition(anchor);
        message->setVisible(true);
        marker->setVisible(false);
    } else {
        hideNodes();
    }
}

void Component_Sign::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::LongTouch)) {
        // Carries an EntityRef to the sign, so a listener knows which one was touched.
        qz::tools::GlobalNotifier::getInstance().postEvent(kSignOpenEvent, qz::tools::Any(EntityRef(owner)));
    } else if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        // The one-shot transitions hand over to their idle loops here; other animations that end
        // are left alone.
        if (ended->animID == "Activate") {
            playIfPresent("ActivatedIdle", true);
        } else if (ended->animID == "Deactivate") {
            playIfPresent("DeactivatedIdle", true);
        }
    } else if (const auto* global = dynamic_cast<const EventGlobal*>(&event)) {
        // Only the marker goes; the next placement builds a new one, while the message and its
        // text remain.
        if (global->eventName == kSignUndoRedo) dropMarker();
    }
}
