#pragma once

#include <memory>

#include "foundation/JSONNode.h"

// A JSON tree that belongs to one holder. Copying the holder copies the whole tree, so two
// holders (a profile and its copy, two flag sets) never share a node.
class OwnedJSON {
public:
    OwnedJSON() = default;
    // Takes ownership of a root node (one that no other node holds).
    explicit OwnedJSON(qz::tools::JSONNode* root) : node(root) {}
    OwnedJSON(const OwnedJSON& other) : node(other.node ? other.node->deepCopy() : nullptr) {}
    OwnedJSON& operator=(const OwnedJSON& other)
    {
        if (this != &other) {
            node.reset(other.node ? other.node->deepCopy() : nullptr);
        }
        return *this;
    }
    OwnedJSON(OwnedJSON&&) noexcept = default;
    OwnedJSON& operator=(OwnedJSON&&) noexcept = default;

    qz::tools::JSONNode* get() const { return node.get(); }
    const qz::tools::JSONNode* operator->() const { return node.get(); }
    explicit operator bool() const { return node != nullptr; }
    void reset(qz::tools::JSONNode* root = nullptr) { node.reset(root); }
    // A new tree equal to this one, owned by the caller; null when empty.
    qz::tools::JSONNode* copy() const { return node ? node->deepCopy() : nullptr; }

private:
    std::unique_ptr<qz::tools::JSONNode> node;
};
