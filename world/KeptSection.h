#pragma once

#include <memory>

#include "foundation/JSONNode.h"

// A section of the world document that the board owns but whose content is worked by a
// field still to come: it keeps what it read and writes it back unchanged, so a world loaded
// and saved again loses nothing. A fresh section writes an empty object.
class KeptSection {
public:
    KeptSection() = default;
    KeptSection(const KeptSection&) = delete;
    KeptSection& operator=(const KeptSection&) = delete;
    virtual ~KeptSection() = default;

    qz::tools::JSONNode* serialize() const
    {
        return kept ? kept->deepCopy() : qz::tools::JSONNode::newObject();
    }
    // Keeps an object; anything else is refused and the section stays as it was.
    bool deserialize(const qz::tools::JSONNode* node)
    {
        if (node == nullptr || !node->isObject()) {
            return false;
        }
        kept.reset(node->deepCopy());
        return true;
    }
    void copyKeptTo(KeptSection& target) const { target.kept.reset(kept ? kept->deepCopy() : nullptr); }

private:
    std::unique_ptr<qz::tools::JSONNode> kept;
};
