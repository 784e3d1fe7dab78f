#pragma once
// Delivers events to listeners. Order: negative fixed priorities (ascending), then listeners
// tied to nodes in reverse drawing order (the node on top first), then positive fixed
// priorities (ascending); equal priorities keep their registration order.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Event.h"
#include "base/EventListener.h"
#include "base/Ref.h"

namespace cocos2d {

class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener is paused while the node is not running and removed when the node dies.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    // Safe during dispatch: the listener stops receiving at once and is dropped afterwards.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    bool hasEventListener(const std::string& listenerID) const;
    // Whether a widget's touch listener holds this touch.
    bool isTouchClaimedByWidget(const Touch* touch) const;
    size_t getListenerCount() const;

private:
    std::vector<EventListener*> listenersInOrder(const std::string& listenerID);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchToListeners(Event* event, const std::string& listenerID,
                             const std::function<bool(EventListener*)>& onListener);
    void computeNodeOrder();
    void visitNode(Node* node, int& counter);
    void addListener(EventListener* listener);
    void purgeRemoved();

    std::vector<EventListener*> _listeners; // registration order; retained
    std::vector<EventListener*> _toAdd;     // added during a dispatch
    std::unordered_map<const Node*, int> _nodeOrder;
    int _inDispatch = 0;
    bool _isEnabled = true;
    bool _needsPurge = false;
};

} // namespace cocos2d
