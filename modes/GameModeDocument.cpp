// The world document of a game mode: a world's map file read into the mode, and the mode's
// world written to storage as its map and metadata files.
//
// A save reads the world on the calling (main) thread: the document's tree, its metadata, and
// copies of the particle records and the temperature field. Writing the long texts from those
// copies, compressing and writing the files may run on a thread of their own, which reads
// nothing live and hands the outcome back through the event queue. Detached writers write in
// the order their saves were made, one at a time, and the program waits for the last of them
// before it ends. The map and the metadata are written next to their targets and renamed over
// them together, map first, only once both were written: a failed save leaves the previous
// pair as it was.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "modes/WorldSaves.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"

using qz::tools::JSONNode;

namespace {

// Handed from the writer back to the main thread after a detached save.
const char* const kSaveWrittenEvent = "world_save_files_written";

// Everything the writing of a world needs, made on the main thread before it starts.
struct SaveJob {
    std::string mapPath;
    std::string metaPath;
    // The document's text but for the members written from copies when the job runs.
    qz::tools::json::PendingText document;
    std::string metaText;
    // Game events of a successful save, in order.
    std::vector<std::string> gameEvents;
    // The mode that saved, valid while its token lives (checked on the main thread only).
    GameMode* mode = nullptr;
    std::weak_ptr<int> modeAlive;
    bool written = false;
};

// Finishes and compresses the document and writes both files. Touches nothing but the job
// (with its copies) and the files, so it may run on any thread.
bool writeWorldFiles(SaveJob& job)
{
    if (job.mapPath.empty()) {
        qz::tools::log("[GameMode::save] the world has no map file name; nothing written");
        return false;
    }
    std::string packed;
    try {
        packed = qz::tools::strings::compress(job.document.finish());
    } catch (const std::exception& error) {
        qz::tools::log("[GameMode::save] cannot write the world's text: %s", error.what());
        return false;
    }
    job.document = {}; // the copies are not needed any more
    // The map first: a metadata file never names a map that is not there yet.
    return fs::writeFilesToStorageTogether({{job.mapPath, packed}, {job.metaPath, job.metaText}});
}

// The detached writers in the order of their saves: each takes a ticket when its save is made
// and writes when its ticket comes up, so an older save never lands over a newer one.
class WriterQueue {
public:
    static WriterQueue& get()
    {
        static WriterQueue queue;
        return queue;
    }
    uint64_t take()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return issued++;
    }
    void waitForTurn(uint64_t ticket)
    {
        std::unique_lock<std::mutex> lock(mutex);
        turn.wait(lock, [&] { return served == ticket; });
    }
    void done()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++served;
        }
        turn.notify_all();
    }
    void waitForAll()
    {
        std::unique_lock<std::mutex> lock(mutex);
        turn.wait(lock, [&] { return served == issued; });
    }
    std::size_t running()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return static_cast<std::size_t>(issued - served);
    }
    std::size_t taken()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return static_cast<std::size_t>(issued);
    }

private:
    std::mutex mutex;
    std::condition_variable turn;
    uint64_t issued = 0;
    uint64_t served = 0;
};

// Main thread, after the files were written: the mode's world counts as saved and the
// missions hear of it.
void finishWrittenSave(const SaveJob& job)
{
    if (!job.written) {
        return;
    }
    if (!job.modeAlive.expired()) {
        job.mode->markSaved();
    }
    for (const std::string& name : job.gameEvents) {
        postGameEvent(StringHash(name));
    }
}

// Receives the detached saves' outcomes on the main thread, for the life of the program.
class SaveCompletion : public qz::tools::GlobalListener {
public:
    static void ensureListening()
    {
        static SaveCompletion completion;
        (void)completion;
    }
    void onEvent(const std::string&, const qz::tools::Any& data) override
    {
        if (const auto* job = dataOf(data)) {
            finishWrittenSave(**job);
        }
    }

private:
    SaveCompletion() { notifier().addListener(this, kSaveWrittenEvent); }
    static const std::shared_ptr<SaveJob>* dataOf(const qz::tools::Any& data)
    {
        try {
            return &data.get<std::shared_ptr<SaveJob>>();
        } catch (const qz::tools::BadAnyCast&) {
            return nullptr;
        }
    }
};

// The metadata file of the world: "<folder>/<title stem>.meta" of the record, or, for a world
// without a title, the same in the folder the caller gave.
std::string metaPathOf(const WorldModel& world, const std::string& folder)
{
    std::string path = world.getMetaPath();
    if (path.empty()) {
        path = folder + "/" + qz::tools::strings::safeFileStem(world.getTitle()) + ".meta";
    }
    return path;
}

bool startsLikeCompressed(const std::string& bytes)
{
    if (bytes.empty()) {
        return false;
    }
    const auto first = static_cast<unsigned char>(bytes[0]);
    const bool zlib = first == 0x78;
    const bool gzip = bytes.size() >= 2 && first == 0x1F && static_cast<unsigned char>(bytes[1]) == 0x8B;
    return zlib || gzip;
}

} // namespace

// ---------------------------------------------------------------- reading

std::string GameMode::inflateWorldText(const std::string& bytes)
{
    if (startsLikeCompressed(bytes)) {
        // A stream that inflates past the cap is cut there and then fails to parse.
        std::string text = qz::tools::strings::decompress(bytes);
        if (!text.empty()) {
            return text;
        }
    }
    return bytes;
}

std::unique_ptr<JSONNode> GameMode::readWorldDocument(const WorldModel& world, std::string& reason)
{
    const std::string path = world.getMapPath();
    if (path.empty()) {
        reason = "the world \"" + world.getTitle() + "\" names no map file";
        return nullptr;
    }
    bool failed = false;
    const std::string bytes = fs::readFileFromStorageOrBundle(path, failed);
    if (failed) {
        reason = "cannot read " + path;
        return nullptr;
    }
    // The document keeps its text: the particle records are read from it where they stand.
    const auto text = std::make_shared<const std::string>(inflateWorldText(bytes));
    // A document is an object: anything else (an inflated run of zeros, say) is refused before
    // it is parsed.
    const size_t first = text->find_first_not_of(" \t\r\n");
    if (first == std::string::npos || ((*text)[first] != '{' && (*text)[first] != '/')) {
        reason = path + " is not a world document";
        return nullptr;
    }
    // A world larger than any board may hold, or with more records than its board holds, is
    // refused before the parser builds anything for it.
    std::string tooLarge;
    if (!GameBoard::checkDocumentText(*text, tooLarge)) {
        reason = path + " cannot be held: " + tooLarge;
        return nullptr;
    }
    bool error = false;
    std::unique_ptr<JSONNode> document(JSONNode::parse(text, &error));
    if (error || !document || !document->isObject()) {
        reason = path + " is not a world document";
        return nullptr;
    }
    const JSONNode* boardMember = document->get("GameBoard");
    if (boardMember == nullptr || !boardMember->isObject()) {
        reason = path + " holds no world";
        return nullptr;
    }
    return document;
}

bool GameMode::load(const WorldModel& world)
{
    std::string reason;
    const std::unique_ptr<JSONNode> document = readWorldDocument(world, reason);
    if (!document) {
        qz::tools::log("[GameMode::load] %s", reason.c_str());
        return false;
    }
    return loadDocument(world, *document);
}

bool GameMode::loadDocument(const WorldModel& world, const JSONNode& document)
{
    // The world is read into a board of its own: a world the board reader refuses leaves the
    // one in play as it was.
    auto loaded = std::make_unique<GameBoard>();
    loaded->setHost(this);
    if (!loaded->deserialize(document.get("GameBoard"))) {
        qz::tools::log("[GameMode::load] the world \"%s\" cannot be held", world.getTitle().c_str());
        return false;
    }
    loaded->worldTitle = world.getTitle();
    loaded->worldDescription = world.getDescription();
    loaded->getWorldModel() = world;
    loaded->loaded = true;
    if (camera != nullptr && camera->getFollowTarget() != nullptr) {
        // The followed entity belongs to the board that goes.
        camera->follow(nullptr, 0.0f, 0.0f, false);
    }
    replaceBoard(std::move(loaded));
    notifier().addListener(this, UNDO_REDO_EVENT);
    setupCamera();
    if (!miniMap) {
        setupMiniMap();
    }

    const JSONNode* cameraState = document.get("Camera");
    if (cameraState != nullptr && cameraState->isObject()) {
        camera->deserialize(cameraState);
        camera->updateVisibleCells();
    }
    const JSONNode* general = document.get("General");
    if (general != nullptr && general->isObject()) {
        if (qz::tools::json::isNonZero(general->get("isPaused"))) {
            pause();
        } else if (paused) {
            resume();
        }
    }
    const JSONNode* locks = document.get("Locks");
    if (locks != nullptr && locks->isObject()) {
        const bool unlocking = qz::tools::json::isNonZero(locks->get("unlocking"));
        std::set<std::string> names;
        const JSONNode* list = locks->get("lockingSet");
        if (list != nullptr && list->isArray()) {
            for (const JSONNode* name : list->as_array()) {
                if (name != nullptr && name->isString()) {
                    names.insert(name->as_string());
                }
            }
        }
        setLocks(unlocking, names);
        clearFreeElements();
        if (qz::tools::json::isNonZero(locks->get("unlockedElemsFree")) && world.isPlayOnly()) {
            for (const std::string& name : lockSet.getNames()) {
                addFreeElement(name);
            }
        }
    }
    dropBackup();
    notifier().sendEvent(WORLD_LOADED_EVENT);
    board->settleAfterLoad();
    board->notifyBoardCopied();
    return true;
}

// ---------------------------------------------------------------- writing

void GameMode::save(const std::string& folder, bool detached)
{
    if (!board) {
        qz::tools::log("[GameMode::save] no world to save");
        notifier().postEvent(WORLD_SAVE_FAILED_EVENT);
        return;
    }
    auto job = std::make_shared<SaveJob>();
    {
        std::unique_ptr<JSONNode> document(JSONNode::newObject());
        JSONNode* general = JSONNode::newObject();
        general->addNodeToObject("isPaused", JSONNode::newBool(paused));
        document->addNodeToObject("General", general);
        if (camera) {
            document->addNodeToObject("Camera", camera->serialize());
        }
        for (const auto& [name, node] : serializeLocks()) {
            document->addNodeToObject(name, node);
        }
        board->bringGlobalBehavioursUpToDate();
        // The particle records and the temperature field go straight into the text, from
        // copies, when the job writes it.
        qz::tools::json::TextHooks hooks;
        document->addNodeToObject("GameBoard", board->serialize(hooks));
        job->document = JSONNode::toPendingString(document.get(), hooks);
    }
    WorldModel& world = board->getWorldModel();
    world.setFolder(WORLDS_FOLDER);
    job->metaPath = metaPathOf(world, folder);
    {
        std::unique_ptr<JSONNode> meta(world.serialize());
        job->metaText = JSONNode::toString(meta.get());
    }
    job->mapPath = world.getMapPath();
    job->gameEvents = {"world_saved", "world_saved_" + world.getPreset()};
    job->mode = this;
    job->modeAlive = aliveToken;

    if (!detached) {
        job->written = writeWorldFiles(*job);
        if (job->written) {
            notifier().postEvent(WORLD_SAVE_SUCCEEDED_EVENT, qz::tools::Any(job->metaPath));
        } else {
            notifier().postEvent(WORLD_SAVE_FAILED_EVENT);
        }
        finishWrittenSave(*job);
        return;
    }
    SaveCompletion::ensureListening();
    worldsaves::queueWrite([job] {
        job->written = writeWorldFiles(*job);
        qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
        // The mode's part first, then the announcement, both at the next dispatch.
        bus.postEventFromAnyThread(kSaveWrittenEvent, qz::tools::Any(job));
        if (job->written) {
            bus.postEventFromAnyThread(WORLD_SAVE_SUCCEEDED_EVENT, qz::tools::Any(job->metaPath));
        } else {
            bus.postEventFromAnyThread(WORLD_SAVE_FAILED_EVENT);
        }
    });
}

void worldsaves::queueWrite(std::function<void()> write)
{
    const uint64_t ticket = WriterQueue::get().take();
    std::thread([write = std::move(write), ticket] {
        WriterQueue& queue = WriterQueue::get();
        queue.waitForTurn(ticket);
        // The write's outcome is queued before the ticket is served, so whoever waited for it
        // finds the outcome waiting for the next dispatch. A write that throws still lets the
        // writes after it go.
        try {
            write();
        } catch (const std::exception& error) {
            qz::tools::log("[worldsaves] a queued write stopped: %s", error.what());
        }
        queue.done();
    }).detach();
}

void worldsaves::waitForAll()
{
    WriterQueue::get().waitForAll();
}

std::size_t worldsaves::beingWritten()
{
    return WriterQueue::get().running();
}

std::size_t worldsaves::queuedSoFar()
{
    return WriterQueue::get().taken();
}
