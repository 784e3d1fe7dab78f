#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entities/EntityEvents.h"
#include "foundation/Any.h"
#include "foundation/input/GestureRecognizer.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/StringHash.h"
#include "foundation/input/TouchNotifier.h"
#include "math/Vec2.h"
#include "modes/LockSet.h"
#include "world/BoardHost.h"

namespace qz::tools {
class JSONNode;
}
class Entity;
class GameBoard;
class GameBoardTool;
class KRVCamera;
class NavigationMap;
class PlayerControl;
class WorldModel;

// Base of the four game modes, the object through which the game's two timers reach a world.
// A mode owns the world being played or edited (and the backup board used for undo), the
// camera, the current board tool, the mini-map, the player's control state, the lock sets
// that decide which tools, inputs and popups may be used, and the gesture recognisers that
// turn pointer input into camera moves, tool strokes and entity interactions.
//
// It is its board's host: the board learns from it whether play is paused, where the layer
// pictures come from and what the player has unlocked, and tells it about a won level and the
// sounds to play. Backup boards keep the silent host.
//
// The game makes one mode current at a time (GameMode::getCurrent). Everything runs on the
// main thread.
class GameMode : public qz::tools::GlobalListener,
                 public LongTouchGestureRecognizer::Delegate,
                 public PressGestureRecognizer::Delegate,
                 public EntityEventListener,
                 public BoardHost {
public:
    static constexpr int32_t STORY = 1;
    static constexpr int32_t CREATE = 2;
    static constexpr int32_t PLATFORMER = 3;
    static constexpr int32_t PUZZLE = 4;

    // Campaign types, the worlds' kinds of play (getCampaignName gives their names).
    enum CampaignType : int32_t {
        CAMPAIGN_FTUE = 1,
        CAMPAIGN_FREE = 2,
        CAMPAIGN_PIXELART = 3,
        CAMPAIGN_MUSIC = 4,
        CAMPAIGN_GAME = 5,
        CAMPAIGN_GHOSTBUSTERS = 6,
        CAMPAIGN_LASER = 7,
        CAMPAIGN_PACMAN = 8,
        CAMPAIGN_RUNNER = 9,
        CAMPAIGN_SHREK = 10,
        CAMPAIGN_BRAINIAC = 11,
        CAMPAIGN_DISASTERS = 12,
        CAMPAIGN_DINOSAURS = 13,
        CAMPAIGN_JOBS = 14,
    };

    // touchState: what the pointer is doing.
    static constexpr int32_t TOUCH_IDLE = -1;
    static constexpr int32_t TOUCH_TOOL = 0;
    static constexpr int32_t TOUCH_CAMERA = 1;
    static constexpr int32_t TOUCH_ENTITY = 2;

    // Priority of each mode's own touch listener at the TouchNotifier.
    static constexpr uint8_t TOUCH_PRIORITY = 5;

    static constexpr const char* UNDO_REDO_EVENT = "undo_redo_world";
    // Posted with each undo checkpoint.
    static constexpr const char* GAME_STATE_SAVED_EVENT = "game_state_saved";
    // Sent at the end of every load.
    static constexpr const char* WORLD_LOADED_EVENT = "world_loaded";
    // Posted when a save wrote both files (payload: the metadata path) or failed.
    static constexpr const char* WORLD_SAVE_SUCCEEDED_EVENT = "world_save_succeded";
    static constexpr const char* WORLD_SAVE_FAILED_EVENT = "world_save_failed";
    // The storage folder of the player's worlds.
    static constexpr const char* WORLDS_FOLDER = "Worlds";

    // The mode the game runs, or null; the game sets it whenever it starts or drops a mode.
    static GameMode* getCurrent() { return current; }
    static void setCurrent(GameMode* mode) { current = mode; }

    explicit GameMode(int32_t id);
    ~GameMode() override;
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // --- virtual operations -----------------------------------------------------------------
    // Named events: "undo_redo_world" runs undo and drops the swipe and press targets.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // Makes the board of that size, the camera and the mini-map; false (with a log line) when
    // the board cannot be made.
    virtual bool createGameBoard(int32_t width, int32_t height);
    virtual void pause() { paused = true; }
    virtual void resume() { paused = false; }
    // The 22-per-second step: the recognisers' time always; under the gameplay scene and with
    // no pausing popup, the board and the tool.
    virtual void update(float dt);
    // The 60-per-second step under the gameplay scene: the entities unless a popup pauses the
    // game, and the camera.
    virtual void updateHR(float dt);
    // An undo checkpoint: the world copied into the backup board (made once, at the first
    // checkpoint), then the event posted and the world marked changed. A backup board that
    // cannot be made is logged and nothing else happens.
    virtual void makeBackup(const std::string& eventName, const qz::tools::Any& payload);
    // The checkpoint taken as the player starts (or ends) playing the world: undo brings the world
    // back to it, but playing is no change of the world, so what the world had unsaved stays
    // as it was.
    void makePlayCheckpoint();
    // Writes the world's map and metadata into storage ("Worlds"), on a thread of its own when
    // detached. Both files are replaced together or not at all; "world_save_succeded" (with
    // the metadata path) or "world_save_failed" tells how it went, and only a successful save
    // clears modifiedSinceSave. `folder` names the metadata's folder of a world without title.
    virtual void save(const std::string& folder, bool detached);
    // Extra top-level members of the world document (the editor's "Locks"); the caller owns
    // the nodes.
    virtual std::map<std::string, qz::tools::JSONNode*> serializeLocks();
    // Reads the world's map file into a new board that replaces the current one, then applies
    // the camera, paused flag and lock configuration of the document and drops the undo
    // backup. False (logged) when the file cannot be read or holds no world the board reader
    // accepts; the world in play then stays as it was.
    virtual bool load(const WorldModel& world);
    // Everything locked (the running game's lock set).
    virtual void lockAll();
    // The elements offered while editing; every element in the base.
    virtual bool isElementEnabled(const std::string& name) const;
    virtual void enableAllElements() {}
    virtual void disableAllElements() {}
    virtual void enableElement(const std::string& /*name*/) {}
    virtual void disableElement(const std::string& /*name*/) {}
    // Undo and redo: the board and the backup exchanged; without a backup, a world read from
    // a file is read again.
    virtual void undo();
    // Back to the checkpoint (the boards exchanged) with the score it had.
    virtual void restoreCheckpoint();
    // Mode and names of the running game's lock set replaced.
    virtual void setLocks(bool unlocking, const std::set<std::string>& names);
    // Forgets the undo backup.
    virtual void dropBackup();

    // --- world files ----------------------------------------------------------------------------
    // Reads and checks a world's map file (storage first, then the program's own copy): the
    // document, or null and the reason. Compressed maps are inflated within a fixed cap.
    static std::unique_ptr<qz::tools::JSONNode> readWorldDocument(const WorldModel& world, std::string& reason);
    // The text of a map file: zlib or gzip inflated, anything else as it is.
    static std::string inflateWorldText(const std::string& bytes);
    // The load with a document already read by readWorldDocument.
    bool loadDocument(const WorldModel& world, const qz::tools::JSONNode& document);
    // A save wrote both files.
    void markSaved() { modifiedSinceSave = false; }

    // --- play starts ---------------------------------------------------------------------------
    // A one-cell board, then the world's campaign in the story runtime (a daily quest or a
    // single world) with that script, and the world read into the board with a checkpoint to
    // restart from. False (logged) when the board, the script name or the world is refused;
    // the mode then has no board.
    bool startPlatformer(const WorldModel& world, const std::string& scriptPath, bool dailyQuest);
    // The same with the script "GeneralScripts/" + name + ".script".
    bool startPuzzle(const WorldModel& world, const std::string& puzzleName, bool dailyQuest);
    // The story campaign of that folder name, a one-cell board, and the campaign at that level.
    bool startStory(const std::string& campaign, int32_t level);
    // The world as the level of a new campaign of its own (a daily quest or a single world)
    // with that script, started at a new level: the level reads the world into the mode's
    // board. False, with a log line, when the script name could leave the resource tree.
    static bool startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest);

    // --- tools, campaign, layout ------------------------------------------------------------
    // Replaces the tool by a new one of that kind with that brush size; an unknown kind keeps
    // the old tool (logged).
    void setTool(int32_t kind, int32_t size);
    void setCampaignType(int32_t type);
    // "FTUE", "Free", "Pixelart"... for the campaign types 1 to 14; "Free" for any other value.
    static const std::string& getCampaignName(int32_t type);
    // The element picker shows the categories of that campaign type's name, or of "Free".
    static void selectCategoryMode(int32_t type);
    // The window changed size: a new camera (following what the old one followed) and a new
    // mini-map (shown when the old one was).
    void relayout();

    // --- locks of the running game ------------------------------------------------------------
    bool isUnlocked(const std::string& name) const { return lockSet.isUnlocked(name); }
    bool isLocked(const std::string& name) const { return lockSet.isLocked(name); }
    void lock(const std::string& name) { lockSet.lock(name); }
    void lockMany(const std::vector<std::string>& names) { lockSet.lockMany(names); }
    void unlock(const std::string& name) { lockSet.unlock(name); }
    void unlockMany(const std::vector<std::string>& names) { lockSet.unlockMany(names); }
    void unlockAll() { lockSet.unlockAll(); }
    const LockSet& getLockSet() const { return lockSet; }
    // Elements a play-only world gives the player without owning them (compared by hash).
    bool isElementFree(const StringHash& element) const { return freeElements.count(element) != 0; }
    void addFreeElement(const std::string& name) { freeElements.insert(StringHash(name)); }
    void clearFreeElements() { freeElements.clear(); }

    // --- pointer input ------------------------------------------------------------------------
    // The mode's touch listener: consumes every pointer event and remembers where the primary
    // pointer went down.
    bool onTouchEvent(const TouchEvent& event);
    bool onPanBegan();
    void onPanMoved(GesturePoint previous, GesturePoint current);
    void onPanEnded();
    bool onPinchBegan();
    void onPinchChanged(GesturePoint centre, float scale);
    void onPinchEnded();
    bool onDragBegan(GesturePoint point);
    void onDragMoved(GesturePoint point);
    void onDragEnded(GesturePoint point);
    // The swipe's start under the point: true when an enabled entity takes "Swipe" there.
    bool onSwipeBegan(GesturePoint point);
    void onTap(GesturePoint point);
    void onLongTouch(GesturePoint point) override;
    void onPressBegan(GesturePoint point) override;
    // The press goes on (the recogniser's "held" report).
    void onPressHeld(GesturePoint point) override;
    void onPressEnded(GesturePoint point) override;
    // "Removed" of the swipe or press target drops it.
    void onEntityEvent(const EntityEvent& event) override;

    // --- accessors ------------------------------------------------------------------------------
    int32_t getModeId() const { return modeId; }
    GameBoard* getBoard() const { return board.get(); }
    GameBoard* getBackupBoard() const { return backupBoard.get(); }
    KRVCamera* getCamera() const { return camera.get(); }
    GameBoardTool* getTool() const { return tool.get(); }
    NavigationMap* getNavigationMap() const { return miniMap.get(); }
    PlayerControl* getPlayerControl() const { return playerControl.get(); }
    int32_t getCampaignType() const { return campaignType; }
    bool isPaused() const override { return paused; }
    bool isModifiedSinceSave() const { return modifiedSinceSave; }
    int32_t getTouchState() const { return touchState; }
    Entity* getSwipeTarget() const { return swipeTarget; }
    Entity* getPressTarget() const { return pressTarget; }
    const std::vector<std::unique_ptr<GestureRecognizer>>& getRecognizers() const { return recognizers; }
    // The primary pointer's last press position (screen pixels).
    GesturePoint getLastPointerPosition() const { return lastPointer; }

    // --- the board's host -------------------------------------------------------------------------
    int32_t getModeKind() const override { return modeId; }
    // A story level's campaign layers, else "Backgrounds/".
    std::string getLayerFolder() const override;
    // The current profile's unlocks (everything without a profile).
    bool isElementUnlocked(const StringHash& type) const override;
    // The current campaign's extra countdown seconds.
    float getCountdownBonusSeconds() const override;
    // Ends the current level as won: posts the victory event while a script waits for it,
    // else ends the level. Outside a campaign the editor's stand-in campaign gets the win.
    void winLevel() override;
    void postEvent(const std::string& name) override;
    // Through the game's sound output (EntityHost).
    void playSoundEffect(const std::string& path) override;
    void playSharedSound(const std::string& path) override;
    qz::tools::Sound* createSound() override;
    void stopMusic() override;

    float playTime = 0.0f;
    // The picture a script chose for the next loading screen; empty for the usual one.
    std::string nextLoadingScreenPicture;

protected:
    // The camera fitted to the window and the board, and the keyboard keys of the mode.
    void setupCamera();
    // The mini-map in the top-right corner of the view, hidden.
    void setupMiniMap();
    // The recognisers of every mode (pan, drag, pinch-zoom, tap, long touch) and, with
    // `withPress`, the press recogniser, in that order.
    void addRecognizers(bool withPress);
    // Drops the swipe and press targets (no more "Removed" from them); an entity interaction
    // without its entity is over.
    void dropTouchTargets();
    // The story runtime's tick under the gameplay scene (scripts, play tests); the editor and
    // the play modes run it after their own step.
    void tickStory(float dt);
    bool startWorld(const WorldModel& world, const std::string& scriptPath, bool dailyQuest);
    // Boards in and out. A board taken out of play may still have code of its own on the
    // stack: it is retired (silent, without camera) and deleted at the start of the next step.
    void replaceBoard(std::unique_ptr<GameBoard> next);
    void retireBoard(std::unique_ptr<GameBoard> old);
    void releaseRetiredBoards();
    // The current and the backup board change places.
    void exchangeWithBackup();
    // After an exchange: the background of the board now in play is built again (its colour
    // grading the renderer takes from the board by itself).
    void refreshLookAfterExchange();
    // The checkpoint copied into the current board, which stays (the play modes' restart).
    void copyBackBackup();
    // The play modes' restore: the checkpoint copied back, the first controllable character
    // in control again, the score of the checkpoint.
    void restartFromBackup();
    // The score kept with each checkpoint, and put back by the restores.
    void saveScoreCheckpoint();
    void restoreScore();
    // The story runtime, for the editor's play test and the play modes.
    static void stopStoryCampaign();
    static void startStoryScript(const std::string& path);
    // The mode the game runs, this one when the game runs none (a mode used on its own).
    GameMode& running() { return current != nullptr ? *current : *this; }
    const GameMode& running() const { return current != nullptr ? *current : *this; }

    int32_t modeId;
    std::unique_ptr<GameBoard> board;
    std::unique_ptr<GameBoard> backupBoard;
    std::vector<std::unique_ptr<GameBoard>> retiredBoards;
    // The backup holds the board an undo displaced in this step (code of its own may still run
    // on it): a new backup in the same step goes to a fresh board and the displaced one retires.
    bool backupDisplaced = false;
    std::unique_ptr<KRVCamera> camera;
    std::unique_ptr<GameBoardTool> tool;
    std::unique_ptr<NavigationMap> miniMap;
    std::unique_ptr<PlayerControl> playerControl;
    std::set<StringHash> freeElements;
    LockSet lockSet;
    bool modifiedSinceSave = false;
    int32_t campaignType = CAMPAIGN_FREE;
    int32_t touchState = TOUCH_IDLE;
    bool strokeStarted = false;
    bool strokeMoved = false;
    float pendingTime = -1.0f;
    GesturePoint lastPointer;
    std::vector<std::unique_ptr<GestureRecognizer>> recognizers;
    Entity* swipeTarget = nullptr;
    Entity* pressTarget = nullptr;
    bool paused = false;
    // Lives as long as the mode: a save finishing on another thread checks it before it
    // touches the mode.
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);

private:
    // The delegates of the pan, drag, pinch-zoom and tap recognisers and the mode's touch
    // listener, each handing its calls to the mode.
    struct PanDelegate : PanGestureRecognizer::Delegate {
        explicit PanDelegate(GameMode& mode) : mode(mode) {}
        bool onPanBegan(GesturePoint) override { return mode.onPanBegan(); }
        void onPanMoved(GesturePoint previous, GesturePoint now) override { mode.onPanMoved(previous, now); }
        void onPanEnded(GesturePoint) override { mode.onPanEnded(); }
        GameMode& mode;
    };
    struct DragDelegate : DragGestureRecognizer::Delegate {
        explicit DragDelegate(GameMode& mode) : mode(mode) {}
        bool onDragBegan(GesturePoint point) override { return mode.onDragBegan(point); }
        void onDragMoved(GesturePoint point) override { mode.onDragMoved(point); }
        void onDragEnded(GesturePoint point) override { mode.onDragEnded(point); }
        GameMode& mode;
    };
    struct PinchDelegate : PinchZoomGestureRecognizer::Delegate {
        explicit PinchDelegate(GameMode& mode) : mode(mode) {}
        bool onPinchBegan(GesturePoint) override { return mode.onPinchBegan(); }
        void onPinchChanged(GesturePoint centre, float scale) override { mode.onPinchChanged(centre, scale); }
        void onPinchEnded(GesturePoint) override { mode.onPinchEnded(); }
        GameMode& mode;
    };
    struct TapDelegate : TapGestureRecognizer::Delegate {
        explicit TapDelegate(GameMode& mode) : mode(mode) {}
        void onTap(GesturePoint point) override { mode.onTap(point); }
        GameMode& mode;
    };
    struct ModeTouchListener : TouchListener {
        explicit ModeTouchListener(GameMode& mode) : mode(mode) {}
        bool onTouchEvent(TouchEvent event) override { return mode.onTouchEvent(event); }
        GameMode& mode;
    };

    // The tool gets a touch of that type at a screen point.
    void touchTool(uint8_t type, GesturePoint point);
    // The board point under a screen point.
    cocos2d::Vec2 toBoard(GesturePoint point) const;
    bool toolErases() const;
    void listenTo(Entity* target);
    void refreshToolIcon();

    static GameMode* current;

    PanDelegate panDelegate{*this};
    DragDelegate dragDelegate{*this};
    PinchDelegate pinchDelegate{*this};
    TapDelegate tapDelegate{*this};
    ModeTouchListener touchListener{*this};
};
