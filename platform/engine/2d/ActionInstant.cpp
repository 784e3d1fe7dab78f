/*
 * Implements the one-shot actions. Each create() builds an autoreleased object and stores its
 * argument; the base class then calls execute() once per start. Those that act on a node do
 * nothing when the target is gone.
 */
#include "2d/ActionInstant.h"

#include "2d/Node.h"

namespace cocos2d {

namespace {
// Returns null when the allocation fails, so callers test the result before filling it in.
template <class T>
T* make()
{
    auto* a = new (std::nothrow) T();
    if (a) a->autorelease();
    return a;
}
} // namespace

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    auto* a = make<CallFunc>();
    if (a) a->_function = func;
    return a;
}

CallFunc* CallFunc::clone() const
{
    // The copy gets its own copy of the function object, including whatever it captured by value.
    return create(_function);
}

void CallFunc::execute()
{
    if (_function) {
        auto fn = _function; // the call may stop and free this action
        fn();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    auto* a = make<CallFuncN>();
    if (a) a->_function = func;
    return a;
}

CallFuncN* CallFuncN::clone() const
{
    return create(_function);
}

void CallFuncN::execute()
{
    if (_function && _target) {
        // Copied for the same reason as in CallFunc::execute().
        auto fn = _function;
        fn(_target);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* a = make<RemoveSelf>();
    if (a) a->_cleanup = cleanup;
    return a;
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(_cleanup);
}

void RemoveSelf::execute()
{
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Place* Place::create(const Vec2& position)
{
    auto* a = make<Place>();
    if (a) a->_position = position;
    return a;
}

Place* Place::clone() const
{
    return create(_position);
}

void Place::execute()
{
    if (_target) _target->setPosition(_position);
}

Show* Show::create()
{
    return make<Show>();
}
ActionInstant* Show::reverse() const
{
    // Defined here rather than in the class because Hide is declared after Show in the header.
    return Hide::create();
}
void Show::execute()
{
    if (_target) _target->setVisible(true);
}

Hide* Hide::create()
{
    return make<Hide>();
}
ActionInstant* Hide::reverse() const
{
    return Show::create();
}
void Hide::execute()
{
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create()
{
    return make<ToggleVisibility>();
}
void ToggleVisibility::execute()
{
    // Reads the visibility when it runs, so the result depends on earlier actions.
    if (_target) _target->setVisible(!_target->isVisible());
}

} // namespace cocos2d
