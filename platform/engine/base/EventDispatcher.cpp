/*
 * Keeps the registered listeners and delivers each event to the matching ones in order: negative
 * fixed priorities, then scene-graph listeners from the topmost node down, then positive
 * priorities. Callbacks may add or remove listeners and dispatch further events, so the list is
 * not changed while _inDispatch is above zero. Additions wait in _toAdd, removals only clear the
 * registered flag, and purgeRemoved settles both when the outermost dispatch ends. Touches follow
 * an extra rule: a listener gets the later phases of a touch only if it claimed the beginning.
 */
#include "base/EventDispatcher.h"

#include <algorithm>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "base/Touch.h"

namespace cocos2d {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // Both lists hold one reference per listener, taken in addListener.
    for (auto* l : _listeners) l->release();
    for (auto* l : _toAdd) l->release();
}

void EventDispatcher::addListener(EventListener* listener)
{
    listener->retain();
    listener->setRegistered(true);
    // A listener added from a callback waits in _toAdd. It misses the event in progress and any
    // nested one, since listenersInOrder reads only _listeners.
    if (_inDispatch > 0)
        _toAdd.push_back(listener);
    else
        _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) return;
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener has no callback; not added");
        return;
    }
    // The priority, node and paused state live in the listener itself, so one object cannot serve
    // two registrations.
    if (listener->isRegistered()) {
        log("EventDispatcher: a listener can be added only once (clone it)");
        return;
    }
    listener->setAssociatedNode(node);
    // Zero marks a scene-graph listener: its place comes from the drawing order of its node, not
    // from a number.
    listener->setFixedPriority(0);
    // A listener on a node that is not running yet stays silent until
    // resumeEventListenersForTarget is called for that node.
    listener->setPaused(!node->isRunning());
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener) return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; not added");
        return;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener has no callback; not added");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher: a listener can be added only once (clone it)");
        return;
    }
    // A null node is what puts the listener among the fixed priorities when the order is built.
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setPaused(false);
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    auto* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places it after the negative priorities and after any scene-graph listeners for
    // the same name. The listener is autoreleased and the dispatcher keeps its own reference, so
    // the caller need not retain it while it is registered.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->isRegistered()) return;
    // Clearing the flag is what silences the listener at once, even halfway through a dispatch.
    // The list entry and the reference go later, in purgeRemoved.
    listener->setRegistered(false);
    // The node may be about to die, so its pointer must not stay behind in the listener.
    listener->setAssociatedNode(nullptr);
    _needsPurge = true;
    if (_inDispatch == 0) purgeRemoved();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type)
{
    for (auto* list : {&_listeners, &_toAdd})
        for (auto* l : *list)
            if (l->getType() == type) removeEventListener(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target) return;
    for (auto* list : {&_listeners, &_toAdd}) {
        // Works on a copy because removeEventListener, outside a dispatch, rebuilds _listeners
        // immediately and would invalidate a loop over it.
        std::vector<EventListener*> copy = *list;
        for (auto* l : copy)
            if (l->isRegistered() && l->getAssociatedNode() == target) removeEventListener(l);
    }
    if (recursive)
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    for (auto* list : {&_listeners, &_toAdd}) {
        std::vector<EventListener*> copy = *list;
        // The type is checked as well as the name, so a name equal to a built-in listener ID does
        // not remove touch, mouse or keyboard listeners.
        for (auto* l : copy)
            if (l->getType() == EventListener::Type::CUSTOM && l->getListenerID() == customEventName)
                removeEventListener(l);
    }
}

void EventDispatcher::removeAllEventListeners()
{
    for (auto* list : {&_listeners, &_toAdd}) {
        std::vector<EventListener*> copy = *list;
        for (auto* l : copy) removeEventListener(l);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    // Takes effect even during a dispatch, because the paused flag is read just before each
    // listener is called. _toAdd is included so that listeners added in the same dispatch are
    // covered.
    for (auto* list : {&_listeners, &_toAdd})
        for (auto* l : *list)
            if (l->getAssociatedNode() == target) l->setPaused(true);
    if (recursive)
        for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    for (auto* list : {&_listeners, &_toAdd})
        for (auto* l : *list)
            if (l->getAssociatedNode() == target) l->setPaused(false);
    if (recursive)
        for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || listener->getAssociatedNode() || fixedPriority == 0) return;
    // No sorting is needed here: the order is built again for each dispatch, so the new priority
    // counts from the next one.
    listener->setFixedPriority(fixedPriority);
}

bool EventDispatcher::hasEventListener(const std::string& listenerID) const
{
    // Listeners waiting in _toAdd count as present, while those removed but not yet purged do not.
    for (const auto* list : {&_listeners, &_toAdd})
        for (auto* l : *list)
            if (l->isRegistered() && l->getListenerID() == listenerID) return true;
    return false;
}

bool EventDispatcher::isTouchClaimedByWidget(const Touch* touch) const
{
    // _toAdd is skipped, since a listener waiting there has not yet been offered a touch. The
    // touch is compared by address, and the answer turns false just before the onTouchEnded or
    // onTouchCancelled callback runs.
    for (auto* l : _listeners) {
        auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
        if (!t || !t->isRegistered() || !t->isWidgetListener()) continue;
        if (std::find(t->_claimedTouches.begin(), t->_claimedTouches.end(), touch) != t->_claimedTouches.end())
            return true;
    }
    return false;
}

size_t EventDispatcher::getListenerCount() const
{
    size_t n = 0;
    for (const auto* list : {&_listeners, &_toAdd})
        for (auto* l : *list)
            if (l->isRegistered()) ++n;
    return n;
}

void EventDispatcher::visitNode(Node* node, int& counter)
{
    // Same order as drawing: negative z children, the node, then the others.
    node->sortAllChildren();
    // The loop below stops at the first child with z >= 0, so it relies on the sorting above. With
    // children at z = -1 and z = 2, the first gets 1, the node 2 and the last 3.
    auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitNode(children[i], counter);
    // Numbers start at 1, which leaves 0 for nodes that are not in the running scene.
    _nodeOrder[node] = ++counter;
    for (; i < children.size(); ++i) visitNode(children[i], counter);
}

void EventDispatcher::computeNodeOrder()
{
    // Rebuilt from nothing, since nodes may have moved, changed z or been destroyed since the last
    // dispatch.
    _nodeOrder.clear();
    int counter = 0;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // During a transition both scenes take part. The outgoing one is numbered first, so the
    // incoming scene ranks above it.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        if (transition->getOutScene()) visitNode(transition->getOutScene(), counter);
        if (transition->getInScene()) visitNode(transition->getInScene(), counter);
    }
    visitNode(scene, counter);
}

std::vector<EventListener*> EventDispatcher::listenersInOrder(const std::string& listenerID)
{
    std::vector<EventListener*> fixedNegative, sceneGraph, fixedPositive;
    for (auto* l : _listeners) {
        if (!l->isRegistered() || l->getListenerID() != listenerID) continue;
        if (l->getAssociatedNode())
            sceneGraph.push_back(l);
        else if (l->getFixedPriority() < 0)
            fixedNegative.push_back(l);
        else
            fixedPositive.push_back(l);
    }
    // The sorts are stable, so listeners with equal priority run in the order they were added.
    // Priorities 2, -1, 1 and -5 end up as -5, -1, then the scene graph, then 1, 2.
    auto byPriority = [](EventListener* a, EventListener* b) { return a->getFixedPriority() < b->getFixedPriority(); };
    std::stable_sort(fixedNegative.begin(), fixedNegative.end(), byPriority);
    std::stable_sort(fixedPositive.begin(), fixedPositive.end(), byPriority);
    // Numbering walks the whole running scene, so it is done only when a scene-graph listener
    // matches.
    if (!sceneGraph.empty()) {
        computeNodeOrder();
        auto orderOf = [this](EventListener* l) {
            auto it = _nodeOrder.find(l->getAssociatedNode());
            return it == _nodeOrder.end() ? 0 : it->second;
        };
        // Higher numbers come first: what is drawn last lies on top and gets the event first.
        // Nodes outside the running scene have 0 and go to the end.
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                         [&](EventListener* a, EventListener* b) { return orderOf(a) > orderOf(b); });
    }
    std::vector<EventListener*> all;
    all.reserve(fixedNegative.size() + sceneGraph.size() + fixedPositive.size());
    all.insert(all.end(), fixedNegative.begin(), fixedNegative.end());
    all.insert(all.end(), sceneGraph.begin(), sceneGraph.end());
    all.insert(all.end(), fixedPositive.begin(), fixedPositive.end());
    return all;
}

void EventDispatcher::dispatchToListeners(Event* event, const std::string& listenerID,
                                          const std::function<bool(EventListener*)>& onListener)
{
    // A snapshot, so callbacks can change the lists freely. Its pointers stay valid because
    // nothing is released until _inDispatch is back to 0.
    std::vector<EventListener*> listeners = listenersInOrder(listenerID);
    for (auto* l : listeners) {
        // Checked again for each listener, because an earlier callback may have removed, paused or
        // disabled this one.
        if (!l->isRegistered() || l->isPaused() || !l->isEnabled()) continue;
        event->setCurrentTarget(l->getAssociatedNode());
        if (onListener(l) || event->isStopped()) break;
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) return;
    // A depth count and not a flag: a callback may dispatch another event, and the end of the
    // inner dispatch must not purge listeners that the outer snapshot still uses.
    ++_inDispatch;
    switch (event->getType()) {
    case Event::Type::TOUCH:
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        break;
    case Event::Type::MOUSE: {
        auto* e = static_cast<EventMouse*>(event);
        dispatchToListeners(e, EventListenerMouse::LISTENER_ID, [e](EventListener* l) {
            auto* m = static_cast<EventListenerMouse*>(l);
            // Calls a copy of the callback, so the handler may replace or clear the listener's own
            // callback while it runs.
            std::function<void(EventMouse*)> fn;
            switch (e->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                fn = m->onMouseDown;
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                fn = m->onMouseUp;
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                fn = m->onMouseMove;
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                fn = m->onMouseScroll;
                break;
            default:
                break;
            }
            if (fn) fn(e);
            // Returning false lets the event go on, so for mouse, keyboard and custom events only
            // stopPropagation ends the delivery.
            return false;
        });
        break;
    }
    case Event::Type::KEYBOARD: {
        auto* e = static_cast<EventKeyboard*>(event);
        dispatchToListeners(e, EventListenerKeyboard::LISTENER_ID, [e](EventListener* l) {
            auto* k = static_cast<EventListenerKeyboard*>(l);
            auto fn = e->isPressed() ? k->onKeyPressed : k->onKeyReleased;
            if (fn) fn(e->getKeyCode(), e);
            return false;
        });
        break;
    }
    case Event::Type::CUSTOM: {
        auto* e = static_cast<EventCustom*>(event);
        dispatchToListeners(e, e->getEventName(), [e](EventListener* l) {
            static_cast<EventListenerCustom*>(l)->invoke(e);
            return false;
        });
        break;
    }
    default:
        break;
    }
    --_inDispatch;
    if (_inDispatch == 0) purgeRemoved();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    // The order is computed once for all touches of the event, so a scene change made by the first
    // touch does not reorder the second.
    std::vector<EventListener*> listeners = listenersInOrder(EventListenerTouchOneByOne::LISTENER_ID);
    for (Touch* touch : event->getTouches()) {
        for (auto* l : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
            if (!listener->isRegistered() || listener->isPaused() || !listener->isEnabled()) continue;
            event->setCurrentTarget(listener->getAssociatedNode());
            bool claimed = false;
            auto& claimedTouches = listener->_claimedTouches;
            auto found = std::find(claimedTouches.begin(), claimedTouches.end(), touch);
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN: {
                if (!listener->onTouchBegan) break;
                auto began = listener->onTouchBegan;
                claimed = began(touch, event);
                // A listener that removed itself inside its own onTouchBegan is not recorded as
                // the owner, though its claim still counts for swallowing below.
                if (claimed && listener->isRegistered()) listener->_claimedTouches.push_back(touch);
                break;
            }
            case EventTouch::EventCode::MOVED:
                // Without a recorded claim the listener is passed over, so it sees no moves of a
                // touch it refused or was never offered.
                if (found == claimedTouches.end()) break;
                claimed = true;
                if (auto fn = listener->onTouchMoved) fn(touch, event);
                break;
            case EventTouch::EventCode::ENDED:
            case EventTouch::EventCode::CANCELLED: {
                if (found == claimedTouches.end()) break;
                claimed = true;
                // Erased before the callback, which could change the list and leave this iterator
                // invalid.
                claimedTouches.erase(found);
                auto fn = event->getEventCode() == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                                : listener->onTouchCancelled;
                if (fn) fn(touch, event);
                break;
            }
            }
            // A swallowed touch stops here. If the top listener claims and swallows BEGAN, those
            // below are never offered the touch, so its MOVED and ENDED do not reach them either.
            if ((claimed && listener->isSwallowTouches()) || event->isStopped()) break;
        }
        event->setCurrentTarget(nullptr);
        // Stopping the event also drops the touches that have not been handled yet, not just the
        // remaining listeners.
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // The event lives on the stack, so a listener must not keep the pointer after its callback
    // returns.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::purgeRemoved()
{
    // Merged before the removal pass, so a listener both added and removed during the same
    // dispatch is dropped right here.
    if (!_toAdd.empty()) {
        _listeners.insert(_listeners.end(), _toAdd.begin(), _toAdd.end());
        _toAdd.clear();
    }
    if (!_needsPurge) return;
    _needsPurge = false;
    std::vector<EventListener*> kept;
    kept.reserve(_listeners.size());
    for (auto* l : _listeners) {
        if (l->isRegistered()) {
            kept.push_back(l);
        } else {
            // Someone else may still hold the listener and add it again; old claims would then
            // match touches it never accepted.
            if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l)) t->_claimedTouches.clear();
            // Balances the retain in addListener and may destroy the listener.
            l->release();
        }
    }
    _listeners.swap(kept);
}

} // namespace cocos2d
