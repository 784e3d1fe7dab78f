// Configuration files: any text either parses into the registry or is refused; paths read
// from it stay safe, and writing a tree back gives a text that reads back to the same tree.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConfigManager::clearForTesting();
    if (ConfigManager::LoadConfigManagerFile(text, "game")) {
        for (const char* path : {"game", "game/paths/worlds", "game/debug/showfps", "game/spatialHash/hashCellWidth",
                                 "game/sdk/app-id", "game/a/b/c/d"}) {
            if (const JSONNode* node = ConfigManager::get(path)) {
                node->as_double();
                node->as_int();
                node->as_bool();
            }
            ConfigManager::getString(path);
        }
        // What the game writes back must read back the same.
        const std::string written = JSONNode::toString(ConfigManager::get("game"));
        bool error = false;
        std::unique_ptr<JSONNode> again(JSONNode::parse(written, &error));
        if (error || !again || JSONNode::toString(again.get()) != written) {
            std::abort();
        }
    }
    ConfigManager::clearForTesting();
    return 0;
}
