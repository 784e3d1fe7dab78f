// The skin families ("GameResources/Config/skins.json", the storage copy first): whatever the
// file holds, the depot reads it or stays empty, and what it answers hangs together: every
// skin's family starts with its base and holds the skin.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "foundation/FileSystem.h"
#include "store/SkinDepot.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::enterSourceTree();
    fuzzsupport::useScratchStorage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fs::writeFileToStorage(text, "GameResources/Config/skins.json");
    SkinDepot& depot = SkinDepot::getInstance();
    depot.loadFromDisk();

    // Every name the text mentions is asked about (a cheap superset of the skins).
    std::string name;
    auto ask = [&depot](const std::string& candidate) {
        const StringHash skin(candidate);
        const SkinDepot::Family& family = depot.getFamily(skin);
        if (depot.isSkin(skin) != !family.empty()) {
            std::abort();
        }
        if (!family.empty() &&
            (!depot.isBaseSkin(family.front()) || std::find(family.begin(), family.end(), skin) == family.end())) {
            std::abort(); // a family without its base first, or without the skin asked about
        }
        if (depot.isAlternative(skin) && !depot.isSkin(skin)) {
            std::abort();
        }
    };
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            if (quoted) ask(name);
            quoted = !quoted;
            name.clear();
        } else if (quoted) {
            name.push_back(c);
        }
    }
    return 0;
}
