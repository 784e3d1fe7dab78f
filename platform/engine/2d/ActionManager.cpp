/*
 * Keeps one entry per target with its list of retained actions, and steps them all in update. The
 * _index map finds an entry by node, while _entries owns it and fixes the stepping order. Removal
 * takes two stages: removeSlot empties a slot at once, and compact later closes the gaps and drops
 * empty entries. During update the second stage waits until the pass is over, so the loops'
 * indices and entry pointers stay valid while actions add or remove others.
 */
#include "2d/ActionManager.h"

#include <algorithm>

#include "2d/Action.h"
#include "2d/Node.h"

namespace cocos2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    // The entries hold raw pointers, so the references taken in addAction must be given back here.
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const
{
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        _entries.push_back(std::make_unique<Entry>());
        // The entry lives on the heap, so this pointer and the one in _index survive a
        // reallocation of _entries.
        entry = _entries.back().get();
        entry->target = target;
        // Applies to a new entry only; a target that already has one keeps its current pause
        // state.
        entry->paused = paused;
        _index[target] = entry;
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) {
        log("ActionManager::addAction: the action already runs on this target");
        return;
    }
    action->retain();
    // Listed before it starts, so startWithTarget can already find the action through this
    // manager.
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Entry* entry, size_t index)
{
    Action* action = entry->actions[index];
    if (!action) return;
    // Cleared before stop, so that a stop which removes the same action again finds no slot and
    // cannot release it twice.
    entry->actions[index] = nullptr;
    action->stop();
    action->release();
}

void ActionManager::removeAllActions()
{
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry* entry = _entries[i].get();
        for (size_t a = 0; a < entry->actions.size(); ++a) removeSlot(entry, a);
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t a = 0; a < entry->actions.size(); ++a) removeSlot(entry, a);
    compact();
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    Entry* entry = find(action->getOriginalTarget());
    if (!entry) return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) removeSlot(entry, static_cast<size_t>(it - entry->actions.begin()));
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t a = 0; a < entry->actions.size(); ++a) {
        // Slots emptied during update stay null until compact, hence the null check. The first
        // match in the order of adding wins.
        if (entry->actions[a] && entry->actions[a]->getTag() == tag) {
            removeSlot(entry, a);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t a = 0; a < entry->actions.size(); ++a)
        if (entry->actions[a] && entry->actions[a]->getTag() == tag) removeSlot(entry, a);
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Entry* entry = find(target);
    if (!entry) return 0;
    // The size would count emptied slots too: [a, null, b] has two running actions, not three.
    return std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; });
}

ssize_t ActionManager::getNumberOfRunningActions() const
{
    ssize_t count = 0;
    for (const auto& entry : _entries)
        count += std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; });
    return count;
}

void ActionManager::pauseTarget(Node* target)
{
    // Without an entry nothing is remembered, and the state also goes when the target's last
    // action is compacted away.
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt)
{
    _updating = true;
    // Fixed up front: targets first added during this pass wait for the next one. The inner loop
    // rereads its size, so an action added to the current target is stepped in this pass.
    size_t entryCount = _entries.size();
    for (size_t e = 0; e < entryCount; ++e) {
        Entry* entry = _entries[e].get();
        if (entry->paused || entry->actions.empty()) continue;
        // The target may be removed (even destroyed) by one of its actions: keep it alive until
        // its actions have stepped.
        Node* target = entry->target;
        target->retain();
        for (size_t a = 0; a < entry->actions.size(); ++a) {
            Action* action = entry->actions[a];
            if (!action) continue;
            // Keeps the pointer valid for the comparison and isDone below, even if the step
            // removes the action and drops the manager's reference.
            action->retain();
            action->step(dt);
            // The step may have removed the action (stop) or paused the target.
            if (entry->actions[a] == action && action->isDone()) removeSlot(entry, a);
            action->release();
            // The target's remaining actions are left unstepped until it is resumed.
            if (entry->paused) break;
        }
        target->release();
    }
    _updating = false;
    compact();
}

void ActionManager::compact()
{
    if (_updating) return;
    for (auto& entry : _entries) {
        auto& actions = entry->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    }
    // Must come before the entries are erased, as it reads the target from them.
    for (const auto& entry : _entries)
        if (entry->actions.empty()) _index.erase(entry->target);
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->actions.empty(); }),
                   _entries.end());
}

} // namespace cocos2d
