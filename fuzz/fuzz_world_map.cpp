// World map files: a compressed (or plain) JSON document holding "General", "Camera",
// "Locks" and "GameBoard". Damaged streams inflate to what they hold, within the output cap;
// the board inside is read or refused.
#include <cstdint>
#include <memory>
#include <string>

#include "GameSupport.h"
#include "foundation/Compression.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

namespace {

// Far below the game's cap, so that one run stays quick; the cap itself is what is tried.
constexpr size_t kInflateCap = size_t(4) << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGameData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = qz::tools::strings::decompress(bytes, kInflateCap);
    if (text.empty()) {
        text = bytes; // a map file written as plain JSON
    }
    bool error = false;
    std::unique_ptr<JSONNode> document(JSONNode::parse(text, &error));
    if (error || !document || !document->isObject()) {
        return 0;
    }
    fuzzsupport::loadWorldDocument(document->get("GameBoard"));
    return 0;
}
