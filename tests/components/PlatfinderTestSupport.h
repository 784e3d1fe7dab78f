#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "components/pathfinding/PlatfinderGraph.h"

namespace platfindertest {

// The graph's nodes level by level, as the saved form numbers them.
inline std::vector<const PlatformNode*> numberedNodes(const PlatfinderGraph& graph)
{
    std::vector<const PlatformNode*> numbered;
    for (const auto& level : graph.getLevels()) {
        for (const PlatformNode& node : level) numbered.push_back(&node);
    }
    return numbered;
}

// A node's number in that list; -1 for a node of no graph there.
inline int numberIn(const std::vector<const PlatformNode*>& numbered, const PlatformNode* node)
{
    auto found = std::find(numbered.begin(), numbered.end(), node);
    return found == numbered.end() ? -1 : static_cast<int>(found - numbered.begin());
}

// Every edge of a graph as "kind from to startX endX [direction height]" with the nodes by
// their number level by level, sorted: two graphs with the same nodes and edges compare
// equal whatever the order of their edge table.
inline std::vector<std::string> describeEdges(const PlatfinderGraph& graph)
{
    const std::vector<const PlatformNode*> numbered = numberedNodes(graph);
    auto numberOf = [&](const PlatformNode* node) { return numberIn(numbered, node); };
    std::vector<std::string> out;
    for (const PlatformEdge* edge : graph.allEdges()) {
        std::string line = edge->kind().text() + " " + std::to_string(numberOf(edge->from)) + " " +
                           std::to_string(numberOf(edge->to)) + " " + std::to_string(edge->startX) + " " +
                           std::to_string(edge->endX);
        if (const auto* climb = dynamic_cast<const ClimbEdge*>(edge)) {
            line += " " + std::to_string(climb->direction) + " " + std::to_string(climb->height);
        }
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The edges leaving each node in their list order, nodes numbered level by level.
inline std::vector<std::vector<std::string>> edgeListsInOrder(const PlatfinderGraph& graph)
{
    std::vector<std::vector<std::string>> out;
    const std::vector<const PlatformNode*> numbered = numberedNodes(graph);
    auto numberOf = [&](const PlatformNode* node) { return numberIn(numbered, node); };
    for (const PlatformNode* node : numbered) {
        std::vector<std::string> list;
        for (const PlatformEdge* edge : graph.edgesFrom(node)) {
            list.push_back(edge->kind().text() + " " + std::to_string(numberOf(edge->to)) + " " +
                           std::to_string(edge->startX) + " " + std::to_string(edge->endX));
        }
        out.push_back(list);
    }
    return out;
}

// True when the node is one of the graph's own.
inline bool ownsNode(const PlatfinderGraph& graph, const PlatformNode* node)
{
    for (const auto& level : graph.getLevels()) {
        if (!level.empty() && node >= level.data() && node < level.data() + level.size()) return true;
    }
    return false;
}

} // namespace platfindertest
