/*
 * Deletes the files of one world from storage. run() first reads the record if only a metadata
 * path was given, then removes the files one by one and stops at the first failure; finish() posts
 * the result that run() left. Each removal goes through removeWorldFile(), which checks folder,
 * name and file type before anything is deleted.
 */
#include "modes/worlds/DeleteLocalWorldTask.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

namespace {

// "Worlds/a.meta" -> ("Worlds", "a.meta"); no folder -> ("", path).
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string withExtension(const std::string& path, const char* extension)
{
    const auto [folder, name] = splitPath(path);
    // The dot is searched in the name alone, so one in the folder does no harm. Only the last
    // extension goes: "Worlds/a.b.meta" with ".map" becomes "Worlds/a.b.map".
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return (folder.empty() ? std::string() : folder + "/") + stem + extension;
}

bool isPlainName(const std::string& name)
{
    // The leading dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name[0] == '.' || name.size() > 255) return false;
    for (const char c : name) {
        // Where char is signed, the bytes of non-ASCII letters are negative and would count as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

} // namespace

std::string worldsFolder()
{
    const std::string folder = ConfigManager::getString("game/paths/worlds");
    return folder.empty() ? std::string("Worlds") : folder;
}

DeleteLocalWorldTask::DeleteLocalWorldTask(const WorldModel& record)
    : metaPath(record.getMetaPath()), record(record), worlds(worldsFolder())
{
}

DeleteLocalWorldTask::DeleteLocalWorldTask(const std::string& metaPath)
    : metaPath(metaPath), fromPath(true), worlds(worldsFolder())
{
}

bool DeleteLocalWorldTask::isWorldFolder(const std::string& folder, const std::string& worlds)
{
    return folder == worlds || folder == "Worlds" || folder == "Quests";
}

bool DeleteLocalWorldTask::removeWorldFile(const std::string& path, const std::string& worlds)
{
    const auto [folder, name] = splitPath(path);
    // The folder must match exactly: "Worlds/sub/a.map" splits into "Worlds/sub" and "a.map" and
    // is refused, as is "Worlds/../a.map".
    if (!isWorldFolder(folder, worlds) || !isPlainName(name)) {
        qz::tools::log("[DeleteLocalWorldTask] refused to remove \"%s\": not a file of a world folder", path.c_str());
        return false;
    }
    std::error_code error;
    const std::filesystem::path full(fs::getStoragePath(path));
    // symlink_status looks at a link itself, not at its target. With the error code it does not
    // throw, and a missing file is no directory, so it passes on to the removal.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(full, error))) {
        qz::tools::log("[DeleteLocalWorldTask] refused to remove \"%s\": a directory", path.c_str());
        return false;
    }
    return fs::removeFromStorage(path);
}

bool DeleteLocalWorldTask::loadRecord()
{
    bool failed = false;
    const std::string text = fs::readFileFromStorage(metaPath, failed);
    std::unique_ptr<qz::tools::JSONNode> node;
    if (!failed) {
        bool error = false;
        node.reset(qz::tools::JSONNode::parse(text, &error));
        failed = error || !node;
    }
    if (failed) {
        // The outcome of these removals is not kept: the record stays unread, so run() ends with
        // false even if all three files go.
        qz::tools::log("[DeleteLocalWorldTask] cannot read %s; removing its files by name", metaPath.c_str());
        for (const char* extension : {".meta", ".map", ".png"})
            removeWorldFile(withExtension(metaPath, extension), worlds);
        return false;
    }
    record.deserialize(node.get());
    // Set after deserialize(), so the folder where the metadata really lies is the one that
    // counts.
    record.setFolder(splitPath(metaPath).first);
    return true;
}

void DeleteLocalWorldTask::run()
{
    result = false;
    if (fromPath && !loadRecord()) return;
    // A world saved without a picture has none to remove.
    if (!record.getThumbnail().empty() && !removeWorldFile(record.getThumbnailPath(), worlds)) return;
    if (!removeWorldFile(record.getMapPath(), worlds)) return;
    // Metadata goes last. If an earlier removal fails it is still there, and a later task can read
    // from it which files belong to the world.
    if (!removeWorldFile(metaPath, worlds)) return;
    result = true;
}

void DeleteLocalWorldTask::finish()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(FINISHED_EVENT, qz::tools::Any(result));
}
