// The preferences file: whatever it holds, reading it never fails hard, a save afterwards
// writes a table that reads back, and a file that could not be used is kept aside byte for
// byte rather than replaced.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Preferences.h"

using qz::tools::JSONNode;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::useScratchStorage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    fs::removeFromStorage("preferences.dat.bad");
    fs::writeFileToStorage(input, "preferences.dat");

    preferences::resetForTesting();
    preferences::getFromPreferences("api_deviceid", "none");
    preferences::isInPreferences("profile_hash");
    preferences::saveInPreferences("api_player_nick", "fuzz", true);

    bool failed = false;
    const std::string saved = fs::readFileFromStorage("preferences.dat", failed);
    bool error = false;
    std::unique_ptr<JSONNode> table(JSONNode::parse(saved, &error));
    if (failed || error || !table || !table->isObject() || table->get("api_player_nick") == nullptr) {
        std::abort(); // the save did not give a readable table
    }
    std::unique_ptr<JSONNode> original(JSONNode::parse(input, &error));
    if (error || !original || !original->isObject()) {
        // Unusable: the old bytes must still be there, set aside.
        if (fs::readFileFromStorage("preferences.dat.bad", failed) != input || failed) {
            std::abort();
        }
    } else {
        // Usable: every key it held is still in the saved table.
        for (const auto& entry : original->as_object()) {
            if (table->get(entry.first) == nullptr) {
                std::abort();
            }
        }
    }
    return 0;
}
