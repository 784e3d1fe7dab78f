#pragma once

#include <memory>
#include <string>

#include "foundation/JSONNode.h"

// The data files of the element core (descriptors, tweaks, transitions) are one JSON object
// holding one array. Parses the text into root and returns that array; `parsed` tells a
// text that is no JSON from one that lacks the array (null in both cases).
inline const qz::tools::JSONNode* parseDataList(const std::string& text, const char* listKey,
                                                std::unique_ptr<qz::tools::JSONNode>& root, bool& parsed)
{
    bool error = false;
    root.reset(qz::tools::JSONNode::parse(text, &error));
    parsed = !error && root != nullptr;
    const qz::tools::JSONNode* list = (parsed && root->isObject()) ? root->get(listKey) : nullptr;
    return (list != nullptr && list->isArray()) ? list : nullptr;
}
