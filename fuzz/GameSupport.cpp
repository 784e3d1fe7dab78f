/*
 * Loads fuzzed world documents into a GameBoard and either checks that a save reads back or
 * advances the board a number of steps. startGameData has to run first, because it loads the
 * element descriptors and registers the factories. Both world functions drop oversized documents
 * before building a board.
 */
#include "GameSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "app/CompositionRoot.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"

using qz::tools::JSONNode;

namespace fuzzsupport {

namespace {

// 262144 cells, the largest world area a run will load.
constexpr double kMaxCells = 512.0 * 512.0;

double sizeMember(const JSONNode* size, const char* key)
{
    const JSONNode* node = size->get(key);
    // A missing or non-numeric member counts as 0.
    return node != nullptr && node->isNumber() ? node->as_double() : 0.0;
}

} // namespace

std::unique_ptr<JSONNode> parseDocument(const uint8_t* data, size_t size)
{
    bool error = false;
    std::unique_ptr<JSONNode> document(JSONNode::parse(std::string(reinterpret_cast<const char*>(data), size), &error));
    // On a parse error the unique_ptr still frees whatever parse returned, and the caller gets
    // null.
    return error ? nullptr : std::move(document);
}

void startGameData()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    muteLog();
    // Comes before the descriptor load, which names its file without a folder.
    enterSourceTree();
    ThreadsManager::getInstance().stop();
    if (!ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json")) {
        std::abort();
    }
    registerGameFactories();
}

bool isTooLargeForRun(const JSONNode* document)
{
    if (document == nullptr || !document->isObject()) {
        // Not too large, merely malformed: deserialize gets to judge it.
        return false;
    }
    const JSONNode* size = document->get("size");
    if (size == nullptr || !size->isObject()) {
        return false;
    }
    // Short worlds are made at least 80 cells high.
    const double width = sizeMember(size, "width");
    const double height = std::max(sizeMember(size, "height"), 80.0);
    // Width 4000 and height 10 give 4000 * 80 = 320000, too large; width 3000 gives 240000 and
    // passes. The negated test also rejects NaN, for which every comparison is false.
    return !(width * height <= kMaxCells);
}

void loadWorldDocument(const JSONNode* document)
{
    if (isTooLargeForRun(document)) {
        return;
    }
    std::string saved;
    {
        // The inner scope destroys this board before the second one is made, so only the saved
        // text links them.
        GameBoard board;
        if (!board.deserialize(document)) {
            return;
        }
        std::unique_ptr<JSONNode> written(board.serialize());
        saved = JSONNode::toString(written.get());
    }
    bool error = false;
    std::unique_ptr<JSONNode> again(JSONNode::parse(saved, &error));
    GameBoard board;
    if (error || !board.deserialize(again.get())) {
        std::abort(); // a board's own save must read back
    }
}

void stepWorldDocument(const JSONNode* document, int steps)
{
    if (isTooLargeForRun(document)) {
        return;
    }
    // A fixed seed before the load, so that random draws repeat when the same input is run again.
    qz::tools::srand(1);
    GameBoard board;
    if (!board.deserialize(document)) {
        return;
    }
    for (int i = 0; i < steps; ++i) {
        // Each step is 1/22 s, so 22 steps advance the board by about one second.
        board.update(1.0f / 22.0f);
    }
}

} // namespace fuzzsupport
