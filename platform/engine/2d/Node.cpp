/*
 * Implements the scene tree: a parent retains its children, and a child points back without
 * owning. Geometry setters only store values and mark the cached matrix stale; visit later
 * rebuilds what changed, sorts the children and draws them around their parent. Colour and opacity
 * work the other way, being pushed down to the children as soon as they change, where cascading is
 * enabled. Entering and leaving a running tree travels down through onEnter and onExit, which
 * resume and pause the node's callbacks, actions and listeners. Cleanup is separate and drops
 * callbacks and actions for good.
 */
#include "2d/Node.h"

#include <algorithm>
#include <cmath>

#include "2d/Action.h"
#include "2d/ActionManager.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"

namespace cocos2d {

namespace {
// Shared by all nodes, so arrival numbers can be compared between any siblings. Only their
// relative order matters.
unsigned int g_globalOrderOfArrival = 1;

// Lower z comes first, and equal z falls back to arrival. Children with (z, arrival) of (0, 5),
// (0, 7) and (-1, 9) end up ordered 9, 5, 7.
bool drawsBefore(const Node* a, const Node* b)
{
    return a->getLocalZOrder() < b->getLocalZOrder() ||
           (a->getLocalZOrder() == b->getLocalZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}
} // namespace

Node* Node::create()
{
    // The nothrow form yields null instead of throwing, so both failures end in the same null
    // result. On success the autorelease pool holds the only reference, so a caller that neither
    // retains the node nor adds it to a parent will lose it.
    auto* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::Node()
{
    // The three services are retained because the destructor still calls them, whatever the
    // director has done with its own references by then.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _actionManager = director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node()
{
    // Clearing the back pointer matters for a child that someone else also retains: it outlives
    // this node and must not point at freed memory. No exit or cleanup hooks run for the children
    // here.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // Nothing may call back into a destroyed node.
    _actionManager->removeAllActionsFromTarget(this);
    // These removals must come before the services are released below. The update callback
    // captures a raw pointer to this node, so a leftover entry would call into freed memory.
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RELEASE(_userObject);
    CC_SAFE_RELEASE(_glProgramStateRef);
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    return "<Node | Tag = " + std::to_string(_tag) + " | Name = " + _name + ">";
}

// ------------------------------------------------------------------ tree

void Node::addChild(Node* child)
{
    // Keeps the z order and name the child already has. The null tests only protect these reads;
    // the helper reports the null child.
    addChild(child, child ? child->_localZOrder : 0, child ? child->_name : "");
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->_name : "");
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    // The tag passed here is a filler: with the last argument false, the helper sets the name and
    // leaves the child's existing tag alone. The tag overload does the reverse and leaves the name
    // alone.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Refuses a null child, one that already has a parent, and one that would make a cycle, logging
// and changing nothing in each case. To move a node between parents, remove it first, and retain
// it meanwhile if the old parent holds the last reference.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: node '%s' already has a parent; not added again", child->_name.c_str());
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // Nodes with a parent were turned away above, so the only ancestor that can still match is the
    // parentless root of this tree.
    for (Node* p = _parent; p; p = p->_parent) {
        if (p == child) {
            log("Node::addChild: adding an ancestor would make a cycle; ignored");
            return;
        }
    }
    // The reference taken here is given back when the child is detached, when all children are
    // removed, or in the destructor.
    child->retain();
    _children.push_back(child);
    // Sorting waits until the next visit, so adding many children costs one sort.
    _reorderChildDirty = true;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent must be set before onEnter below, so that the child's hooks can already reach its
    // parent and scene. In a tree that is not running, the child enters later, with this node's
    // own onEnter.
    child->setParent(this);
    child->markTransformDirty();

    if (_running) {
        child->onEnter();
        // A node entering during a scene transition hears "transition finished" when it ends.
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // Recomputes this node from its own parent, and the cascade then reaches the new child too.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
    if (_cascadeColorEnabled || _cascadeOpacityEnabled) {
        child->updateDisplayedColor(_displayedColor);
        child->updateDisplayedOpacity(_displayedOpacity);
    }
}

Node* Node::getChildByTag(int tag) const
{
    // With duplicate tags the first child in the current order wins, and that order can change
    // when the children are sorted.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // The parent may hold the last reference, in which case this node is destroyed by the call.
    // Does nothing without a parent.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, it - _children.begin(), cleanup);
}

// Runs the hooks while the child is still attached, so they can still use its parent and scene.
// Without cleanup, the child's actions and callbacks are only paused by onExit and go on when it
// enters a running tree again.
void Node::detachChild(Node* child, ssize_t index, bool cleanup)
{
    // The hooks below may change the children: keep the child alive and find it again.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // If a hook has already removed the child, the list's reference is gone as well, and only the
    // temporary one taken above is released.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        (void)index;
        _children.erase(it);
        child->setParent(nullptr);
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
    else
        log("Node::removeChildByName: no child named '%s'", name.c_str());
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detach all at once (removing one by one from the front is quadratic). Children added by
    // the hooks below stay; children removed by them were already taken out here.
    std::vector<Node*> old;
    // The children keep their parent pointer during the hooks, but a hook that removes one of them
    // finds it missing from the list, so nothing is released twice.
    old.swap(_children);
    for (Node* child : old) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // A separate loop, so that all the old children stay alive until the last hook has run and a
    // hook can still touch a sibling.
    for (Node* child : old) child->release();
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->_parent != this) return;
    // A fresh arrival number puts the child in front of siblings with the same z, even if its own
    // z is unchanged.
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
    _reorderChildDirty = true;
}

void Node::setLocalZOrder(int localZOrder)
{
    // The parent has to know, because it must sort again. Without a parent the value is just
    // stored, and addChild(child) picks it up later.
    if (_parent)
        _parent->reorderChild(this, localZOrder);
    else
        _localZOrder = localZOrder;
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.begin(), _children.end(), drawsBefore);
    _reorderChildDirty = false;
}

Scene* Node::getScene() const
{
    const Node* top = this;
    while (top->_parent) top = top->_parent;
    // The topmost ancestor, or the node itself if it has no parent, may be no Scene at all; the
    // cast then gives null, as for a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

void Node::setUserObject(Ref* userObject)
{
    // Retain comes before release: if the same object is set again and this is its last reference,
    // the other order would destroy it.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// ------------------------------------------------------------------ geometry

void Node::markTransformDirty()
{
    // Two flags because they are cleared at different times. The first ends when the matrix is
    // rebuilt, which any query such as getBoundingBox may cause; the second lasts until visit, so
    // an early query cannot hide the change from drawing.
    _transformDirty = true;
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& position)
{
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y)
{
    setPosition(Vec2(_position.x, y));
}

void Node::setNormalizedPosition(const Vec2& position)
{
    // Converted at once into an ordinary position using the parent's present size: (0.5, 0.25) in
    // an 800 by 600 parent gives (400, 150). Call it after adding the node, since without a parent
    // the result is (0, 0).
    Size parentSize = _parent ? _parent->getContentSize() : Size::ZERO;
    setPosition(Vec2(position.x * parentSize.width, position.y * parentSize.height));
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    // The anchor in points is derived from both the anchor and the content size, so setContentSize
    // has to recompute it as well.
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == _contentSize) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY)
{
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees)
{
    if (_rotation == degrees) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees)
{
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees)
{
    _skewY = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setAdditionalTransform(const Mat4* additional)
{
    // The matrix is copied, so the caller's may go away afterwards. Null switches the extra
    // transform off.
    _useAdditionalTransform = additional != nullptr;
    if (additional) _additionalTransform = *additional;
    markTransformDirty();
}

// Rebuilds the cached matrix only when it is stale. The reference points at that cache, so its
// contents change when a later call rebuilds it.
const Mat4& Node::getNodeToParentTransform() const
{
    if (!_transformDirty) return _transform;

    // Parent space = translate(position) * rotate * skew * scale * translate(-anchor).
    // With the anchor ignored for position, the position is where the bottom-left corner goes.
    Vec2 anchor = _anchorPointInPoints;
    Vec2 pos = _position;
    // This cancels the anchor shift for an unrotated, unscaled node, but rotation and scaling
    // still pivot on the anchor.
    if (_ignoreAnchorPointForPosition) pos += anchor;

    // Space has y pointing up, so a positive angle must be negated to turn clockwise. At 90
    // degrees, c is 0 and s is -1, giving a = 0, b = 1, d = -1, e = 0, which sends the x axis to
    // (0, -1), straight down.
    float radians = -CC_DEGREES_TO_RADIANS(_rotation); // clockwise on screen
    float c = std::cos(radians), s = std::sin(radians);
    float tanX = std::tan(CC_DEGREES_TO_RADIANS(_skewX));
    float tanY = std::tan(CC_DEGREES_TO_RADIANS(_skewY));

    // Linear part L = R * K * S with K = [[1, tanX], [tanY, 1]].
    float k00 = _scaleX, k01 = tanX * _scaleY;
    float k10 = tanY * _scaleX, k11 = _scaleY;
    float a = c * k00 - s * k10, b = c * k01 - s * k11;
    float d = s * k00 + c * k10, e = s * k01 + c * k11;

    Mat4& m = _transform;
    m.setIdentity();
    m.m[0] = a;
    m.m[1] = d;
    m.m[4] = b;
    m.m[5] = e;
    // Chosen so that the anchor lands exactly on the position. With the 90 degree turn above,
    // anchor (50, 25) and position (200, 100), the translation is (200 - 25, 100 + 50) = (175,
    // 150), and transforming (50, 25) gives (200, 100) again.
    m.m[12] = pos.x - (a * anchor.x + b * anchor.y);
    m.m[13] = pos.y - (d * anchor.x + e * anchor.y);
    // Multiplied on the right, so the extra transform acts on points in the node's own space
    // before its position, rotation and scale do.
    if (_useAdditionalTransform) m = m * _additionalTransform;
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().getInversed();
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, going outwards. Working from the local matrices
    // rather than the one stored by visit makes the result current even before the node has been
    // drawn.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().getInversed();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measured from the anchor instead of the bottom-left corner: for a 100 by 50 node anchored at
    // its centre, node point (50, 25) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// The box is in the parent's space and aligned to its axes. All four corners are needed, since
// rotation, skew or a negative scale can make any of them the extreme one; a 100 by 50 node turned
// by 90 degrees gives a 50 by 100 box.
Rect Node::getBoundingBox() const
{
    const Mat4& t = getNodeToParentTransform();
    Vec2 corners[4] = {Vec2(0, 0), Vec2(_contentSize.width, 0), Vec2(0, _contentSize.height),
                       Vec2(_contentSize.width, _contentSize.height)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.transformPoint(corners[i]);
        // The first corner seeds the limits; starting from the zeros would stretch the box to
        // include the parent's origin.
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ------------------------------------------------------------------ colour and opacity

void Node::setColor(const Color3B& color)
{
    _realColor = color;
    _displayedColor = color;
    updateCascadeColor();
}

void Node::setOpacity(GLubyte opacity)
{
    _realOpacity = opacity;
    _displayedOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    // A parent that does not cascade counts as white, the neutral value, so the node shows its own
    // colour.
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateCascadeOpacity()
{
    GLubyte parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Always computed from the real colour, so repeated updates do not darken the result. Integer
    // division rounds down: 128 under a parent's 128 gives 16384 / 255 = 64, while 255 leaves the
    // other factor unchanged.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::disableCascadeColor()
{
    // White removes this node's influence. Children that cascade themselves pass the new result on
    // down.
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

// ------------------------------------------------------------------ life cycle

void Node::onEnter()
{
    _isTransitionFinished = false;
    // Set before the children are walked: a child that a hook adds is then entered by addChild,
    // and the running test below keeps a child from entering twice.
    _running = true;
    // Children may be added or removed by the hooks: walk a retained copy.
    std::vector<Node*> children = _children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // The parent test skips a child that an earlier sibling's hook has removed; the copy's
        // reference keeps that child valid until its turn.
        if (child->_parent == this && !child->_running) child->onEnter();
        child->release();
    }
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    // Remembered so that children added later to this running node get the same notice straight
    // away.
    _isTransitionFinished = true;
    std::vector<Node*> children = _children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart()
{
    std::vector<Node*> children = _children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit()
{
    // Cleared first, so that a child added by an exit hook is not entered into a tree that is
    // leaving.
    _running = false;
    pause();
    std::vector<Node*> children = _children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
        child->release();
    }
}

// Reaches the whole subtree, including nodes that are not running. Afterwards there is nothing for
// a later onEnter to resume among the old actions and callbacks.
void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> children = _children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// ------------------------------------------------------------------ drawing

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    // Starting from the parent's flags makes a moved parent refresh its descendants too, since
    // their matrices contain the parent's.
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

// A hidden node skips its whole subtree. Returning before the push keeps the matrix stack balanced
// with the pop at the end.
void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Mirrors this node's matrix on the director's stack for code that reads it there instead of
    // from the argument.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Must precede the split below, which relies on negative z coming first. Children with z -1, 0
    // and 2 give the order -1, this node, 0, 2, with the index carrying over between the two
    // loops.
    sortAllChildren();
    // Children with negative z are drawn behind their parent, the rest in front of it.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// ------------------------------------------------------------------ services

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (!dispatcher || dispatcher == _eventDispatcher) return;
    // Listeners are dropped, not moved, so they must be registered again with the new dispatcher.
    // Changing the action manager or the scheduler likewise discards this node's actions or
    // callbacks.
    _eventDispatcher->removeEventListenersForTarget(this);
    dispatcher->retain();
    _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* manager)
{
    if (!manager || manager == _actionManager) return;
    stopAllActions();
    manager->retain();
    _actionManager->release();
    _actionManager = manager;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (!scheduler || scheduler == _scheduler) return;
    unscheduleAllCallbacks();
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

// ------------------------------------------------------------------ actions

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    // An action given to a node that is not running starts paused and waits for the resume in
    // onEnter. The scheduling calls below pass the same flag.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ------------------------------------------------------------------ scheduling

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return _scheduler->isScheduled(selector, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    _scheduler->scheduleUpdate(static_cast<void*>(this), priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    // Zero repeats means a single call, made once the delay has passed.
    schedule(selector, 0.0f, 0, delay);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    schedule(callback, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, CC_REPEAT_FOREVER, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

// Affects this node alone. A whole subtree resumes or pauses because onEnter and onExit visit the
// children, so calling pause by hand leaves the children going.
void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float) {}

} // namespace cocos2d
