#include "foundation/Preferences.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

#include <memory>
#include <mutex>

namespace preferences {

namespace {

const char* const kFileName = "preferences.dat";

std::mutex gMutex;
std::unique_ptr<qz::tools::JSONNode> gRoot;
bool gLoaded = false;
// False when a file that could not be used could not be moved aside either: this run then
// keeps its values in memory only, so that the file is never replaced.
bool gMayWrite = true;

// The table holds the player's online identity: log lines show how long a value is, never
// the value itself.
std::string describeValue(const std::string& value)
{
    return "<" + std::to_string(value.size()) + " chars>";
}

// Moves the file away before the first save would replace it.
void setFileAside()
{
    const std::string kept = fs::setAsideInStorage(kFileName);
    if (kept.empty()) {
        qz::tools::log("[preferences::checkPreferencesLoadedFromFile] the file could not be moved aside: "
                       "nothing will be saved in this run");
        gMayWrite = false;
    } else {
        qz::tools::log("[preferences::checkPreferencesLoadedFromFile] the old file is kept as %s", kept.c_str());
    }
}

// The end of the JSON string that starts at text[start] (a '"'): the index past its closing
// quote, or npos when it does not end.
size_t stringEnd(const std::string& text, size_t start)
{
    for (size_t i = start + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        } else if (static_cast<unsigned char>(text[i]) < 0x20) {
            return std::string::npos;
        }
    }
    return std::string::npos;
}

// The JSON string at text[start..end) as text, when it reads as one.
bool readString(const std::string& text, size_t start, size_t end, std::string& out)
{
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(text.substr(start, end - start), &error));
    if (error || node == nullptr || !node->isString()) return false;
    out = node->as_string();
    return true;
}

// What still reads in a damaged file: every "name": "text" entry whose two texts are whole (an
// installation's device key among them, so that its guest account stays its own).
qz::tools::JSONNode* salvage(const std::string& text)
{
    qz::tools::JSONNode* kept = qz::tools::JSONNode::newObject();
    size_t at = text.find('"');
    while (at != std::string::npos) {
        const size_t keyEnd = stringEnd(text, at);
        if (keyEnd == std::string::npos) break;
        size_t next = text.find_first_not_of(" \t\r\n", keyEnd);
        std::string key;
        if (next != std::string::npos && text[next] == ':' && readString(text, at, keyEnd, key)) {
            const size_t value = text.find_first_not_of(" \t\r\n", next + 1);
            if (value != std::string::npos && text[value] == '"') {
                const size_t valueEnd = stringEnd(text, value);
                std::string read;
                if (valueEnd != std::string::npos && readString(text, value, valueEnd, read) &&
                    !kept->contains_node_at_key(key)) {
                    kept->addNodeToObject(key, qz::tools::JSONNode::newString(read));
                }
                next = valueEnd;
            }
        }
        at = next == std::string::npos ? std::string::npos : text.find('"', next);
    }
    return kept;
}

void loadLocked()
{
    if (gLoaded) {
        return;
    }
    gMayWrite = true;
    bool failed = false;
    const std::string text = fs::readFileFromStorage(kFileName, failed);
    if (failed) {
        qz::tools::log("[preferences::checkPreferencesLoadedFromFile] Couldn't read file, Starting afresh!");
        gRoot.reset(qz::tools::JSONNode::newObject());
        // There but unreadable (no permission, not a regular file): never overwritten.
        if (fs::existsInStorage(kFileName)) {
            setFileAside();
        }
    } else {
        bool error = false;
        gRoot.reset(qz::tools::JSONNode::parse(text, &error));
        if (error || !gRoot || !gRoot->isObject()) {
            qz::tools::log("[preferences::checkPreferencesLoadedFromFile] Couldn't parse file, Starting afresh!");
            setFileAside();
            gRoot.reset(salvage(text));
            if (const size_t kept = gRoot->as_object().size(); kept > 0) {
                qz::tools::log("[preferences::checkPreferencesLoadedFromFile] %zu entries read back from it", kept);
            }
        }
    }
    gLoaded = true;
}

bool containsLocked(const std::string& key)
{
    return gRoot->contains_node_at_key(key);
}

bool saveLocked()
{
    qz::tools::log("[preferences::savePreferencesToFile]");
    if (!gMayWrite) {
        qz::tools::log("[preferences::savePreferencesToFile] not saved: the unreadable file stays in place");
        return false;
    }
    if (!fs::writePrivateFileToStorage(qz::tools::JSONNode::toString(gRoot.get()), kFileName)) {
        qz::tools::log("[preferences::savePreferencesToFile] not saved: the file could not be written; the values "
                       "are kept for this run only");
        return false;
    }
    return true;
}

} // namespace

void checkPreferencesLoadedFromFile()
{
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
}

std::string getFromPreferences(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    qz::tools::log("[preferences::getFromPreferences] %s", key.c_str());
    if (const qz::tools::JSONNode* node = gRoot->get(key)) {
        return node->as_string();
    }
    qz::tools::log("KEY NOT FOUND: Using default: %s", describeValue(defaultValue).c_str());
    return defaultValue;
}

bool isInPreferences(const std::string& key)
{
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    qz::tools::log("[preferences::isInPreferences] %s", key.c_str());
    return containsLocked(key);
}

bool saveInPreferences(const std::string& key, const std::string& value, bool overwrite)
{
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    qz::tools::log("[preferences::saveInPreferences] %s = %s", key.c_str(), describeValue(value).c_str());
    qz::tools::log("[preferences::isInPreferences] %s", key.c_str());
    if (containsLocked(key) && !overwrite) {
        return true;
    }
    gRoot->addNodeToObject(key, qz::tools::JSONNode::newString(value));
    return saveLocked();
}

bool savePreferencesToFile()
{
    std::lock_guard<std::mutex> lock(gMutex);
    loadLocked();
    return saveLocked();
}

void resetForTesting()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gRoot.reset();
    gLoaded = false;
}

} // namespace preferences
