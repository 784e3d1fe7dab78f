#pragma once
// Steps every running action once per frame, before the nodes' own updates.

#include <memory>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target; paused actions wait for resumeTarget.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions; // retained; null where an action was removed mid-update
        bool paused = false;
        bool dead = false;
    };

    Entry* find(const Node* target) const;
    void removeSlot(Entry* entry, size_t index);
    void compact();

    std::vector<std::unique_ptr<Entry>> _entries; // in order of first action
    std::unordered_map<const Node*, Entry*> _index;
    bool _updating = false;
};

} // namespace cocos2d
