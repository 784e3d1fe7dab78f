// The per-user storage folder: the legacy data move, the folders emptied at every start, the
// copies of story levels, scripts, missions and backgrounds from the bundle, and the
// configuration files of the registry.
#include "app/App.h"

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/PlayerNotices.h"
#include "foundation/Strings.h"
#include "platform/sdk/Sdk.h"

namespace {

const char* const kGameConfig = "GameResources/Config/config_game.json";
const char* const kUiConfig = "GameResources/Config/config_ui.json";
const char* const kRenderingConfig = "GameResources/Config/config_rendering.json";
const char* const kRenderingUserConfig = "GameResources/Config/config_rendering_user.json";

// Storage that cannot be written (read-only, full) does not stop the game: it plays from its
// own files where a copy failed, and the player is told once, on the main menu, that nothing
// will be saved.
void noticeStorageThatCannotBeWritten()
{
    if (PlayerNotices::wasPosted(PlayerNotices::STORAGE_NOT_WRITABLE_TEXT) ||
        (!fs::anyBundleCopyFailed() && fs::canWriteToStorage())) {
        return;
    }
    qz::tools::log("[App] the storage folder %s cannot be written: the game plays from its own files and nothing "
                   "will be saved",
                   fs::getWritablePath().c_str());
    PlayerNotices::post(PlayerNotices::STORAGE_NOT_WRITABLE_TITLE, PlayerNotices::STORAGE_NOT_WRITABLE_TEXT);
}

// Removes every file directly inside a storage folder; sub-folders stay.
void removeFilesIn(const std::string& storageFolder)
{
    const std::string folder = fs::getStoragePath(storageFolder);
    if (!fs::isDirectory(folder)) {
        return;
    }
    for (const std::string& name : fs::listDirectoryFiles(folder)) {
        const std::string path = fs::joinPath(folder, name);
        if (fs::isFile(path)) {
            fs::removeFile(path);
        }
    }
}

void createStorageFolder(const std::string& name)
{
    fs::createDirectory(fs::joinPath(fs::getWritablePath(), name));
}

// Moves every file of a legacy data folder into storage, keeping the layout below it. The
// folder itself goes only when nothing is left in it; its parent, which may hold other
// accounts' folders, stays.
void moveLegacyFolder(const std::string& legacyFolder)
{
    if (legacyFolder.empty() || !fs::exists(legacyFolder)) {
        return;
    }
    const std::string storage = fs::getWritablePath();
    fs::createDirectory(storage);
    for (const std::string& path : listFilesRecursive(legacyFolder, "")) {
        const std::string relative = path.substr(legacyFolder.size());
        // A file whose copy failed stays where it is, for the next start to move.
        if (fs::copyFile(path, fs::joinPath(storage, relative))) {
            fs::removeFile(path);
        }
    }
    if (listFilesRecursive(legacyFolder, "").empty()) {
        fs::removeDirectory(legacyFolder);
    }
}

// "game": the storage copy when it parses, else the bundle's.
void loadGameConfig()
{
    bool failed = false;
    std::string text = fs::readFileFromStorageOrBundle(kGameConfig, failed);
    if (!failed && !ConfigManager::LoadConfigManagerFile(text, "game")) {
        qz::tools::log("[App::loadConfigFiles] the stored '%s' does not parse: using the bundle's", kGameConfig);
        text = fs::readFileFromBundle(kGameConfig, failed);
        if (!failed && !ConfigManager::LoadConfigManagerFile(text, "game")) {
            failed = true;
        }
        if (failed) {
            qz::sdk::leaveBreadcrumb("[App::loadConfigFiles] read file error from Storage AND Bundle");
        }
    }
    if (failed) {
        qz::sdk::leaveBreadcrumb("[App::loadConfigFiles] read file error (Game)");
        qz::tools::log("[App::loadConfigFiles] read file error (Game)");
    }
}

void loadConfig(const char* key, const char* path, bool storageFirst, const char* errorText)
{
    bool failed = false;
    const std::string text =
        storageFirst ? fs::readFileFromStorageOrBundle(path, failed) : fs::readFileFromBundle(path, failed);
    if (failed) {
        qz::tools::log("%s", errorText);
        return;
    }
    if (!ConfigManager::LoadConfigManagerFile(text, key)) {
        qz::tools::log("[App::loadConfigFiles] '%s' does not parse", path);
    }
}

} // namespace

std::vector<std::string> listFilesRecursive(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> result;
    for (const std::string& name : fs::listDirectoryFiles(folder)) {
        const std::string path = fs::joinPath(folder, name);
        if (fs::isDirectory(path)) {
            const std::vector<std::string> inner = listFilesRecursive(path, suffix);
            result.insert(result.end(), inner.begin(), inner.end());
        } else if (suffix.empty() || (name.size() >= suffix.size() &&
                                      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)) {
            result.push_back(path);
        }
    }
    return result;
}

void App::migrateLegacyData()
{
    // Older installations kept their data in a fixed folder on the system drive; no such
    // installation exists on this platform.
#ifdef _WIN32
    moveLegacyFolder(qz::tools::strings::Formatter("C:/Ombrix/TheTrellowVerandis/#1").format(fs::getUserFolder()));
#else
    moveLegacyFolder("");
#endif
}

void App::clearCopiedData()
{
    removeFilesIn("Backgrounds");
    const std::string story = fs::getStoragePath("Story");
    if (!fs::isDirectory(story)) {
        return;
    }
    for (const std::string& campaign : fs::listDirectoryFiles(story)) {
        if (!fs::isDirectory(fs::joinPath(story, campaign))) {
            continue;
        }
        removeFilesIn("Story/" + campaign);
        removeFilesIn("Story/" + campaign + "/layers");
    }
}

void App::copyFlatFolder(const std::string& bundleFolder, const std::string& storageFolder, const std::string& skip,
                         const char* operation)
{
    for (const std::string& name : fs::listBundleDirectoryFiles(bundleFolder)) {
        if (name == skip) {
            continue;
        }
        const std::string source = fs::joinPath(bundleFolder, name);
        if (fs::isDirectory(fs::joinPath(fs::getBundlePath(), source))) {
            // A folder cannot be copied as a file; copying it would stop the program.
            qz::tools::log("[%s] ERROR '%s' is a folder: only files are copied from '%s'; it is left out", operation,
                           source.c_str(), bundleFolder.c_str());
            continue;
        }
        if (!fs::copyFileFromBundleToStorage(source, fs::joinPath(storageFolder, name))) {
            qz::tools::log("ERROR copyFileFromBundleToStorage file:'%s'", name.c_str());
        }
    }
}

void App::copyStoryAndScripts()
{
    const std::vector<std::string> campaigns = fs::listBundleDirectoryFiles("GameResources/Story");
    copyFlatFolder("GameResources/GeneralScripts", "GeneralScripts", "", "App::copyStoryAndScripts");
    for (const std::string& campaign : campaigns) {
        const std::string bundleFolder = "GameResources/Story/" + campaign;
        if (!fs::isDirectory(fs::joinPath(fs::getBundlePath(), bundleFolder))) {
            qz::tools::log("[App::copyStoryAndScripts] ERROR '%s' is not a campaign folder; it is left out",
                           bundleFolder.c_str());
            continue;
        }
        createStorageFolder("Story/" + campaign);
        createStorageFolder("Story/" + campaign + "/layers/");
        copyFlatFolder(bundleFolder, "Story/" + campaign, "layers", "App::copyStoryAndScripts");
        copyFlatFolder(bundleFolder + "/layers", "Story/" + campaign + "/layers", "", "App::copyStoryAndScripts");
    }
    noticeStorageThatCannotBeWritten();
}

void App::copyMissions()
{
    copyFlatFolder("GameResources/Missions", "Missions", "", "App::copyMissions");
    qz::tools::GlobalNotifier::getInstance().postEvent("mission_files_copied");
}

void App::copyBackgrounds()
{
    copyFlatFolder("GameResources/Graphics/Backgrounds", "Backgrounds", "", "App::copyBackgrounds");
}

void App::copyBundleData()
{
    copyMissions();
    copyStoryAndScripts();
    copyBackgrounds();
    noticeStorageThatCannotBeWritten();
}

void App::loadConfigFiles()
{
    loadGameConfig();
    loadConfig("ui", kUiConfig, false, "[App::loadConfigFiles] read file error (ui)");
    loadConfig("rendering", kRenderingConfig, false, "[App::loadConfigFiles] read file error (rendering) 1");
    loadConfig("rendering-user", kRenderingUserConfig, true, "[App::loadConfigFiles] read file error (rendering) 2");
}

void App::saveUserConfiguration()
{
    ConfigManager::save("game", kGameConfig);
    ConfigManager::save("rendering-user", kRenderingUserConfig);
}
