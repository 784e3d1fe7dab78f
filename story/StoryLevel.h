#pragma once
// One loaded script: its blocks, the level's flags, the lists that decide which blocks start,
// run and finish in an update, the hint blocks, the tips that commands put on screen, and the
// checks that end the level with a victory or a defeat.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
}

class FileIO;
class StoryBlock;

class StoryLevel {
public:
    // An empty level: no file, no blocks (the editor's placeholder campaign).
    StoryLevel();
    // A campaign level: the level path without extension; its script is path + "_PC.script"
    // when the storage has that file, else path + ".script".
    StoryLevel(int32_t index, const std::string& levelPath);
    // A single world or daily quest: the world's folder and name, and its script.
    StoryLevel(const std::string& worldFolder, const std::string& worldName, const std::string& scriptPath);
    // A script file on its own (general scripts, missions).
    explicit StoryLevel(const std::string& scriptPath);
    virtual ~StoryLevel();
    StoryLevel(const StoryLevel&) = delete;
    StoryLevel& operator=(const StoryLevel&) = delete;

    // Ends the level as won: with withOutro, a level that has an "outro" block plays it first.
    virtual void onLevelEnd(bool withOutro);
    // True when a block whose finish loses the level has finished.
    virtual bool isDefeated() const;

    // Builds the blocks from the bytes of a ".script" file (source names it in log lines) and
    // queues "setup". A damaged file is refused whole with a log line: the level then has no
    // blocks. False when refused.
    bool loadFromData(std::string bytes, const std::string& source);

    // ---- blocks (the first block with an id is the one used) ----
    StoryBlock* run(const std::string& id);
    StoryBlock* runVictoryBlock(const std::string& id);
    StoryBlock* runDefeatBlock(const std::string& id);
    void completeBlock(const std::string& id);
    void stopBlock(const std::string& id);
    void finishBlock(StoryBlock* block);
    void queueStart(StoryBlock* block);
    StoryBlock* setAsHint(const std::string& id);
    StoryBlock* findBlock(const std::string& id) const;
    bool hasBlock(const std::string& id) const;

    // ---- flags ----
    void setFlag(const std::string& name) { flags.insert(name); }
    void unsetFlag(const std::string& name) { flags.erase(name); }
    bool hasFlag(const std::string& name) const { return flags.count(name) != 0; }
    const std::set<std::string>& getFlags() const { return flags; }

    // ---- tips (nodes that commands put on screen; the level keeps them retained) ----
    void addTip(cocos2d::Node* tip);
    void removeTip(cocos2d::Node* tip);
    void removeTips();
    const std::vector<cocos2d::Node*>& getTips() const { return tips; }

    // ---- life ----
    void update(float dt);
    void reset(bool runSetup);
    bool canEnd() const;
    // After a defeat in the create and platformer modes and in play-only worlds: the loading
    // screen that restarts the level.
    void offerRestart();
    // After a defeat in the story and puzzle modes.
    void showDefeat();
    // The restart offer's loading animation has played: back to the world as it was saved.
    // Only the plain form (false) exists.
    void continueAfterDefeat(bool extended = false);

    bool isEnded() const { return ended; }
    // The level may end (show its victory) again.
    void clearEnded() { ended = false; }
    bool isEndPending() const { return endPending; }
    void setEndPending(bool value) { endPending = value; }
    bool isDefeatOfferPending() const { return defeatOfferPending; }
    int32_t getIndex() const { return index; }
    const std::string& getPath() const { return path; }
    const std::string& getScriptPath() const { return scriptPath; }
    float getElapsed() const { return elapsed; }
    const std::vector<std::unique_ptr<StoryBlock>>& getBlocks() const { return blocks; }
    const std::vector<StoryBlock*>& getPendingStarts() const { return pendingStarts; }
    const std::vector<StoryBlock*>& getFinishedBlocks() const { return finishedBlocks; }
    const std::vector<StoryBlock*>& getRunningBlocks() const { return runningBlocks; }
    const std::vector<StoryBlock*>& getDoneBlocks() const { return doneBlocks; }
    const std::vector<StoryBlock*>& hintBlocks() const { return hints; }

    // A level replaced while code of its own may still run: it keeps its memory until the
    // owner deletes it, but nothing of it starts or ticks any more and the block handles
    // popups keep for it are dead.
    void retire();
    bool isRetired() const { return retired; }
    std::weak_ptr<const bool> getAliveToken() const { return alive; }

    // Commands whose start was put off to the next update (see StoryBlock).
    struct ParkedStart {
        StoryBlock* block;
        uint32_t epoch;
    };
    void parkStart(StoryBlock* block, uint32_t epoch) { parkedStarts.push_back(ParkedStart{block, epoch}); }
    std::vector<ParkedStart> takeParkedStarts();

protected:
    bool ended = false;

private:
    void load();
    bool loadFrom(FileIO& file, const std::string& source);
    void handleDefeat();
    // Empties the block lists: pending, finished, running, done, hints and parked starts.
    void clearLists();
    // Shows an end screen unless one of its kind is already on top.
    void showEndScreen(int screen);
    void sendWonEvents();

    std::set<std::string> flags;
    int32_t index = 0;
    std::string path;
    std::string scriptPath;
    bool endPending = false;
    std::vector<std::unique_ptr<StoryBlock>> blocks;
    std::vector<StoryBlock*> pendingStarts;
    std::vector<StoryBlock*> finishedBlocks;
    std::vector<StoryBlock*> runningBlocks;
    std::vector<StoryBlock*> doneBlocks;
    std::vector<StoryBlock*> hints;
    std::vector<cocos2d::Node*> tips;
    std::vector<ParkedStart> parkedStarts;
    float elapsed = 0.0f;
    bool defeatOfferPending = false;
    bool retired = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Loads a script from bytes into a throw-away level and says whether it was accepted: the entry
// point for fuzzing the loader. The command families must be registered.
bool checkScriptData(const uint8_t* data, size_t size);
