#pragma once
// Builds node trees and their timelines from layout files: JSON documents (see
// docs/layout-format.md) stored under the ".csb" names the game asks for, found through the
// search paths. A broken file loads nothing; a node of an unknown kind becomes a plain node; a
// missing picture leaves its widget empty. Each of these writes a log line naming the file and
// the node.

#include <string>

namespace cocos2d {

class Node;

} // namespace cocos2d

namespace cocostudio {
namespace timeline {
class ActionTimeline;
}
} // namespace cocostudio

namespace cocos2d {

class CSLoader {
public:
    static CSLoader* getInstance();

    // The root of the layout (autoreleased), or null when the file is missing or broken. Nested
    // layouts start their own animation, looping, under their node's tag.
    static Node* createNode(const std::string& filename);
    // A new timeline with the file's animation (autoreleased). A file without an animation, or
    // one that cannot be read, gives an empty timeline (and a log line for the unreadable one).
    static cocostudio::timeline::ActionTimeline* createTimeline(const std::string& filename);
};

} // namespace cocos2d
