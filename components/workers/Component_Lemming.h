#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "entities/EntityPredicates.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

class Component_Physics;
class ElementSound;
class Particle;
class ParticleGrid;
class ParticlePredicate;

// What a worker tells its own entity when it reaches a finish door ("LemmReachFinish").
struct EventReachFinish : EntityEvent {
    Entity* worker = nullptr;
    explicit EventReachFinish(Entity* who);
};

// Entities of type "Lemming" whose job is "Limit" (the blockers). Serialized under the type
// name "Limmingt". A non-worker entity answers the negated flag.
class IsLemmingLimit : public EntityPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

protected:
    bool check(Entity& entity) const override;
};

// The walking direction of a worker and its turning at walls and at blockers.
class LemmingWalker {
public:
    // At "BoardReady": a direction of 0 is drawn (odd rand(): left), the render faces it, the
    // template's "particleObstacleTest" and the physics are looked up.
    void setup(Entity* entity, float walkSpeed);
    // Negates a direction that is not 0 and faces the render that way.
    void turn();
    // A side contact that counts turns the walker away from it, unless a wall or a blocker
    // stands behind it.
    void onCollision(const EventCollision& hit);
    // Every tested height of the column next to the box (d < 0 left, else right) has a blocked
    // cell.
    bool wallAhead(int32_t d) const;
    // An entity of the single category LIMIT lies in this frame's sweep towards d.
    bool limitAhead(int32_t d) const;
    void face() const;

    Entity* owner = nullptr;
    float speed = 1.0f;
    Component_Physics* physics = nullptr;
    std::unique_ptr<EntityPredicate> entityObstacle;
    std::unique_ptr<ParticlePredicate> particleObstacle;
    int32_t dir = 1;

private:
    bool blockedCell(int32_t column, int32_t row) const;
};

// A worker: it walks out of a start door, takes jobs from the job powders it touches and
// carries out one job at a time (walk, fall, float down, climb, block, dig sideways, drill
// down, build stairs, explode) until it reaches a finish door or dies. Each job selects the
// worker's step and its answer to collisions through the job table; the allowed job changes
// and what each does to the animation and to the queue of waiting jobs form the transition
// table.
class Component_Lemming : public Component, public qz::tools::GlobalListener {
public:
    using Update = void (Component_Lemming::*)(float);
    using Collide = void (Component_Lemming::*)(const EventCollision&);
    using Action = void (Component_Lemming::*)();
    struct JobHandlers {
        Update update = nullptr;
        Collide collision = nullptr;
        bool acceptsPowder = false;
    };
    // What a transition does: an animation ("" none; ending in '0' a still frame), a job start
    // (null none) and the queue ("" left alone, "Clear" emptied, else replaced by that job).
    struct JobTransition {
        std::string animation;
        Action action = nullptr;
        StringHash queueJob{""};
    };
    using TransitionKey = std::pair<StringHash, StringHash>;

    static const StringHash TYPE;
    static const StringHash REACH_FINISH_EVENT;
    static const StringHash CLEAR;
    // The eight job powders in quick-bar order.
    static const std::vector<std::string>& jobPowderList();
    // The job a powder element gives ("" for none).
    static StringHash jobOfPowder(const StringHash& element);
    static const std::map<StringHash, JobHandlers>& jobTable();
    static const std::map<TransitionKey, JobTransition>& transitionTable();
    // The class-wide dig data, shared by every worker of the board they were taken from.
    static const std::vector<StringHash>& digSideExceptions();
    static const std::vector<StringHash>& digBelowExceptions();
    static const std::vector<qz::tools::Vector2<int32_t>>& rowOffsets();
    static const std::vector<qz::tools::Vector2<int32_t>>& columnOffsets();
    // Forgets the class-wide dig data (a new board takes them from its own first worker).
    static void resetClassData();

    Component_Lemming();
    ~Component_Lemming() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    static Component_Lemming* getFrom(const Entity* entity);

    void setJob(const StringHash& name);
    bool changeJob(const StringHash& newJob, bool byPlayer);
    void reachFinish();
    // The job's sound, made on first use from "GameResources/SFX/Entities/<name>Job.ogg".
    ElementSound* jobSound(const std::string& name);

    // ---- job starts (movement and life)
    void startWalk();
    void startFall();
    void startParatrooper();
    void startMountaineer();
    void startLimit();
    void startWait(float time, const StringHash& nextJob);
    void waitBeforeJob();
    void startBomber();
    void die();
    void explode();
    // ---- job starts (digging and building)
    void startMiner();
    void startDriller();
    void startBuilder();

    // The first solid cell met stepping count times from start (relative to the rounded
    // position) along step, each time through the offsets; exceptions counts the dig
    // exceptions met on the way.
    Particle* digScan(const std::vector<qz::tools::Vector2<int32_t>>& offsets, qz::tools::Vector2<int32_t> step,
                      qz::tools::Vector2<int32_t> start, int32_t count, int32_t& exceptions) const;
    bool isDigException(const Particle* particle) const;
    // The miner's face test before it starts: a diggable cell in front within two columns.
    bool minerFaceDiggable();
    void layStepRow();
    void spawnBuilderDust();

    const StringHash& getJob() const { return job; }
    const std::vector<StringHash>& getQueuedJobs() const { return queuedJobs; }
    StringHash queuedJob() const;
    bool hasUpdate() const { return jobUpdate != nullptr; }
    bool acceptsPowderNow() const { return acceptsPowder; }
    const LemmingWalker& getWalker() const { return walker; }
    LemmingWalker& getWalker() { return walker; }

    // ---- settings and state
    float jobTimer = 0.0f;
    float vibrateTimer = 0.0f;
    float walkSpeed = 1.0f;
    float enterFallVelocity = -0.33f;
    float fallDeathSpeed = -3.0f;
    float fallVel = 0.0f;
    bool diesByFallImpact = true;
    float floatVelocity = -0.5f;
    float digParticleTime = 1.0f;
    qz::tools::Vector2<int32_t> digDir{0, -1};
    qz::tools::Vector2<int32_t> digStartOffset{-1, 0};
    const std::vector<qz::tools::Vector2<int32_t>>* digOffsets = nullptr;
    cocos2d::Vec2 drillDebrisSpeed{20.0f, 40.0f};
    cocos2d::Vec2 mineDebrisSpeed{10.0f, 30.0f};
    const std::vector<StringHash>* digExceptions = nullptr;
    int32_t digSideState = 0;
    int32_t forwardSlopeHeight = 0;
    int32_t vibrateIndex = 0;
    float vibrateTime = 0.1f;
    cocos2d::Vec2 vibrateTimeRange{0.05f, 0.1f};
    cocos2d::Vec2 verticalVibrateDown{-1.0f, 0.0f};
    cocos2d::Vec2 verticalVibrateUp{1.0f, 2.0f};
    float climbParticleTime = 0.5f;
    float buildStepTime = 0.5f;
    int32_t buildState = 0;
    int32_t buildLevelCount = 16;
    int32_t buildLevel = 0;
    int32_t buildAnimationCount = 0;
    int32_t buildAnimationTimes = 2;
    int32_t buildStepParticleLength = 2;
    float waitTime = 0.0f;
    int32_t explosionDamage = 2;
    float underwaterGravity = -0.05f;
    float surfaceGravity = -0.15f;
    // Seconds a worker lasts under water before it drowns; the time under water so far.
    float drownTime = 2.0f;
    float underwaterTime = 0.0f;

private:
    friend struct LemmingFields;

    // ---- job updates
    void recordFall(float dt);
    void doNothing(float dt);
    void walk(float dt);
    void waitStep(float dt);
    void climb(float dt);
    void bomberCountdown(float dt);
    void mine(float dt);
    void drill(float dt);
    void build(float dt);
    // ---- collisions
    void landing(const EventCollision& hit);
    void bounce(const EventCollision& hit);
    void walkerCollision(const EventCollision& hit);
    void climberCollision(const EventCollision& hit);
    void builderCollision(const EventCollision& hit);

    bool takePowder();
    // The particle's job taken, the particle removed; false for a particle of no job powder or
    // a job the worker cannot take now.
    bool takePowderParticle(Particle* particle);
    // A tap or long touch on the worker: the job of the powder the player's tool lays.
    bool takeTouchedPowder();
    void spawnJobChangeEffect();
    void showStillFrame(const std::string& name);
    void playLoop(const std::string& name);
    void playOnce(const std::string& name);
    void leaveJob(const StringHash& oldJob);
    void onBoardReady(const EventBoardReady& ready);
    void onAnimationEnded(const std::string& name);
    void setGravityFromCover(bool covered);
    void showQuickBarInEditor();
    void stopDrillSound();
    bool inEditorWithoutPlaytest() const;
    // Gives up the miner's tunnel: turns, slope climbing back, walks.
    void giveUpMining();
    void digCell(Particle* particle, bool driller);
    void vibrate(float dt);
    void placeStairCell(int32_t column, int32_t row);
    // Derived after every load and copy: the dig offsets and exceptions of the job.
    void refreshDigData();
    ParticleGrid* board() const;
    Component_Physics* body() const;

    Component_Physics* physics = nullptr;
    ParticleGrid* grid = nullptr;
    Update jobUpdate = nullptr;
    std::vector<StringHash> queuedJobs;
    Collide jobCollision = nullptr;
    StringHash job{""};
    bool acceptsPowder = false;
    bool underwater = false;
    LemmingWalker walker;
    std::map<StringHash, std::unique_ptr<ElementSound>> sounds;
};
