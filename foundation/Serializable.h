#pragma once

namespace qz::tools {
class JSONNode;
}

// Interface of objects that are written to and read from a JSON tree.
class Serializable {
public:
    virtual ~Serializable() = default;
    // A new node owned by the caller.
    virtual qz::tools::JSONNode* serialize() = 0;
    virtual bool deserialize(const qz::tools::JSONNode* node) = 0;
};

// Interface of objects that copy their settings into another object of the same class.
class Copyable {
public:
    virtual ~Copyable() = default;
    // False when the target is not of this object's class (or refuses the copy).
    virtual bool copyTo(Copyable* target) = 0;
};
