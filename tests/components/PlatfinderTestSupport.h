#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "components/pathfinding/PlatfinderGraph.h"
#include "elements/ParticleBehaviour.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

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

// Every edge as "kind (x0 x1 y) -> (x0 x1 y) startX endX", sorted: for graphs whose levels
// hold the same nodes in another order.
inline std::vector<std::string> describeEdgesByValue(const PlatfinderGraph& graph)
{
    auto node = [](const PlatformNode* n) {
        return "(" + std::to_string(n->x0) + " " + std::to_string(n->x1) + " " + std::to_string(n->y) + ")";
    };
    std::vector<std::string> out;
    for (const PlatformEdge* edge : graph.allEdges()) {
        out.push_back(edge->kind().text() + " " + node(edge->from) + " -> " + node(edge->to) + " " +
                      std::to_string(edge->startX) + " " + std::to_string(edge->endX));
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

// The elements of these tests: "Outside" and "Rock" are solid, "Water" is not. Every one of
// them rests (its cells go to sleep once nothing moves).
inline void usePlatfinderElements()
{
    using testsupport::descriptorJSON;
    ParticleDescriptorDepot::getInstance()->loadFromText(
        "{\"descriptors\": [" + descriptorJSON("Outside", ", \"solid\": true, \"density\": 0") + "," +
        descriptorJSON("Rock", ", \"solid\": true, \"density\": 0") + "," +
        descriptorJSON("Water", ", \"fluid\": true, \"density\": 0") + "]}");
    testsupport::registerGameElementsAfresh();
    for (const char* name : {"Rock", "Water"}) {
        testsupport::replaceBehaviour(name, [] { return new ParticleBehaviour(); });
    }
}

// Paints a picture into the grid: the first line is the top row `top`, '#' a rock, '~'
// water, anything else leaves the cell as it is. Column 0 is the picture's first character.
inline void paint(ParticleGrid& grid, int32_t top, const std::vector<std::string>& picture, int32_t left = 0)
{
    for (size_t line = 0; line < picture.size(); ++line) {
        const int32_t y = top - static_cast<int32_t>(line);
        for (size_t i = 0; i < picture[line].size(); ++i) {
            const char c = picture[line][i];
            const uint32_t x = static_cast<uint32_t>(left + static_cast<int32_t>(i));
            if (c == '#') grid.addParticle(x, static_cast<uint32_t>(y), "Rock");
            if (c == '~') grid.addParticle(x, static_cast<uint32_t>(y), "Water");
        }
    }
}

// Fills a box of cells [x0, x1] x [y0, y1] with an element.
inline void fill(ParticleGrid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* element = "Rock")
{
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            grid.addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), element);
        }
    }
}

} // namespace platfindertest
