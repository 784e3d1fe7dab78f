/*
 * Runs a worker entity as a state machine keyed by job name: setJob looks the name up in a table
 * and keeps an update handler, a collision handler and a powder flag, which update and
 * onEntityEvent then use. An update checks drowning first, then powder in the worker's cells, and
 * only then runs the job's handler. Pointers to the grid and the physics are cached once the board
 * is ready; before that the accessors look them up. The dig lists and offsets are shared by the
 * workers of a board and start afresh when another board claims them. LemmingWalker, at the end,
 * keeps the walking direction and decides when a collision turns it.
 */
#include "components/workers/Component_Lemming.h"

#include <cmath>
#include <memory>
#include <set>

#include "components/body/Component_Physics.h"
#include "components/reactions/Component_ParticleCovered.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "components/workers/WorkerHost.h"
#include "elements/ElementSound.h"
#include "foundation/audio/SoundFile.h"
#include "foundation/Log.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using Vec2i = qz::tools::Vector2<int32_t>;

const StringHash Component_Lemming::TYPE("Lemming");
const StringHash Component_Lemming::REACH_FINISH_EVENT("LemmReachFinish");
const StringHash Component_Lemming::CLEAR("Clear");

namespace {

constexpr int32_t kLemmingEditorMode = 2;
const StringHash kLemmingComponent("Lemming");
const StringHash kLemmingVoid("Void");
const StringHash kLemmingCovered("ParticleCovered");
const StringHash kLemmingEffect("Effect_JobChange");
const StringHash kLemmingFollow("FollowEntity");

// The class-wide data: filled by the first worker of a board, forgotten for another board.
struct LemmingClassData {
    // The two exception lists come from the saved fields of the first worker that brings a
    // non-empty one, while the offsets below are worked out in onBoardReady.
    std::vector<StringHash> digSide;
    std::vector<StringHash> digBelow;
    std::vector<Vec2i> rows;
    std::vector<Vec2i> columns;
    // Used only to compare identities; nothing is read through it.
    const GameBoard* board = nullptr;
};

// The data sits in a function static, so it is built on first use and its address stays the same.
// Workers rely on that, as they keep pointers to the vectors inside.
LemmingClassData& lemmingData()
{
    static LemmingClassData data;
    return data;
}

// A board other than the one the data came from starts them afresh.
void claimLemmingData(const GameBoard* board)
{
    LemmingClassData& data = lemmingData();
    // A null board changes nothing. While no board has claimed the data the reset below is
    // skipped, so lists that were read before a board was known survive the first claim.
    if (board == nullptr || board == data.board) return;
    if (data.board != nullptr) Component_Lemming::resetClassData();
    data.board = board;
}

// Digging jobs are the two that use digExceptions, digOffsets and the saved dig fields.
bool isDigJob(const StringHash& job)
{
    static const StringHash miner("Miner"), driller("Driller");
    return job == miner || job == driller;
}

} // namespace

// ---------------------------------------------------------------- the blockers' predicate

StringHash IsLemmingLimit::typeName() const
{
    return StringHash("Limmingt");
}

EntityPredicate* IsLemmingLimit::clone() const
{
    return cloneFlags(new IsLemmingLimit());
}

bool IsLemmingLimit::check(Entity& entity) const
{
    static const StringHash limit("Limit");
    if (entity.getType() != Component_Lemming::TYPE) return negated;
    const Component_Lemming* worker = Component_Lemming::getFrom(&entity);
    return !negated && worker != nullptr && worker->getJob() == limit;
}

// ---------------------------------------------------------------- class tables

const std::vector<std::string>& Component_Lemming::jobPowderList()
{
    // The order is the one handed to the quick bar. Each name here also has an entry in
    // jobOfPowder, and a new powder needs both.
    static const std::vector<std::string> list = {"WalkPowder",    "StopPowder",  "ExplodePowder", "DigBelowPowder",
                                                  "DigSidePowder", "FloatPowder", "ClimbPowder",   "BuildPowder"};
    return list;
}

StringHash Component_Lemming::jobOfPowder(const StringHash& element)
{
    static const std::map<StringHash, StringHash> powders = {
        {StringHash("ExplodePowder"), StringHash("Bomber")},    {StringHash("StopPowder"), StringHash("Limit")},
        {StringHash("DigSidePowder"), StringHash("Miner")},     {StringHash("DigBelowPowder"), StringHash("Driller")},
        {StringHash("FloatPowder"), StringHash("Paratrooper")}, {StringHash("ClimbPowder"), StringHash("Mountaineer")},
        {StringHash("BuildPowder"), StringHash("Builder")},     {StringHash("WalkPowder"), StringHash("Walk")}};
    auto found = powders.find(element);
    // The empty hash means the element gives no job; takeTouchedPowder and takePowderParticle test
    // for it before they change anything.
    return found != powders.end() ? found->second : StringHash("");
}

const std::map<StringHash, Component_Lemming::JobHandlers>& Component_Lemming::jobTable()
{
    using C = Component_Lemming;
    // Each entry holds the update handler, the collision handler and whether powder may change the
    // job. A null collision handler means collisions are ignored, apart from the Void check made
    // earlier. Bomber, Die, Change and Reach refuse powder, so a worker in one of them cannot be
    // given another job that way.
    static const std::map<StringHash, JobHandlers> table = {
        {StringHash("Die"), {&C::doNothing, nullptr, false}},
        {StringHash("Bomber"), {&C::bomberCountdown, nullptr, false}},
        {StringHash("Fall"), {&C::recordFall, &C::landing, true}},
        {StringHash("Paratrooper"), {&C::doNothing, &C::landing, true}},
        {StringHash("Limit"), {&C::doNothing, nullptr, true}},
        {StringHash("Driller"), {&C::drill, nullptr, true}},
        {StringHash("Miner"), {&C::mine, nullptr, true}},
        {StringHash("Walk"), {&C::walk, &C::walkerCollision, true}},
        {StringHash("Mountaineer"), {&C::climb, &C::climberCollision, true}},
        {StringHash("Builder"), {&C::build, &C::builderCollision, true}},
        {StringHash("Wait"), {&C::waitStep, nullptr, true}},
        {StringHash("Change"), {&C::waitStep, nullptr, false}},
        {StringHash("Reach"), {&C::doNothing, nullptr, false}}};
    return table;
}

const std::vector<StringHash>& Component_Lemming::digSideExceptions()
{
    return lemmingData().digSide;
}

const std::vector<StringHash>& Component_Lemming::digBelowExceptions()
{
    return lemmingData().digBelow;
}

const std::vector<Vec2i>& Component_Lemming::rowOffsets()
{
    return lemmingData().rows;
}

const std::vector<Vec2i>& Component_Lemming::columnOffsets()
{
    return lemmingData().columns;
}

void Component_Lemming::resetClassData()
{
    // The vectors are emptied, not replaced, so digOffsets and digExceptions held by workers still
    // point at live vectors. They read as empty until the lists are filled again.
    LemmingClassData& data = lemmingData();
    data.digSide.clear();
    data.digBelow.clear();
    data.rows.clear();
    data.columns.clear();
    data.board = nullptr;
}

// ---------------------------------------------------------------- saved fields

struct LemmingFields {
    using C = Component_Lemming;
    static std::string jobName(const C& c) { return c.job; }
    // Reading goes through setJob so that the handlers and the powder flag match the loaded name;
    // writing the field alone would leave them as they were.
    static void readJob(C& c, const std::string& name) { c.setJob(StringHash(name)); }
    static int32_t walkerDir(const C& c) { return c.walker.dir; }
    static void setWalkerDir(C& c, const int32_t& d) { c.walker.dir = d; }
    static std::vector<StringHash> side(const C&) { return lemmingData().digSide; }
    static void setSide(C&, const std::vector<StringHash>& list)
    {
        // The first non-empty list wins: a later worker's list is ignored until the class data is
        // reset.
        if (lemmingData().digSide.empty()) lemmingData().digSide = list;
    }
    static std::vector<StringHash> below(const C&) { return lemmingData().digBelow; }
    static void setBelow(C&, const std::vector<StringHash>& list)
    {
        if (lemmingData().digBelow.empty()) lemmingData().digBelow = list;
    }
    static bool hasSide(const C&) { return !lemmingData().digSide.empty(); }
    static bool hasBelow(const C&) { return !lemmingData().digBelow.empty(); }
    static bool digging(const C& c) { return isDigJob(c.job); }
    static bool drilling(const C& c) { return c.job == StringHash("Driller"); }
    static bool mining(const C& c) { return c.job == StringHash("Miner"); }
    static bool building(const C& c) { return c.job == StringHash("Builder"); }
    static bool hasQueue(const C& c) { return !c.queuedJobs.empty(); }
    // Only the exception is written: onAttach sets diesByFallImpact to true, so the field is
    // needed in the data just when it is false.
    static bool fallSaved(const C& c) { return !c.diesByFallImpact; }
    static void afterVibrateTime(C& c) { c.vibrateIndex = 0; }
};

const FieldTable* Component_Lemming::fieldTable() const
{
    using C = Component_Lemming;
    using F = LemmingFields;
    // The fields marked onlyWhile belong to one job or to the two digging ones, and their
    // conditions look at the job, which is listed first. The closing refresh entry names
    // refreshDigData, because the dig pointers are derived from the job and digDir and are not
    // saved themselves.
    static const FieldTable table = FieldTable::of<C>(
        field::savedVia<C, std::string>("job", &F::jobName, &F::readJob, std::string("Fall")),
        field::saved("queuedJobs", &C::queuedJobs).writtenWhen(&F::hasQueue),
        field::saved("jobTimer", &C::jobTimer, 0.0f),
        field::savedVia<C, int32_t>("dir", &F::walkerDir, &F::setWalkerDir, 1),
        field::saved("waitTime", &C::waitTime, 0.0f), field::saved("walkSpeed", &C::walkSpeed, 1.0f),
        field::saved("enterFallVelocity", &C::enterFallVelocity, -0.33f),
        field::saved("fallDeathSpeed", &C::fallDeathSpeed, -3.0f), field::saved("fallVel", &C::fallVel, 0.0f),
        field::saved("floatVelocity", &C::floatVelocity, -0.5f),
        field::saved("diesByFallImpact", &C::diesByFallImpact, true).writtenWhen(&F::fallSaved),
        field::saved("explosionDamage", &C::explosionDamage, 2),
        field::saved("climbParticleTime", &C::climbParticleTime, 0.5f),
        field::savedVia<C, std::vector<StringHash>>("DigSideExceptions", &F::side, &F::setSide)
            .writtenWhen(&F::hasSide),
        field::savedVia<C, std::vector<StringHash>>("DigBelowExceptions", &F::below, &F::setBelow)
            .writtenWhen(&F::hasBelow),
        field::saved("digParticleTime", &C::digParticleTime, 1.0f),
        field::saved("vibrateTimeRange", &C::vibrateTimeRange, cocos2d::Vec2(0.05f, 0.1f)),
        field::saved("verticalVibrateDown", &C::verticalVibrateDown, cocos2d::Vec2(-1.0f, 0.0f)),
        field::saved("verticalVibrateUp", &C::verticalVibrateUp, cocos2d::Vec2(1.0f, 2.0f)),
        field::saved("digDir", &C::digDir, Vec2i{0, -1}).onlyWhile(&F::digging),
        field::saved("digStartOffset", &C::digStartOffset, Vec2i{-1, 0}).onlyWhile(&F::digging),
        field::saved("vibrateTime", &C::vibrateTime, 0.1f).onlyWhile(&F::drilling).afterRead(&F::afterVibrateTime),
        field::saved("digSideState", &C::digSideState, 0).onlyWhile(&F::mining),
        field::saved("forwardSlopeHeight", &C::forwardSlopeHeight, 0).onlyWhile(&F::mining),
        field::saved("buildStepTime", &C::buildStepTime, 0.5f),
        field::saved("buildLevelCount", &C::buildLevelCount, 16),
        field::saved("buildStepParticleLength", &C::buildStepParticleLength, 2),
        field::saved("buildAnimationTimes", &C::buildAnimationTimes, 2),
        field::saved("buildState", &C::buildState, 16).onlyWhile(&F::building),
        field::saved("underwaterGravity", &C::underwaterGravity, -0.05f),
        field::saved("surfaceGravity", &C::surfaceGravity, -0.15f), field::saved("drownTime", &C::drownTime, 2.0f),
        field::saved("underwaterTime", &C::underwaterTime, 0.0f), field::copied(&C::vibrateIndex),
        field::copied(&C::buildAnimationCount), field::refresh(&C::refreshDigData));
    return &table;
}

bool Component_Lemming::deserialize(const qz::tools::JSONNode* json)
{
    // The claim has to come before the fields are read. Otherwise setSide and setBelow would find
    // the former board's lists still filled and drop the new ones, and the later claim would then
    // clear everything.
    claimLemmingData(getBoard());
    return Component::deserialize(json);
}

void Component_Lemming::refreshDigData()
{
    static const StringHash miner("Miner"), driller("Driller");
    // The exception list follows the job: sideways for a Miner, downwards for a Driller. Other
    // jobs leave both pointers as they are.
    if (job == miner) {
        digExceptions = &lemmingData().digSide;
    } else if (job == driller) {
        digExceptions = &lemmingData().digBelow;
    }
    // The cells to dig lie across the digging direction. With digDir {0, -1} the x part is 0 and
    // the row offsets are taken; with {1, 0} the worker faces a column of cells and the column
    // offsets are taken.
    if (isDigJob(job)) digOffsets = digDir.x != 0 ? &lemmingData().columns : &lemmingData().rows;
}

// ---------------------------------------------------------------- life

Component_Lemming::Component_Lemming() = default;

Component_Lemming::~Component_Lemming() = default;

// Gives null for a null entity and also for one whose component is missing or of another class, so
// callers must check the result.
Component_Lemming* Component_Lemming::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Lemming*>(entity->getComponent(kLemmingComponent)) : nullptr;
}

void Component_Lemming::onAttach()
{
    Component::onAttach();
    // Everything cached from an earlier board is dropped here and found again in onBoardReady. A
    // null jobUpdate also has a meaning there: unless setJob runs in between, the worker starts
    // with a fall.
    jobUpdate = nullptr;
    jobCollision = nullptr;
    grid = nullptr;
    physics = nullptr;
    digOffsets = nullptr;
    digExceptions = nullptr;
    buildAnimationCount = 0;
    diesByFallImpact = true;
    drillDebrisSpeed = cocos2d::Vec2(20.0f, 40.0f);
    mineDebrisSpeed = cocos2d::Vec2(10.0f, 30.0f);
    // Set before walker.setup runs, since setup puts in its own default predicate only when there
    // is none yet. This is what makes a worker turn at one whose job is Limit.
    walker.entityObstacle = std::make_unique<IsLemmingLimit>();
    if (owner == nullptr) return;
    for (const StringHash* name :
         {&entity_events::BoardReady, &entity_events::Collision, &entity_events::AnimationEnded,
          &entity_events::CoveredChange, &entity_events::Removed, &entity_events::SwapedOut, &entity_events::Tap,
          &entity_events::LongTouch})
        owner->addListener(this, *name);
}

void Component_Lemming::onDetach()
{
    // The sound has to be stopped while it still exists, because the next line destroys the sounds
    // this worker owns.
    if (job == StringHash("Driller")) stopDrillSound();
    sounds.clear();
    // Covers a worker that leaves while still waiting for the scene in order to show the quick
    // bar.
    notifier().removeListener(this, "gameplay_ready");
    Component::onDetach();
}

void Component_Lemming::setJob(const StringHash& name)
{
    job = name;
    auto found = jobTable().find(name);
    // An unknown name is kept as the job but has no handlers and takes no powder, so update does
    // nothing for it beyond the drowning check. onBoardReady treats such a worker as having no job
    // and starts a fall.
    if (found == jobTable().end()) {
        jobUpdate = nullptr;
        jobCollision = nullptr;
        acceptsPowder = false;
        return;
    }
    jobUpdate = found->second.update;
    jobCollision = found->second.collision;
    acceptsPowder = found->second.acceptsPowder;
}

StringHash Component_Lemming::queuedJob() const
{
    return queuedJobs.empty() ? StringHash("") : queuedJobs.front();
}

ParticleGrid* Component_Lemming::board() const
{
    // The cached grid is used once the board is ready; before that the grid is looked up on each
    // call, and null means there is no board.
    if (grid != nullptr) return grid;
    GameBoard* gameBoard = getBoard();
    return gameBoard != nullptr ? gameBoard->getGrid() : nullptr;
}

Component_Physics* Component_Lemming::body() const
{
    if (physics != nullptr) return physics;
    return owner != nullptr ? dynamic_cast<Component_Physics*>(owner->getComponent(StringHash("Physics"))) : nullptr;
}

void Component_Lemming::update(float dt)
{
    if (owner == nullptr) return;
    // A worker kept under water drowns: it dies as from a fall, and the level's conditions
    // count it as lost.
    underwaterTime = underwater ? underwaterTime + dt : 0.0f;
    // The time starts again from 0 as soon as the worker is out of the water: with a drownTime of
    // 2, 1.5 seconds under, a moment above and 1.5 seconds under again do not kill. Die and Reach
    // are left out because the time keeps growing past the limit, and die would otherwise be
    // called again on each update.
    if (underwaterTime > drownTime && job != StringHash("Die") && job != StringHash("Reach")) {
        die();
        return;
    }
    // Taking powder uses up this update, so the new job's handler first runs on the next one.
    if (acceptsPowder && takePowder()) return;
    if (jobUpdate != nullptr) (this->*jobUpdate)(dt);
}

bool Component_Lemming::takeTouchedPowder()
{
    // A click on the worker is the powder dropped on it: the board's entities take the press, so
    // no powder is laid in the cells the worker covers.
    if (!acceptsPowder) return false;
    const StringHash newJob = jobOfPowder(WorkerHost::get().heldPowder());
    // Unlike powder lying on the board, held powder has no particle to remove here.
    return newJob != StringHash("") && changeJob(newJob, true);
}

bool Component_Lemming::takePowder()
{
    ParticleGrid* cells = board();
    if (cells == nullptr) return false;
    // The searched cells are the worker's own and a margin. For x 10, y 5, width 2 and height 3,
    // c0 is 9, r0 is 5, c1 is 12 and r1 is 9, so columns 9 to 11 and rows 5 to 8 are looked at.
    // The clamp to 0 matters because the indexes are cast to unsigned below.
    const int32_t r0 = std::max(0, static_cast<int32_t>(owner->y));
    const int32_t c0 = std::max(0, static_cast<int32_t>(owner->x - 1.0f));
    const int32_t r1 = static_cast<int32_t>(static_cast<float>(r0) + owner->height + 1.0f);
    const int32_t c1 = static_cast<int32_t>(static_cast<float>(c0) + owner->width + 1.0f);
    for (int32_t r = r0; r < r1; ++r) {
        for (int32_t c = c0; c < c1; ++c) {
            Particle* particle = cells->getParticle(static_cast<uint32_t>(c), static_cast<uint32_t>(r));
            if (particle == nullptr || particle->descriptor == nullptr ||
                !particle->descriptor->hasProperty(ElementProperty::Powder))
                continue;
            // The first powder found decides the result, even when it is refused; further powder
            // in the area is not tried in this update.
            return takePowderParticle(particle);
        }
    }
    return false;
}

bool Component_Lemming::takePowderParticle(Particle* particle)
{
    ParticleGrid* cells = board();
    if (!acceptsPowder || cells == nullptr || particle == nullptr) return false;
    const StringHash newJob = jobOfPowder(particle->getType());
    if (newJob == StringHash("")) return false;
    // The particle is removed only after the job has changed, so powder that gives no job or is
    // refused stays on the board.
    if (!changeJob(newJob, true)) return false;
    cells->removeParticle(particle);
    return true;
}

void Component_Lemming::reachFinish()
{
    // Reach has no work to do, takes no powder and is exempt from drowning, so nothing in update
    // disturbs the worker while the Finish animation plays. The end of that animation removes the
    // entity, in onAnimationEnded.
    setJob(StringHash("Reach"));
    if (owner == nullptr) return;
    owner->dispatch(EventReachFinish(owner));
    playOnce("Finish");
}

namespace {

// Whether a job sound's file can be made into a sound: it is there and its decoder opens it.
// Files found good once are remembered for the run; a bad one is tried again next time.
bool jobSoundReadable(const std::string& path)
{
    static std::set<std::string> readable;
    if (readable.count(path) != 0) return true;
    std::unique_ptr<qz::tools::SoundFile> decoder = qz::tools::SoundFile::createForPath(path, -1);
    qz::tools::SoundFileInfo info;
    if (decoder == nullptr || !decoder->open(path, info)) {
        qz::tools::log("[Component_Lemming] the job sound %s cannot be played", path.c_str());
        return false;
    }
    readable.insert(path);
    return true;
}

} // namespace

ElementSound* Component_Lemming::jobSound(const std::string& name)
{
    // Sounds are made on first use and kept by name; Miner, for example, loads MinerJob.ogg. The
    // returned pointer belongs to the map and is valid until onDetach clears it. Callers must
    // allow for null.
    const StringHash key(name);
    auto found = sounds.find(key);
    if (found != sounds.end()) return found->second.get();
    // A file that cannot be made into a sound gives none and is not kept.
    const std::string path = "GameResources/SFX/Entities/" + name + "Job.ogg";
    if (!jobSoundReadable(path)) return nullptr;
    auto sound = std::make_unique<ElementSound>();
    sound->setFile(path);
    ElementSound* raw = sound.get();
    sounds.emplace(key, std::move(sound));
    return raw;
}

void Component_Lemming::stopDrillSound()
{
    // Searches the map directly instead of calling jobSound, which would load the file merely to
    // stop it.
    auto found = sounds.find(StringHash("Driller"));
    if (found != sounds.end()) found->second->stop();
}

void Component_Lemming::spawnJobChangeEffect()
{
    if (owner == nullptr) return;
    // The row is kept at 0 or above, so a worker partly below the board still gets its effect at
    // the bottom edge. The effect then follows the worker if it has a follower component.
    Entity* effect = createAnnouncedEntity(kLemmingEffect, owner->x, std::max(owner->y, 0.0f));
    if (effect == nullptr) return;
    if (auto* follower = dynamic_cast<EntityFollower*>(effect->getComponent(kLemmingFollow)))
        follower->setTarget(owner, -2.0f, 0.0f);
}

void Component_Lemming::showStillFrame(const std::string& name)
{
    if (owner == nullptr) return;
    // A running animation is stopped first so that it does not go on to replace the frame. If the
    // frame does not exist, the picture stays as it was.
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
        animation->stop();
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render")))) {
        if (render->hasFrame(name)) render->setFrame(name);
    }
}

void Component_Lemming::playLoop(const std::string& name)
{
    Component_Animation::playLoopOn(owner, name);
}

void Component_Lemming::playOnce(const std::string& name)
{
    Component_Animation::playOnceOn(owner, name);
}

bool Component_Lemming::inEditorWithoutPlaytest() const
{
    GameBoard* gameBoard = getBoard();
    return gameBoard != nullptr && gameBoard->getHost().getModeKind() == kLemmingEditorMode &&
           !WorkerHost::get().isPlaytesting();
}

void Component_Lemming::setGravityFromCover(bool covered)
{
    // The flag drives the drowning time in update and is set even when the entity has no physics.
    // With the default values gravity drops from -0.15 to -0.05 under water, so the worker sinks
    // more slowly.
    underwater = covered;
    if (Component_Physics* p = body()) p->gravity = covered ? underwaterGravity : surfaceGravity;
}

void Component_Lemming::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::Collision)) {
        const auto& hit = static_cast<const EventCollision&>(event);
        // Touching Void kills whatever the job is. The return keeps the job's collision handler
        // from running on a worker that has just been killed.
        if (hit.particle != nullptr && hit.particle->getType() == kLemmingVoid) {
            owner->kill();
            return;
        }
        if (jobCollision != nullptr) (this->*jobCollision)(hit);
    } else if (event.is(entity_events::AnimationEnded)) {
        if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) onAnimationEnded(ended->animID);
    } else if (event.is(entity_events::CoveredChange)) {
        if (const auto* cover = dynamic_cast<const EventCoveredChange*>(&event)) setGravityFromCover(cover->covered);
    } else if (event.is(entity_events::BoardReady)) {
        onBoardReady(static_cast<const EventBoardReady&>(event));
    } else if (event.is(entity_events::Removed)) {
        const auto& removed = static_cast<const EventRemoved&>(event);
        // Only the worker's own removal matters here; for another entity's the sound and the bar
        // must stay.
        if (removed.entity != owner) return;
        GameBoard* gameBoard = getBoard();
        // In the editor the powder bar is shared by the workers, so it goes only when the manager
        // counts none of this type any more.
        if (gameBoard != nullptr && gameBoard->getHost().getModeKind() == kLemmingEditorMode && getManager() &&
            getManager()->countOfType(owner->getType()) == 0)
            WorkerHost::get().hideQuickBar();
        if (job == StringHash("Driller")) stopDrillSound();
    } else if (event.is(entity_events::Tap) || event.is(entity_events::LongTouch)) {
        // A tap and a long touch do the same, and a refused powder has no further effect.
        takeTouchedPowder();
    } else if (event.is(entity_events::SwapedOut)) {
        if (inEditorWithoutPlaytest()) WorkerHost::get().hideQuickBar();
        if (job == StringHash("Driller")) stopDrillSound();
    }
}

void Component_Lemming::onAnimationEnded(const std::string& name)
{
    if (name == "Builder") {
        // One step takes buildAnimationTimes rounds, each with dust and a sound. With the default
        // of 2, the first end brings the count to 1 and plays again; the second brings it to 2,
        // lays the row and sets buildState and jobTimer for the build handler.
        buildAnimationCount += 1;
        spawnBuilderDust();
        if (ElementSound* sound = jobSound("Builder"); sound != nullptr && getBoard() != nullptr)
            sound->play(getBoard()->getHost());
        if (buildAnimationCount < buildAnimationTimes) {
            playOnce("Builder");
        } else {
            layStepRow();
            buildState = 1;
            jobTimer = 0.0f;
        }
    } else if (name == "Miner") {
        if (ElementSound* sound = jobSound("Miner"); sound != nullptr && getBoard() != nullptr)
            sound->play(getBoard()->getHost());
        // Started again by hand instead of looped, so that the end of each round is reported and
        // the sound plays with it.
        playOnce("Miner");
    } else if (name == "Bomber") {
        explode();
    } else if (name == "Dead") {
        // The entity is removed only now, so the death can be seen in full. The cause tells this
        // removal apart from that of a worker who finished.
        owner->remove(removal_causes::died);
    } else if (name == "Finish") {
        owner->remove(removal_causes::arbitrary);
    }
}

void Component_Lemming::onBoardReady(const EventBoardReady& ready)
{
    GameBoard* gameBoard = ready.board != nullptr ? ready.board : getBoard();
    // Must come before the offsets are filled below, since claiming for a new board empties them.
    claimLemmingData(gameBoard);
    physics = dynamic_cast<Component_Physics*>(owner->getComponent(StringHash("Physics")));
    grid = gameBoard != nullptr ? gameBoard->getGrid() : nullptr;
    walker.setup(owner, walkSpeed);
    // A job that already has its handler goes on; otherwise the worker begins by falling.
    if (jobUpdate == nullptr) startFall();
    LemmingClassData& data = lemmingData();
    // The first worker's size sets the offsets for the whole board. A width of 2 gives 4 row
    // offsets, {0, 0} to {3, 0}, and a height of 3 gives 5 column offsets, {0, 0} to {0, 4}. If
    // either list is empty both are rebuilt, so entries are not added twice.
    if (data.rows.empty() || data.columns.empty()) {
        data.rows.clear();
        data.columns.clear();
        const int32_t w = static_cast<int32_t>(owner->width + 2.0f);
        const int32_t h = static_cast<int32_t>(owner->height + 2.0f);
        for (int32_t i = 0; i < w; ++i) data.rows.push_back(Vec2i{i, 0});
        for (int32_t i = 0; i < h; ++i) data.columns.push_back(Vec2i{0, i});
    }
    refreshDigData();
    if (Component_LemmingLevelConditions* conditions = Component_LemmingLevelConditions::get(getManager()))
        conditions->watchWorker(owner);
    // CoveredChange tells only of changes, so a worker that starts under water has its state read
    // here.
    const auto* covered = dynamic_cast<const Component_ParticleCovered*>(owner->getComponent(kLemmingCovered));
    setGravityFromCover(covered != nullptr && covered->getCovered());
    // Done after startFall so that it sees the final job. Mountaineer and Paratrooper move without
    // the normal pull of gravity.
    if (physics != nullptr)
        physics->gravityEnabled = job != StringHash("Mountaineer") && job != StringHash("Paratrooper");
    showQuickBarInEditor();
}

void Component_Lemming::showQuickBarInEditor()
{
    if (!inEditorWithoutPlaytest()) return;
    WorkerHost& host = WorkerHost::get();
    if (host.hasGameplay()) {
        if (!host.isQuickBarShown()) host.showQuickBar(jobPowderList());
    } else {
        // Shown once the scene is there.
        notifier().addListener(this, "gameplay_ready");
    }
}

void Component_Lemming::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name != "gameplay_ready") return;
    // The wait is for a single showing: the listener is removed before the bar appears, so a later
    // gameplay_ready does not show it again.
    notifier().removeListener(this, "gameplay_ready");
    WorkerHost::get().showQuickBar(jobPowderList());
}

// ---------------------------------------------------------------- the walker

void LemmingWalker::setup(Entity* entity, float walkSpeed)
{
    owner = entity;
    // A direction of 0 means none was chosen, and one is drawn at random. A loaded 1 or -1 is
    // kept.
    if (dir == 0) dir = qz::tools::rand() % 2 == 1 ? -1 : 1;
    face();
    particleObstacle.reset();
    const qz::tools::JSONNode* root =
        entity != nullptr ? EntityNodeDepot::getInstance().getTemplate(entity->getType()) : nullptr;
    const qz::tools::JSONNode* properties = root != nullptr && root->isObject() ? root->get("properties") : nullptr;
    // The obstacle test comes from the entity type's template, so workers of one type share the
    // same rule. Without it blockedCell falls back to the physics.
    if (properties != nullptr && properties->isObject() && properties->get("particleObstacleTest") != nullptr)
        particleObstacle.reset(ParticlePredicate::create(properties->get("particleObstacleTest")));
    physics =
        entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(StringHash("Physics"))) : nullptr;
    speed = walkSpeed;
    if (!entityObstacle) entityObstacle = std::make_unique<BoolEntityPredicate>(false);
}

void LemmingWalker::face() const
{
    if (owner == nullptr) return;
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render"))))
        render->faceDirection(static_cast<float>(dir));
}

void LemmingWalker::turn()
{
    // Without a direction there is nothing to reverse, and the picture is left alone.
    if (dir == 0) return;
    dir = -dir;
    face();
}

bool LemmingWalker::blockedCell(int32_t column, int32_t row) const
{
    GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return false;
    const Particle* particle = grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    // The tests go from the most specific to the most general: the template's predicate, then the
    // physics, then the Solid property. Only the first one available is asked, and without a grid
    // nothing blocks.
    if (particleObstacle) return particleObstacle->test(particle);
    if (physics != nullptr) return physics->isObstacle(particle, 0, 0, false);
    return particle != nullptr && particle->descriptor != nullptr &&
           particle->descriptor->hasProperty(ElementProperty::Solid);
}

bool LemmingWalker::wallAhead(int32_t d) const
{
    if (owner == nullptr) return false;
    const int32_t left = static_cast<int32_t>(owner->x - 1.0f);
    // The column just outside the worker on the asked side: for x 10 and width 2, 9 to the left
    // and 12 to the right.
    const int32_t column = d < 0 ? left : static_cast<int32_t>(static_cast<float>(left) + owner->width + 1.0f);
    const int32_t climb = physics != nullptr ? physics->slopeClimbHeight : 0;
    const float top = climb == 1 ? owner->y + owner->height - 1.0f : owner->y + owner->height;
    const int32_t r0 = static_cast<int32_t>(std::floor(owner->y + 0.2f));
    const int32_t r1 = static_cast<int32_t>(std::ceil(top - 0.2f)) - 1;
    // Slides a window of rows up by one for each cell the worker can climb; it is a wall only if
    // every position is blocked. For y 5, height 3 and a climb of 1, r0 is 5 and r1 is 6, so row 5
    // and then row 6 are tried. If only row 5 is filled, the worker can step over it. An empty
    // window counts as free.
    for (int32_t k = 0; k <= climb; ++k) {
        bool blocked = false;
        for (int32_t r = r0 + k; r < r1 + k && !blocked; ++r) blocked = blockedCell(column, r);
        if (!blocked) return false;
    }
    return true;
}

bool LemmingWalker::limitAhead(int32_t d) const
{
    if (owner == nullptr || owner->getManager() == nullptr) return false;
    // Looks only as far as the walker gets in this frame. At x 10, width 2, speed 1 and a frame
    // factor of 1, going right covers 12 to 13 and going left 9 to 10.
    const float extent = speed * static_cast<float>(d) * Component_Physics::currentFrameFactor();
    const float edge = d < 0 ? owner->x : owner->x + owner->width;
    const float from = std::min(edge, edge + extent);
    const float width = std::fabs(extent);
    for (Entity* other : owner->getManager()->getEntitiesInRect(from, owner->y, width, owner->height)) {
        if (other == owner || other->getCategories() != categories::LIMIT) continue;
        // The rectangle also finds limits that merely overlap it; what counts is that their centre
        // is reached in this step.
        const float cx = other->getCenterX();
        if (cx >= from && cx <= from + width) return true;
    }
    return false;
}

void LemmingWalker::onCollision(const EventCollision& hit)
{
    if (owner == nullptr) return;
    bool counts = false;
    if (hit.particle != nullptr) {
        // Void is left out because touching it kills the worker. A hit on the top counts here but
        // gives no direction further down, so it does not turn the walker.
        counts =
            hit.particle->getType() != kLemmingVoid &&
            (hit.side == EventCollision::Left || hit.side == EventCollision::Right || hit.side == EventCollision::Top);
    } else if (hit.other != nullptr && (hit.side == EventCollision::Left || hit.side == EventCollision::Right)) {
        if (hit.other->hasAnyCategory(categories::LIMIT)) {
            const float vx = physics != nullptr ? physics->velocity.x : 0.0f;
            const float cx = hit.other->getCenterX();
            // A limit turns the walker when its centre lies within this frame's movement, not at
            // first touch. For x 10, width 2 and a velocity of 0.5, the centre must be between 12
            // and 12.5.
            if (vx >= 0.0f) {
                const float edge = owner->x + owner->width;
                counts = cx >= edge && cx <= edge + vx;
            } else {
                counts = cx >= owner->x + vx && cx <= owner->x;
            }
        } else if (entityObstacle && entityObstacle->test(hit.other)) {
            // Another entity blocks only if it stands on the side being walked to, so a worker
            // that has already turned away is not turned back by the one behind it.
            const float diff = hit.other->x - owner->x;
            counts = (diff > 0.0f && dir > 0) || (diff < 0.0f && dir < 0);
        }
    }
    if (!counts) return;
    int32_t wanted = 0;
    // A hit on the left sends the walker right, and the reverse. Nothing happens if it already
    // goes that way, so repeated hits from the same wall do not flip it.
    if (hit.side == EventCollision::Left) wanted = 1;
    if (hit.side == EventCollision::Right) wanted = -1;
    if (wanted == 0 || wanted == dir) return;
    // With the other side closed as well the direction is kept; otherwise a walker in a narrow gap
    // would turn back and forth with each hit.
    if (wallAhead(wanted) || limitAhead(wanted)) return;
    dir = wanted;
    face();
}

// The event carries a plain pointer to the worker and does not own it.
EventReachFinish::EventReachFinish(Entity* who) : EntityEvent(Component_Lemming::REACH_FINISH_EVENT), worker(who) {}
