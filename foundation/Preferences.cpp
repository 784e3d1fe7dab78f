#include "foundation/Preferences.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

#include <memory>
#include <mutex>

namespace preferences {

namespace {

const char* const kFileName = "preferences.dat";
// Where an unparsable file is set aside before the first save replaces it.
const char* const kBrokenCopyName = "preferences.dat.bad";

std::mutex gMutex;
std::unique_ptr<qz::tools::JSONNode> gRoot;
bool gLoaded = false;

// The table holds the player's online identity: log lines show how long a value is, never
// the value itself.
std::string describeValue(const std::string& value) {
    return "<" + std::to_string(value.size()) + " chars>";
}

void loadLocked() {
    if (gLoaded) {
        return;
    }
    bool failed = false;
    const std::string text = fs::readFileFromStorage(kFileName, failed);
    if (failed) {
        qz::tools::log("[preferences::checkPreferencesLoadedFromFile] Couldn't read file, Starting afresh!");
        gRoot.reset(qz::tools::JSONNode::newObject());
    } else {
        bool error = false;
        gRoot.reset(qz::tools::JSONNode::parse(text, &error));
        if (error || !gRoot || !gRoot->isObject()) {
            qz::tools::log("[preferences::checkPreferencesLoadedFromFile] Couldn't parse file, Starting afresh! "
                           "(the old file is kept as %s)", kBrokenCopyName);
            fs::writePrivateFileToStorage(text, kBrokenCopyName);
            gRoot.reset(qz::tools::JSONNode::newObject());
        }
    }
    gLoaded = true;
}

bool containsLocked(const std::string& key) {
    return gRoot->contains_node_at_key(key);
}

void saveLocked() {
    qz::tools::log("[preferences::savePreferencesToFile]");
    fs::writePrivateFileToStorage(qz::tools::JSONNode::toString(gRoot.get()), kFileName);
}

} // namespace

void checkPreferencesLoadedFromFile() {
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
}

std::string getFromPreferences(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    qz::tools::log("[preferences::getFromPreferences] %s", key.c_str());
    if (const qz::tools::JSONNode* node = gRoot->get(key)) {
        return node->as_string();
    }
    qz::tools::log("KEY NOT FOUND: Using default: %s", describeValue(defaultValue).c_str());
    return defaultValue;
}

bool isInPreferences(const std::string& key) {
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    qz::tools::log("[preferences::isInPreferences] %s", key.c_str());
    return containsLocked(key);
}

void saveInPreferences(const std::string& key, const std::string& value, bool overwrite) {
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    qz::tools::log("[preferences::saveInPreferences] %s = %s", key.c_str(), describeValue(value).c_str());
    qz::tools::log("[preferences::isInPreferences] %s", key.c_str());
    if (containsLocked(key) && !overwrite) {
        return;
    }
    gRoot->addNodeToObject(key, qz::tools::JSONNode::newString(value));
    saveLocked();
}

void savePreferencesToFile() {
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    saveLocked();
}

void resetForTesting() {
    std::lock_guard<std::mutex> lock(gMutex);
    gRoot.reset();
    gLoaded = false;
}

} // namespace preferences
