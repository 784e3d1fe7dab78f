#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "entities/CategoryMask.h"
#include "entities/Component.h"

// Base of the components whose behaviour is a set of states with one current state. The
// subclass creates its states while attaching and picks the first one; the machine steps the
// current state, switches with exit and enter, and keeps the current state in the saved world.
// Numbered callbacks (a wait that ended, an animation that ended) reach onStateCallback.
class Component_StateMachine : public Component {
public:
    class State : public Copyable {
    public:
        explicit State(Component_StateMachine& owner) : machine(owner) {}
        ~State() override = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        virtual void update(float /*dt*/) {}
        virtual void enter() {}
        virtual void exit() {}
        // Copies this state's values (the copied fields of its table) into the same state of
        // another machine; false for none.
        bool copyTo(Copyable* target) override;
        // The state's keys, saved beside the machine's (fields/FieldTable.h); null for none.
        virtual const FieldTable* fieldTable() const;
        // The hash of the state's name.
        virtual int32_t id() const = 0;
        bool isCurrent() const;

    protected:
        Component_StateMachine& machine;
    };

    // Waits for target seconds, then calls back with its number on every update until left.
    class WaitState : public State {
    public:
        using State::State;
        static int32_t stateId();
        void update(float dt) override;
        void enter() override { elapsed = 0.0f; }
        void exit() override { callbackNumber = -1; }
        const FieldTable* fieldTable() const override;
        int32_t id() const override { return stateId(); }

        int32_t callbackNumber = -1;
        float elapsed = 0.0f;
        float target = 0.0f;
    };

    // Watches the visible part of its entity's board for an entity of its categories closer
    // than its distance and in sight (no "Solid" cell in between).
    class CheckCloseState : public State {
    public:
        CheckCloseState(Component_StateMachine& owner, std::function<void(Entity*)> found);
        static int32_t stateId();
        void update(float dt) override;
        const FieldTable* fieldTable() const override;
        int32_t id() const override { return stateId(); }
        // The first close entity in sight, or null.
        Entity* findClose() const;

        float distanceSquared = 1.0f;
        float delay = 0.0f;
        float currentDelay = 0.0f;
        std::function<void(Entity*)> onFound;
        CategoryMask categories;
    };

    // Runs first after a world read or a copy; the subclass's function does the after-load
    // work and moves on to next.
    class LoadState : public State {
    public:
        LoadState(Component_StateMachine& owner, std::function<void(LoadState*)> work)
            : State(owner), onUpdate(std::move(work))
        {
        }
        static int32_t stateId();
        void update(float) override
        {
            if (onUpdate) onUpdate(this);
        }
        int32_t id() const override { return stateId(); }

        std::function<void(LoadState*)> onUpdate;
        State* next = nullptr;
    };

    class DoNothingState : public State {
    public:
        using State::State;
        static int32_t stateId();
        int32_t id() const override { return stateId(); }
    };

    class InvalidState : public State {
    public:
        using State::State;
        static int32_t stateId();
        int32_t id() const override { return stateId(); }
    };

    ~Component_StateMachine() override;

    const FieldTable* fieldTable() const override;
    void update(float dt) override;

    virtual void onStateCallback(int32_t number) = 0;

    // Adds an owned state and returns it.
    template <typename T, typename... Args>
    T* addState(Args&&... args)
    {
        auto state = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = state.get();
        states.push_back(std::move(state));
        return raw;
    }
    void setState(State* state);
    void setStateById(int32_t id);
    State* getState(int32_t id) const;
    State* getCurrentState() const { return current; }
    void wait(float seconds, int32_t callbackNumber);
    void waitForAnimation(const std::string& animationName, int32_t callbackNumber);
    // Passes an "AnimationEnded" to the waiting callback; false for any other event.
    bool handleAnimationEnded(const EntityEvent& event);
    int32_t getAnimationEnded() const { return animationEnded; }

protected:
    State* current = nullptr;
    std::vector<std::unique_ptr<State>> states;
    int32_t animationEnded = 0;

private:
    // Sets the resume state, through the LoadState when the machine has one; no exit or enter.
    void resumeIn(State* resume);
};
