/*
 * Runs the level's clock and reacts to its events. Events start, suspend or restore the game and
 * grant power-ups, while update counts the active timers down and switches the ghost mode when one
 * runs out. Mode changes during play go through changeGhostState, which keeps the mode to return
 * to, picks the sound and broadcasts the news. A copy and its source are linked as a pair, so that
 * ending control on one can also clear the tip and the sounds of the other.
 */
#include "components/maze/Component_PacmanGame.h"

#include <cmath>
#include <limits>

#include "components/devices/Component_Door.h"
#include "components/items/Component_Inventory.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/maze/MazeHost.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kPacGameRender("Render");
const StringHash kPacGameDoor("Door");
const StringHash kPacGameDoorType("PacDoor");
const StringHash kPacGameKey("PacKey");
const StringHash kPacGamePellet("Pellet");
const StringHash kPacGamePelletBig("PelletBig");
const StringHash kPacGameType("PacmanGame");
// The order matches the sounds array: entry 0 is the fright loop, entries 1 to 4 follow the pellet
// share.
const char* const kPacGameSoundKeys[5] = {"on_vulnerable", "on_move1", "on_move2", "on_move3", "on_move4"};

// The time and counter values are kept as floats and saved as whole seconds (truncated).
template <float Component_PacmanGame::*Member>
int32_t pacSeconds(const Component_PacmanGame& game)
{
    // A counter at 6.9 is saved as 6 and comes back as 6.0, so saving can shorten a phase by just
    // under a second.
    return static_cast<int32_t>(game.*Member);
}
template <float Component_PacmanGame::*Member>
void setPacSeconds(Component_PacmanGame& game, const int32_t& seconds)
{
    game.*Member = static_cast<float>(seconds);
}

// The owner must not be null. An owner without a Component_Render is left as it is.
void tintOwner(Entity* owner, uint8_t grey)
{
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kPacGameRender)))
        render->color = cocos2d::Color4B(grey, grey, grey, 255);
}

} // namespace

const FieldTable* Component_PacmanGame::fieldTable() const
{
    using C = Component_PacmanGame;
    static const FieldTable table = FieldTable::of<C>(
        field::savedVia<C, int32_t>("chaseTime", &pacSeconds<&C::chaseTime>, &setPacSeconds<&C::chaseTime>, 20),
        field::savedVia<C, int32_t>("scatterTime", &pacSeconds<&C::scatterTime>, &setPacSeconds<&C::scatterTime>, 7),
        field::savedVia<C, int32_t>("frightTime", &pacSeconds<&C::frightTime>, &setPacSeconds<&C::frightTime>, 12),
        field::savedVia<C, int32_t>("chaseCounter", &pacSeconds<&C::chaseCounter>, &setPacSeconds<&C::chaseCounter>,
                                    20),
        field::savedVia<C, int32_t>("scatterCounter", &pacSeconds<&C::scatterCounter>,
                                    &setPacSeconds<&C::scatterCounter>, 7),
        field::savedVia<C, int32_t>("frightCounter", &pacSeconds<&C::frightCounter>, &setPacSeconds<&C::frightCounter>,
                                    12),
        field::saved("blinking", &C::blinking, false), field::saved("stealth", &C::stealth, false),
        field::saved("stealthCountdown", &C::stealthCountdown, 0.0f),
        field::saved("stealthDuration", &C::stealthDuration, 1.0f), field::saved("timeFreeze", &C::timeFreeze, false),
        field::saved("timeFreezeCountdown", &C::timeFreezeCountdown, 0.0f),
        field::saved("timeFreezeDuration", &C::timeFreezeDuration, 1.0f), field::copied(&C::suspended),
        field::copied(&C::mode), field::copied(&C::previousMode),
        // A copy keeps the snapshot and the restore request, knows its source (a tip or the
        // sounds of one end with the other's) and takes the files of the sounds; the move
        // sound playing becomes its current one, started by nobody.
        field::copiedBy<C>([](const C& from, C& to) {
            // Linking writes to the source as well, hence the cast.
            auto& source = const_cast<C&>(from);
            to.snapshot = from.snapshot;
            to.restoreRequested = from.restoreRequested;
            // Both sides drop their old partners before the new link is made, so links stay in
            // pairs: if A is linked to B and is then copied to C, B ends up with no partner.
            to.unlink();
            source.unlink();
            source.linked = &to;
            to.linked = &source;
            for (int i = 0; i < 5; ++i)
                if (from.sounds[i].hasFile()) to.sounds[i].setFile(from.sounds[i].getFile());
            // The index counts from 1, so 3 means sounds[2]. The fright loop (1) and silence (0)
            // both leave the copy without a current sound.
            const int index = from.currentSoundIndex();
            to.current = index >= 2 ? &to.sounds[index - 1] : nullptr;
        }));
    return &table;
}

Component_PacmanGame::~Component_PacmanGame()
{
    // The partner holds a raw pointer to this object, which must be cleared before the memory
    // goes. Unlinking a second time after onDetach does nothing.
    unlink();
}

Component_PacmanGame* Component_PacmanGame::of(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_PacmanGame*>(entity->getComponent(kPacGameType)) : nullptr;
}

void Component_PacmanGame::onAttach()
{
    Component::onAttach();
    stealth = timeFreeze = blinking = false;
    stealthCountdown = timeFreezeCountdown = 0.0f;
    stealthDuration = timeFreezeDuration = 1.0f;
    frightTime = frightCounter = 12.0f;
    chaseTime = chaseCounter = 20.0f;
    scatterTime = scatterCounter = 7.0f;
    // The rules stand still until control starts or a power-up is picked up.
    suspended = true;
    mode = SCATTER;
    previousMode = CHASE;
    readyTip = 0;
    linked = nullptr;
    current = nullptr;
    restoreRequested = false;
    // Without an owner there is nobody to listen to and no sound files to ask for.
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::Global, entity_events::BigPelletGrabbed, entity_events::PacStealthGrabbed,
          entity_events::TimeFreezeGrabbed, entity_events::EventRestoreState, entity_events::BoardReady})
        owner->addListener(this, name);
    for (int i = 0; i < 5; ++i) {
        sounds[i].setLooping(true);
        const std::string file = owner->getSfx(kPacGameSoundKeys[i]);
        if (!file.empty()) sounds[i].setFile(file);
    }
}

void Component_PacmanGame::onDetach()
{
    // Passing false here and to stopSounds leaves the partner's tip and sounds alone; only this
    // component is going away.
    hideReadyTip(false);
    unlink();
    stopSounds(false);
    for (ElementSound& s : sounds) s.release();
    Component::onDetach();
}

void Component_PacmanGame::unlink()
{
    // The partner's pointer is cleared only if it still points here, so a link it has made with
    // another game survives.
    if (linked != nullptr && linked->linked == this) linked->linked = nullptr;
    linked = nullptr;
}

int Component_PacmanGame::currentSoundIndex() const
{
    // The result is one higher than the array index, which leaves 0 free for no current sound.
    // Callers must subtract 1 before indexing.
    for (int i = 0; i < 5; ++i)
        if (current == &sounds[i]) return i + 1;
    return 0;
}

void Component_PacmanGame::update(float dt)
{
    // This must come before the suspended test: the event that asks for the restore also suspends
    // the game, so further down the request would never be reached. The flag is cleared first so
    // that one request gives one restore.
    if (restoreRequested) {
        restoreRequested = false;
        MazeHost::get().restoreCheckpoint();
    }
    if (suspended || owner == nullptr) return;

    // The body is tinted again on each step of the stealth, and the last two seconds then override
    // that grey with a rising one.
    if (stealth) {
        tintOwner(owner, 128);
        stealthCountdown -= dt;
        if (stealthCountdown <= 0.0f) {
            tintOwner(owner, 255);
            stealthCountdown = 0.0f;
            stealth = false;
        } else if (stealthCountdown <= 2.0f) {
            // Fades from half grey to full brightness: 2 seconds left gives 127, 1 second gives
            // 191, and near 0 it approaches 255.
            const auto grey = static_cast<int>(((1.0f - stealthCountdown * 0.5f) * 0.5f + 0.5f) * 255.0f);
            tintOwner(owner, static_cast<uint8_t>(std::clamp(grey, 0, 255)));
        }
    }
    if (timeFreeze) {
        timeFreezeCountdown -= dt;
        if (timeFreezeCountdown <= 0.0f) {
            timeFreezeCountdown = 0.0f;
            timeFreeze = false;
        }
    }
    openDoorsWithKeys();
    // During fright the move sound is not chosen, otherwise it would replace the fright loop on
    // the next step.
    if (mode != FRIGHT) updateMoveSound();

    // Only the counter of the current mode runs. A chase interrupted by fright with 8 seconds left
    // therefore goes on with those 8 seconds afterwards, since the counters are refilled only when
    // chase and scatter follow each other.
    if (mode == CHASE) {
        chaseCounter -= dt;
        if (chaseCounter <= 0.0f) {
            changeGhostState(SCATTER);
            scatterCounter = scatterTime;
        }
    } else if (mode == SCATTER) {
        scatterCounter -= dt;
        if (scatterCounter <= 0.0f) {
            chaseCounter = chaseTime;
            changeGhostState(CHASE);
        }
    } else if (mode == FRIGHT) {
        frightCounter -= dt;
        // With a frightTime of 12 the warning goes out at 3.6 seconds left. The blinking flag
        // limits it to one broadcast per fright, and the mode itself does not change.
        if (!blinking && frightCounter <= frightTime * 0.3f) {
            blinking = true;
            if (EntityManager* manager = getManager()) manager->broadcast(EventChangeGhostState(FRIGHT, true));
        }
        if (frightCounter <= 0.0f) {
            blinking = false;
            // previousMode holds the chase or scatter phase that the fright interrupted.
            changeGhostState(previousMode);
        }
    }
}

void Component_PacmanGame::openDoorsWithKeys()
{
    auto* inventory = Component_Inventory::of(owner);
    EntityManager* manager = getManager();
    if (inventory == nullptr || manager == nullptr) return;
    int32_t keys = inventory->getCount(kPacGameKey);
    if (keys <= 0) return;
    // The eight cells that share an edge with a body of 2 by 2 cells, corners left out. For a body
    // at (5, 7) they run from (4, 7) and (4, 8) on the left to (7, 7) and (7, 8) on the right.
    static constexpr int kProbes[8][2] = {{-1, 0}, {-1, 1}, {0, -1}, {1, -1}, {0, 2}, {1, 2}, {2, 0}, {2, 1}};
    for (const auto& probe : kProbes) {
        // Truncating and adding a half aims at the middle of the cell: x 5.4 with offset -1 gives
        // 4.5.
        const float px = std::trunc(owner->x + static_cast<float>(probe[0])) + 0.5f;
        const float py = std::trunc(owner->y + static_cast<float>(probe[1])) + 0.5f;
        // A copy: opening a door may change what the cell files.
        const std::vector<Entity*> there = manager->getEntitiesAt(px, py);
        for (Entity* entity : there) {
            if (keys <= 0) break;
            if (entity->getType() != kPacGameDoorType) continue;
            auto* door = dynamic_cast<Component_Door*>(entity->getComponent(kPacGameDoor));
            // A door that is already open must not cost a key.
            if (door == nullptr || door->opened) continue;
            // The argument tells the door whether the player's centre is to the left of its own.
            door->open(owner->getCenterX() < entity->getCenterX());
            inventory->removeItems(kPacGameKey, 1);
            --keys;
        }
        if (keys <= 0) return;
    }
}

void Component_PacmanGame::changeGhostState(int32_t next)
{
    // A second big pellet during fright arrives here with next equal to mode. Skipping this block
    // keeps previousMode at chase or scatter; overwriting it with FRIGHT would make the fright
    // lead back to itself. The broadcast below still goes out, with blinking reset.
    if (next != mode) {
        previousMode = mode;
        if (next == FRIGHT)
            switchSound(&sounds[0]);
        else
            updateMoveSound();
    }
    mode = next;
    blinking = false;
    if (EntityManager* manager = getManager()) manager->broadcast(EventChangeGhostState(next, false));
}

void Component_PacmanGame::switchSound(ElementSound* chosen)
{
    // update asks for a sound on nearly every step, and this return keeps the running loop from
    // starting over.
    if (chosen == current) return;
    if (current != nullptr) current->stop();
    // A sound without a file still becomes the current one, which gives silence instead of the
    // previous loop.
    current = chosen;
    GameBoard* board = getBoard();
    if (current != nullptr && current->hasFile() && board != nullptr) current->play(board->getHost());
}

float Component_PacmanGame::pelletProgress(const EntityManager* manager)
{
    Entity* player = manager != nullptr ? manager->getActiveControllable() : nullptr;
    auto* inventory = Component_Inventory::of(player);
    if (inventory == nullptr) return 0.0f;
    const auto collected = static_cast<float>(inventory->getCount(kPacGamePellet));
    const auto left =
        static_cast<float>(manager->countOfType(kPacGamePellet) + manager->countOfType(kPacGamePelletBig));
    // With 30 collected and 70 left the share is 0.3. The case without pellets is answered apart,
    // as there is nothing to divide by.
    if (left + collected == 0.0f) return std::numeric_limits<float>::quiet_NaN();
    return collected / (left + collected);
}

void Component_PacmanGame::updateMoveSound()
{
    const float p = pelletProgress(getManager());
    // Starting from 4 also covers NaN, for which all three comparisons are false. A share of 0.5
    // selects 2, and one of 0.95 stays at 4.
    int chosen = 4;
    if (p < 0.3f)
        chosen = 1;
    else if (p < 0.6f)
        chosen = 2;
    else if (p < 0.9f)
        chosen = 3;
    switchSound(&sounds[chosen]);
}

void Component_PacmanGame::showReadyTip()
{
    // A nonzero handle means that a tip is already up, so a repeated start of control adds no
    // second one.
    if (readyTip != 0 || owner == nullptr) return;
    const GameBoard* board = getBoard();
    const float boardHeight = board != nullptr ? static_cast<float>(board->getGrid()->getHeight()) : 0.0f;
    // The tip goes above the player unless the board ends too soon. On a board 60 high, y 50 gives
    // 54, while y 55 gives 51. Without a board the height counts as 0.
    const float tipY = owner->y + 8.0f > boardHeight ? owner->y - 4.0f : owner->y + 4.0f;
    readyTip = MazeHost::get().showWorldTip(owner->x + 1.0f, tipY, "PacReady", "PacReady");
}

void Component_PacmanGame::hideReadyTip(bool alsoLinked)
{
    // The handle is kept if the host does not confirm the removal, so a later call can try again.
    // In that case the partner is not asked either.
    if (readyTip == 0 || !MazeHost::get().removeWorldTip(readyTip)) return;
    readyTip = 0;
    // The false stops the call from bouncing back and forth between the two partners.
    if (alsoLinked && linked != nullptr) linked->hideReadyTip(false);
}

void Component_PacmanGame::stopSounds(bool alsoLinked)
{
    for (ElementSound& s : sounds)
        if (s.isPlaying()) s.stop();
    // Forgetting the current sound lets the next switchSound start the same loop again instead of
    // taking it for running.
    current = nullptr;
    if (alsoLinked && linked != nullptr) linked->stopSounds(false);
}

// Puts back what was recorded at BoardReady without telling the ghosts. The owner must be set,
// which onEntityEvent checks before calling.
void Component_PacmanGame::restoreSnapshot()
{
    owner->x = snapshot.x;
    owner->y = snapshot.y;
    mode = snapshot.mode;
    previousMode = snapshot.previousMode;
    chaseCounter = snapshot.chaseCounter;
    scatterCounter = snapshot.scatterCounter;
    frightCounter = snapshot.frightCounter;
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kPacGameRender));
    Component_PacmanMotion::playLoopOnce(owner, "Right");
    // White removes any grey left by a stealth that was cut short.
    if (render != nullptr) render->color = cocos2d::Color4B(255, 255, 255, 255);
    if (auto* motion = Component_PacmanMotion::of(owner)) motion->paused = false;
}

void Component_PacmanGame::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* global = dynamic_cast<const EventGlobal*>(&event)) {
        if (global->eventName == "started_control") {
            suspended = false;
            showReadyTip();
        } else if (global->eventName == "stopped_control") {
            suspended = true;
            hideReadyTip(true);
            stopSounds(true);
        }
    } else if (event.is(entity_events::BigPelletGrabbed)) {
        // Refilled on each big pellet, so a second one during fright starts the full time again.
        frightCounter = frightTime;
        changeGhostState(FRIGHT);
        suspended = false;
    } else if (event.is(entity_events::PacStealthGrabbed)) {
        stealth = true;
        stealthCountdown = stealthDuration;
        suspended = false;
    } else if (event.is(entity_events::TimeFreezeGrabbed)) {
        timeFreeze = true;
        timeFreezeCountdown = timeFreezeDuration;
        suspended = false;
    } else if (event.is(entity_events::BoardReady)) {
        // The values are matched to the members of Snapshot by position, so the order here must
        // follow the order there.
        snapshot = Snapshot{owner->x, owner->y, mode, previousMode, chaseCounter, scatterCounter, frightCounter};
    } else if (event.is(entity_events::EventRestoreState)) {
        suspended = true;
        stopSounds(true);
        // In create mode the host's restore is put off to the next update instead of running
        // inside the event; otherwise the snapshot is put back at once.
        if (MazeHost::get().isCreateMode())
            restoreRequested = true;
        else
            restoreSnapshot();
    }
}
