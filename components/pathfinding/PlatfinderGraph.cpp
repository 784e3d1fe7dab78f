/*
 * Keeps platforms as nodes sorted into levels by height and the moves between them as edges, saves
 * and loads that graph as JSON, and searches it for a path. Edges point straight into the level
 * vectors, so all nodes have to be in place before the first edge is made; copyFrom and fromJSON
 * both work in that order. The graph owns its edges. A search keeps its results after run as
 * pointers into the graph, and the path methods read them from there.
 */
#include "components/pathfinding/PlatfinderGraph.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace {

// Shared by all graphs, so two graphs do not get the same number; relaxed order is enough because
// only uniqueness counts.
std::atomic<uint64_t> nextGeneration{1};

// Unsigned comparison of a height against a limit: a negative limit allows any height.
bool withinLimit(int32_t height, int32_t limit)
{
    // A limit of -1 becomes 4294967295, which every height passes. A height of -2 becomes
    // 4294967294 and fails any limit from 0 up.
    return static_cast<uint32_t>(height) <= static_cast<uint32_t>(limit);
}

// A float truncated toward zero into an int32, saturating (NaN reads as 0).
int32_t truncateToInt(double value)
{
    // NaN differs from itself. The bounds are tested before the cast, since casting a double
    // outside the int32 range is undefined.
    if (!(value == value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Reads whitespace-separated decimal integers from a text, one at a time.
class NumberReader {
public:
    // End means that only blanks were left; Bad means a token was there that is not wholly a
    // 64-bit integer, such as "12a".
    enum Result { Read, End, Bad };

    explicit NumberReader(const std::string& text) : text(text) {}

    Result next(int64_t& value)
    {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        if (pos >= text.size()) return End;
        size_t end = pos;
        while (end < text.size() && !isBlank(text[end])) ++end;
        const char* first = text.data() + pos;
        const char* last = text.data() + end;
        pos = end;
        // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
        if (first != last && *first == '+') ++first;
        auto [ptr, error] = std::from_chars(first, last, value);
        return (error == std::errc() && ptr == last && first != last) ? Read : Bad;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

    // Held by reference: the text must outlive the reader.
    const std::string& text;
    size_t pos = 0;
};

bool fitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// A JSON number that is a whole number; false for anything else.
bool readWholeNumber(const JSONNode* node, int64_t& value)
{
    if (node == nullptr || !node->isNumber()) return false;
    const double number = node->as_double();
    // Up to 2 to the power 53, about 9.007e15, a double holds every whole number exactly, so the
    // cast loses nothing.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9.0e15) return false;
    value = static_cast<int64_t>(number);
    return true;
}

// The text of a key: empty when missing; false when present but no text.
bool readText(const JSONNode* object, const char* key, std::string& text)
{
    const JSONNode* node = object->get(key);
    if (node == nullptr) {
        text.clear();
        return true;
    }
    if (!node->isString()) return false;
    text = node->as_string();
    return true;
}

void appendInt(std::string& out, int64_t value)
{
    char buffer[24];
    auto [ptr, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, ptr);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Edges

const StringHash& FallEdge::KIND()
{
    // fromJSON recognises saved falls by the hash of this name, so with another name here existing
    // saves no longer read.
    static const StringHash name("Fall");
    return name;
}

float FallEdge::cost() const
{
    return static_cast<float>(from->y - to->y) * 0.5f;
}

bool FallEdge::isUsableBy(const PlatfinderCapabilities& capabilities) const
{
    return withinLimit(from->y - to->y, capabilities.fallHeight);
}

const StringHash& ClimbEdge::KIND()
{
    static const StringHash name("Climb");
    return name;
}

float ClimbEdge::cost() const
{
    // A climb costs more per row than a fall: 3 rows cost 3.99 here and 1.5 in FallEdge.
    return static_cast<float>(height) * 1.33f;
}

// Fills only the climb's own fields; copyFrom sets the ends and the x positions afterwards. The
// caller owns the copy.
PlatformEdge* ClimbEdge::clone() const
{
    auto* copy = new ClimbEdge();
    copy->direction = direction;
    copy->height = height;
    return copy;
}

bool ClimbEdge::isUsableBy(const PlatfinderCapabilities& capabilities) const
{
    return withinLimit(height, capabilities.climbHeight) || withinLimit(height, capabilities.slopeClimbHeight);
}

const StringHash& LoopEdge::KIND()
{
    static const StringHash name("Loop");
    return name;
}

// Rows apart plus centres apart: rows 10 and 4 with centres 3 and 8.5 give 6 + 5.5 = 11.5.
float platformDistance(const PlatformNode& a, const PlatformNode& b)
{
    return std::fabs(static_cast<float>(a.y) - static_cast<float>(b.y)) + std::fabs(a.centre() - b.centre());
}

// ---------------------------------------------------------------------------------------
// Graph

PlatfinderGraph::PlatfinderGraph()
{
    renew();
}

PlatfinderGraph::~PlatfinderGraph()
{
    destroyEdges();
}

// Tells holders of node or edge pointers that these may no longer hold. addEdge does without it,
// as it moves no node and no existing edge.
void PlatfinderGraph::renew()
{
    generationNumber = nextGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Nodes already present are not sorted anew by the new height, so it belongs before the first
// addPlatform.
void PlatfinderGraph::setup(uint32_t height, uint32_t count)
{
    levelHeight = height;
    levels.resize(count);
    renew();
}

// Level 0 starts at row -1, hence the added 1. With a level height of 7, rows -1 to 5 are level 0,
// rows 6 to 12 level 1, and row -2 gives -1. The sum is made in 64 bits so that the highest int32
// row does not overflow.
int32_t PlatfinderGraph::levelOf(int32_t y) const
{
    if (levelHeight == 0) return -1;
    const int64_t row = static_cast<int64_t>(y) + 1;
    const int64_t height = levelHeight;
    // Rows below -1 belong to no level (floor division).
    const int64_t level = row >= 0 ? row / height : -((-row + height - 1) / height);
    return level > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(level);
}

size_t PlatfinderGraph::nodeCount() const
{
    size_t count = 0;
    for (const Level& nodes : levels) count += nodes.size();
    return count;
}

// Returns false when the row lies outside the levels. The push may move the level's other nodes in
// memory, which breaks pointers to them, including those in edges.
bool PlatfinderGraph::addPlatform(const PlatformNode& node)
{
    const int32_t index = levelOf(node.y);
    if (index < 0 || static_cast<uint32_t>(index) >= levels.size()) return false;
    levels[index].push_back(node);
    renew();
    return true;
}

// Takes ownership of the edge, whose from must be set already because it is the key. entryOf
// stores a position in entries, not a pointer, so it stays right when entries grows.
void PlatfinderGraph::addEdge(PlatformEdge* edge)
{
    auto found = entryOf.find(edge->from);
    if (found == entryOf.end()) {
        found = entryOf.emplace(edge->from, entries.size()).first;
        entries.push_back(EdgeEntry{edge->from, {}});
    }
    entries[found->second].edges.push_back(edge);
}

// A node without edges gets a shared empty list, so the reference is valid either way; a later
// addEdge may move the lists.
const PlatfinderGraph::EdgeList& PlatfinderGraph::edgesFrom(const PlatformNode* node) const
{
    static const EdgeList none;
    auto found = entryOf.find(node);
    return found == entryOf.end() ? none : entries[found->second].edges;
}

std::vector<PlatformEdge*> PlatfinderGraph::allEdges() const
{
    std::vector<PlatformEdge*> all;
    all.reserve(edgeCount());
    for (const EdgeEntry& entry : entries) all.insert(all.end(), entry.edges.begin(), entry.edges.end());
    return all;
}

size_t PlatfinderGraph::edgeCount() const
{
    size_t count = 0;
    for (const EdgeEntry& entry : entries) count += entry.edges.size();
    return count;
}

void PlatfinderGraph::destroyEdges()
{
    for (EdgeEntry& entry : entries) {
        for (PlatformEdge* edge : entry.edges) delete edge;
    }
    entries.clear();
    entryOf.clear();
}

void PlatfinderGraph::clear()
{
    destroyEdges();
    // The levels and their height stay, so the graph can be filled again without setup.
    for (Level& nodes : levels) nodes.clear();
    renew();
}

void PlatfinderGraph::swapContents(PlatfinderGraph& other)
{
    // Swapping vectors leaves the nodes at their addresses, so the edges' ends and the keys of
    // entryOf stay right in the other graph.
    levels.swap(other.levels);
    entries.swap(other.entries);
    entryOf.swap(other.entryOf);
    std::swap(levelHeight, other.levelHeight);
    renew();
    other.renew();
}

// Finds the highest platform under the middle of the box, going down level by level. The first
// level with a match ends the search, because lower levels hold lower rows. On equal rows the node
// stored first wins.
const PlatformNode* PlatfinderGraph::findPlatformBelow(float x, float y, float w, float h) const
{
    int32_t c = truncateToInt(static_cast<double>(y) + static_cast<double>(h) * 0.5);
    if (c < 0) c = 0;
    if (levels.empty()) return nullptr;
    int64_t top = static_cast<int64_t>(levels.size()) - 1;
    // A node must lie under row c, so its level is at most c / levelHeight: with c 14 and height
    // 7, row 13 is the highest candidate and lies in level 2.
    if (levelHeight != 0) top = std::min<int64_t>(top, c / static_cast<int64_t>(levelHeight));
    // Widened to whole columns, ends included: x 3.2 and w 1.5 give 3 to 5, so a platform ending
    // at 3 still counts.
    const double left = std::floor(static_cast<double>(x));
    const double right = std::ceil(static_cast<double>(x) + static_cast<double>(w));
    for (int64_t index = top; index >= 0; --index) {
        const PlatformNode* best = nullptr;
        for (const PlatformNode& node : levels[index]) {
            if (node.y < c && node.x0 <= right && left <= node.x1 && (best == nullptr || node.y > best->y)) {
                best = &node;
            }
        }
        if (best != nullptr) return best;
    }
    return nullptr;
}

void PlatfinderGraph::copyFrom(const PlatfinderGraph& source)
{
    if (&source == this) return;
    clear();
    levelHeight = source.levelHeight;
    levels = source.levels;
    renew();
    // The source's edges point at the source's nodes, so each end has to be replaced by a node in
    // this graph's own levels.
    auto counterpart = [this](const PlatformNode* node) -> PlatformNode* {
        if (node == nullptr) return nullptr;
        const int32_t index = levelOf(node->y);
        if (index < 0 || static_cast<uint32_t>(index) >= levels.size()) return nullptr;
        for (PlatformNode& candidate : levels[index]) {
            if (candidate.x0 == node->x0) return &candidate;
        }
        return nullptr;
    };
    for (const EdgeEntry& entry : source.entries) {
        for (const PlatformEdge* edge : entry.edges) {
            PlatformNode* from = counterpart(edge->from);
            PlatformNode* to = counterpart(edge->to);
            // An edge whose ends have no counterpart would point nowhere: it is not copied.
            if (from == nullptr || to == nullptr) continue;
            PlatformEdge* copy = edge->clone();
            copy->from = from;
            copy->to = to;
            copy->startX = edge->startX;
            copy->endX = edge->endX;
            addEdge(copy);
        }
    }
}

// Writes a node as a line of x0, x1 and y, so a platform from 3 to 9 on row 12 becomes "3 9 12".
// Edges name their nodes by running number, because pointers mean nothing in a save.
JSONNode* PlatfinderGraph::toJSON() const
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("levelHeight", JSONNode::newNumber(levelHeight));
    node->addNodeToObject("levelCount", JSONNode::newNumber(static_cast<double>(levels.size())));

    std::unordered_map<const PlatformNode*, uint32_t> numberOf;
    std::string nodes;
    uint32_t number = 0;
    for (const Level& level : levels) {
        for (const PlatformNode& platform : level) {
            // Counted level by level in stored order. fromJSON sorts the nodes into the same
            // levels in the same order and so arrives at the same numbers.
            numberOf.emplace(&platform, number++);
            appendInt(nodes, platform.x0);
            nodes += ' ';
            appendInt(nodes, platform.x1);
            nodes += ' ';
            appendInt(nodes, platform.y);
            nodes += '\n';
        }
    }
    node->addNodeToObject("nodes", JSONNode::newString(std::move(nodes)));

    std::string edges;
    for (const EdgeEntry& entry : entries) {
        for (const PlatformEdge* edge : entry.edges) {
            auto from = numberOf.find(edge->from);
            auto to = numberOf.find(edge->to);
            if (from == numberOf.end() || to == numberOf.end()) continue;
            appendInt(edges, edge->kind().hash());
            edges += ' ';
            appendInt(edges, from->second);
            edges += ' ';
            appendInt(edges, to->second);
            edges += ' ';
            appendInt(edges, edge->startX);
            edges += ' ';
            appendInt(edges, edge->endX);
            if (const auto* climb = dynamic_cast<const ClimbEdge*>(edge)) {
                edges += ' ';
                appendInt(edges, climb->direction);
                edges += ' ';
                appendInt(edges, climb->height);
            }
            edges += '\n';
        }
    }
    node->addNodeToObject("edges", JSONNode::newString(std::move(edges)));
    return node;
}

// Reads into a separate graph and swaps it in at the end, so a refused text leaves this graph as
// it was. An unknown edge kind is the exception: the part read until then is swapped in although
// the answer is false.
bool PlatfinderGraph::fromJSON(const JSONNode* node, uint32_t boardHeight)
{
    if (node == nullptr) return false;
    if (!node->isObject()) {
        qz::tools::log("[PlatfinderGraph::fromJSON] the saved graph is not an object");
        return false;
    }
    auto refuse = [](const char* why) {
        qz::tools::log("[PlatfinderGraph::fromJSON] saved graph refused: %s", why);
        return false;
    };
    int64_t height = 0;
    int64_t count = 0;
    if (!readWholeNumber(node->get("levelHeight"), height)) return refuse("\"levelHeight\" does not read");
    if (!readWholeNumber(node->get("levelCount"), count)) return refuse("\"levelCount\" does not read");
    if (height < 1 || height > std::numeric_limits<uint32_t>::max()) return refuse("\"levelHeight\" out of range");
    // Tested before setup makes that many levels, and after height is known to be at least 1. A
    // board of 100 rows with levels of 7 allows 14 + 2 = 16.
    if (count < 0 || count > static_cast<int64_t>(boardHeight) / height + 2) {
        return refuse("\"levelCount\" does not fit the board");
    }
    if (count == 0) {
        levelHeight = static_cast<uint32_t>(height);
        renew();
        return true;
    }

    std::string nodesText;
    std::string edgesText;
    if (!readText(node, "nodes", nodesText)) return refuse("\"nodes\" is not a text");
    if (!readText(node, "edges", edgesText)) return refuse("\"edges\" is not a text");

    PlatfinderGraph read;
    read.setup(static_cast<uint32_t>(height), static_cast<uint32_t>(count));
    {
        NumberReader numbers(nodesText);
        int64_t values[3];
        for (;;) {
            NumberReader::Result result = numbers.next(values[0]);
            // The text may end only in front of a node's first number; "3 9" without its third
            // number is refused.
            if (result == NumberReader::End) break;
            for (int i = 1; i < 3 && result == NumberReader::Read; ++i) result = numbers.next(values[i]);
            if (result != NumberReader::Read) return refuse("a node does not read");
            if (!fitsInt32(values[0]) || !fitsInt32(values[1]) || !fitsInt32(values[2])) {
                return refuse("a node's number is out of range");
            }
            PlatformNode platform{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                                  static_cast<int32_t>(values[2])};
            if (!read.addPlatform(platform)) return refuse("a node lies outside the levels");
        }
    }
    // Nodes are numbered level by level.
    std::vector<PlatformNode*> numbered;
    // The pointers are taken after the last addPlatform, since a push could still move nodes.
    numbered.reserve(read.nodeCount());
    for (Level& level : read.levels) {
        for (PlatformNode& platform : level) numbered.push_back(&platform);
    }

    NumberReader numbers(edgesText);
    for (;;) {
        int64_t kind = 0;
        NumberReader::Result result = numbers.next(kind);
        if (result == NumberReader::End) break;
        if (result == NumberReader::Bad) return refuse("an edge does not read");
        PlatformEdge* edge = nullptr;
        int extra = 0;
        if (kind == FallEdge::KIND().hash()) {
            edge = new FallEdge();
        } else if (kind == ClimbEdge::KIND().hash()) {
            edge = new ClimbEdge();
            extra = 2;
        } else {
            // Keeps the edges read so far, as a graph read up to here.
            qz::tools::log("[PlatfinderGraph::fromJSON] an edge of kind %lld is neither a fall nor a climb",
                           static_cast<long long>(kind));
            swapContents(read);
            return false;
        }
        // Holds the edge until addEdge takes it over, so each refusal below deletes it.
        std::unique_ptr<PlatformEdge> owned(edge);
        int64_t values[6] = {};
        for (int i = 0; i < 4 + extra && result == NumberReader::Read; ++i) result = numbers.next(values[i]);
        if (result != NumberReader::Read) return refuse("an edge does not read");
        if (values[0] < 0 || values[0] >= static_cast<int64_t>(numbered.size()) || values[1] < 0 ||
            values[1] >= static_cast<int64_t>(numbered.size())) {
            return refuse("an edge joins a node that does not exist");
        }
        for (int i = 2; i < 4 + extra; ++i) {
            if (!fitsInt32(values[i])) return refuse("an edge's number is out of range");
        }
        edge->from = numbered[values[0]];
        edge->to = numbered[values[1]];
        edge->startX = static_cast<int32_t>(values[2]);
        edge->endX = static_cast<int32_t>(values[3]);
        if (extra != 0) {
            auto* climb = static_cast<ClimbEdge*>(edge);
            climb->direction = static_cast<int32_t>(values[4]);
            climb->height = static_cast<int32_t>(values[5]);
        }
        read.addEdge(owned.release());
    }
    swapContents(read);
    return true;
}

// ---------------------------------------------------------------------------------------
// Search

PlatfinderSearch::PlatfinderSearch() = default;
PlatfinderSearch::~PlatfinderSearch() = default;

namespace {
// The heap functions bring the greatest element to the front; the reversed comparison makes that
// the entry with the lowest priority.
struct LaterFirst {
    template <typename Entry>
    bool operator()(const Entry& a, const Entry& b) const
    {
        return a.priority > b.priority;
    }
};
} // namespace

// Takes nodes by lowest priority until the goal comes out or the queue is empty. open holds the
// best edge and cost known for each node seen, closed the edge by which a node was taken. After a
// false result they still describe the part reached, which pathToNearest uses.
bool PlatfinderSearch::run(const PlatfinderGraph& graph, const PlatformNode* start, const PlatformNode* goal,
                           const PlatfinderCapabilities& capabilities)
{
    // Emptied before the null test, so a call without a start or goal leaves no path from an
    // earlier run.
    open.clear();
    closed.clear();
    taken.clear();
    queue.clear();
    startNode = start;
    goalNode = goal;
    if (start == nullptr || goal == nullptr) return false;
    // No edge leads to the start, so marker, running from the start to itself, fills that place;
    // pathTo ends its walk there.
    marker.from = const_cast<PlatformNode*>(start);
    marker.to = const_cast<PlatformNode*>(start);

    open[start] = Open{&marker, 0.0f};
    queue.push_back(Entry{&marker, 0.0f});
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), LaterFirst());
        const PlatformEdge* arrival = queue.back().edge;
        queue.pop_back();
        const PlatformNode* node = arrival->to;
        const float costSoFar = open[node].cost;
        closed[node] = arrival;
        taken.push_back(node);
        if (node == goal) return true;

        for (const PlatformEdge* edge : graph.edgesFrom(node)) {
            if (edge->to == nullptr || !edge->isUsableBy(capabilities)) continue;
            const PlatformNode* target = edge->to;
            // With costSoFar 2, a climb of 3 rows and a target 10 away from the goal, priority is
            // 12 and cost 5.99: the edge's own cost counts in cost but not in priority.
            const float priority = platformDistance(*target, *goal) + costSoFar;
            const float cost = costSoFar + edge->cost();
            auto known = open.find(target);
            // A node is queued just once, when first seen, so it is taken at most once.
            if (known == open.end()) {
                queue.push_back(Entry{edge, priority});
                std::push_heap(queue.begin(), queue.end(), LaterFirst());
                open.emplace(target, Open{edge, cost});
            } else if (known->second.cost > cost && closed.find(target) == closed.end()) {
                known->second = Open{edge, cost};
                // The waiting entry keeps the edge it was queued with; only its priority
                // changes.
                for (Entry& waiting : queue) {
                    if (waiting.edge->to == target) {
                        waiting.priority = priority;
                        break;
                    }
                }
                // Changing a priority inside the queue breaks the heap order that pop_heap relies
                // on.
                std::make_heap(queue.begin(), queue.end(), LaterFirst());
            }
        }
    }
    return false;
}

// Walks back along each edge's from until it meets marker, then reverses the list. A node that was
// not taken gives an empty list, and so does the start itself.
std::vector<const PlatformEdge*> PlatfinderSearch::pathTo(const PlatformNode* node) const
{
    std::vector<const PlatformEdge*> edges;
    auto found = closed.find(node);
    if (found == closed.end()) return edges;
    const PlatformEdge* edge = found->second;
    while (edge != &marker) {
        edges.push_back(edge);
        auto previous = closed.find(edge->from);
        if (previous == closed.end()) return {};
        edge = previous->second;
    }
    std::reverse(edges.begin(), edges.end());
    return edges;
}

std::vector<const PlatformEdge*> PlatfinderSearch::path() const
{
    return pathTo(goalNode);
}

// Leads to the taken node closest to the goal, for use when run found no way. On a tie the node
// taken earlier stays, and if none is closer than the start the path is empty.
std::vector<const PlatformEdge*> PlatfinderSearch::pathToNearest() const
{
    if (startNode == nullptr || goalNode == nullptr) return {};
    const PlatformNode* best = startNode;
    float nearest = platformDistance(*startNode, *goalNode);
    for (const PlatformNode* node : taken) {
        const float distance = platformDistance(*node, *goalNode);
        if (distance < nearest) {
            best = node;
            nearest = distance;
        }
    }
    return pathTo(best);
}
