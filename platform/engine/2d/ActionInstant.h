/*
 * Declares actions that take no time: callbacks, removal from the parent, placement and visibility
 * changes. Their duration stays 0, so a Sequence runs one and moves on to the next action within
 * the same update. Each start allows one more execution, which lets Repeat fire them again.
 */
#pragma once
// Actions that happen at once: callbacks, removal, placement, visibility.

#include <functional>

#include "2d/Action.h"
#include "math/Vec2.h"

namespace cocos2d {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    // A callback has no opposite, so the reverse is a copy; a reversed Sequence still makes the
    // call, at its mirrored place.
    CallFunc* reverse() const override { return clone(); }

protected:
    void execute() override;
    // May be empty; execute() then does nothing.
    std::function<void()> _function;
};

// Calls back with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

protected:
    void execute() override;
    std::function<void(Node*)> _function;
};

// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override { return clone(); }

protected:
    void execute() override;
    bool _cleanup = true;
};

// Sets the position outright. The old position is not recorded, so reverse() places the node at
// the same spot again.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override { return clone(); }

protected:
    void execute() override;
    Vec2 _position;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

// Its own opposite: running it twice restores the visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }

protected:
    void execute() override;
};

} // namespace cocos2d
