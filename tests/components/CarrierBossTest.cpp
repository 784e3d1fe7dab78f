/*
 * Tests healing, the boss bar, people and their immunity, the carrier with its attached body,
 * riders and buttons, and the dark mage's attacks and life cycle. Recording hosts take the place
 * of the boss bar, the arcade controls and the sounds, and a HostScope installs the first two for
 * one test. Carrier tests build a 4 x 4 core, paint particles around it, attach them and then move
 * the entity through the same events as its physics. Attached cells are stored relative to the
 * carrier, so world cell (14, 10) is (4, 0) for a carrier at (10, 10). Recorders are declared
 * before their scopes so that they outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_Shape.h"
#include "components/combat/BossHudHost.h"
#include "components/combat/Component_BossDefenseDisplay.h"
#include "components/combat/Component_Heal.h"
#include "components/creatures/CarrierControlsHost.h"
#include "components/creatures/Component_Brainiac.h"
#include "components/creatures/Component_DarkMage.h"
#include "components/creatures/Component_Human.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/DeathSequence.h"
#include "foundation/JSONNode.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "support/GameEventLog.h"
#include "support/HostScope.h"
#include "support/RecordingBoardHost.h"
#include "world/ParticleDescriptor.h"

namespace {

using bodytest::componentOf;
using qz::tools::JSONNode;

// The boss bar as the display and the boss drive it.
class CarrierRecordingHud : public BossHudHost {
public:
    bool isArcadeShowing() const override { return showing; }
    void showBossHealthBar(const std::string& type) override { shownFor.push_back(type); }
    void setBossHealth(float percent) override { percents.push_back(percent); }
    void hideBossHealthBar() override { ++hidden; }
    void playSong(const std::string& path) override { songs.push_back(path); }
    // A test clears this to hide the arcade screen; the boss display must then stop sending
    // health.
    bool showing = true;
    std::vector<std::string> shownFor;
    std::vector<float> percents;
    std::vector<std::string> songs;
    int hidden = 0;
};

// The arcade screen's buttons and the lighting as the carrier's controls drive them.
class CarrierRecordingControls : public CarrierControlsHost {
public:
    void showMovementKeys() override { ++lightingBase; }
    bool isArcadeShowing() const override { return true; }
    void removeAllButtons() override { buttons.clear(); }
    // The slot is limited to the current size, so a slot of 5 with two buttons adds the new one at
    // index 2 instead of inserting past the end.
    void addButtonAt(const CarrierButton& button, int32_t slot) override
    {
        buttons.insert(buttons.begin() + std::min<std::size_t>(static_cast<std::size_t>(slot), buttons.size()), button);
    }
    void addButton(const CarrierButton& button) override { buttons.push_back(button); }
    // Changes the buttons with this name in place and ignores a name that is not there, so button
    // order and callbacks stay as they were.
    void setButtonIcon(const std::string& name, const std::string& icon) override
    {
        for (CarrierButton& b : buttons)
            if (b.name == name) b.icon = icon;
    }
    int lightingBase = 0;
    std::vector<CarrierButton> buttons;
};

// A sound that writes down what it was told, in one log shared by a host's sounds.
class CarrierLoggedSound : public qz::tools::SimpleSound {
public:
    using SimpleSound::SimpleSound;
    void load(std::string path) override
    {
        // The path is kept because it is how the log tells one sound from another.
        file = path;
        SimpleSound::load(path);
    }
    void play() override
    {
        log->push_back("play " + file);
        SimpleSound::play();
    }
    void stop() override
    {
        log->push_back("stop " + file);
        SimpleSound::stop();
    }
    std::string file;
    // The host sets this right after it creates the sound. play() and stop() need it, while load()
    // does not touch it.
    std::vector<std::string>* log = nullptr;
};

// A board host whose sounds belong to an engine of its own that is never started.
class CarrierSoundHost : public testsupport::RecordingBoardHost {
public:
    qz::tools::Sound* createSound() override
    {
        // One engine serves all hosts of this class and is never deleted, so it outlives the
        // sounds it made and no destructor runs for it at exit.
        static qz::tools::SoundEngine* engine = new qz::tools::SoundEngine();
        auto* sound = engine->createSound<CarrierLoggedSound>("");
        // The sound points into this host, so the host has to outlive any sound that may still be
        // played or stopped.
        sound->log = &log;
        ++made;
        return sound;
    }
    std::vector<std::string> log;
    int made = 0;
};

class CarrierBossBoard : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        addTemplate(R"({"type": "CarrierTestPatient", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Defense", "_maxHealth": 10, "_invulnTime": 0}, {"type": "Effects"}]})");
        // Heal spawns this entity on the patient, and the heal test counts how many exist.
        addTemplate(R"({"type": "Effect_Healing", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "CarrierTestHealer", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Heal", "sensorID": "HealSensor", "amount": 3}]})");
        addTemplate(R"({"type": "CarrierTestBoss", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/DarkMage.pfg", "frame": "Idle0"},
            {"type": "Defense", "_maxHealth": 6, "_invulnTime": 0},
            {"type": "BossDefenseDisplay", "showInvulnerability": 1}]})");
        addTemplate(R"({"type": "CarrierTestPerson", "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]},
            {"type": "Defense", "_maxHealth": 2, "_invulnTime": 0}, {"type": "Human"}]})");
        addTemplate(R"({"type": "CarrierTestZombie", "properties": {"categories": ["ZOMBIE"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]}]})");
        // The empty attach list lets any floating solid join the body unless a test adds an
        // exception. Zombies are excluded from the cargo.
        addTemplate(R"({"type": "CarrierTestCarrier", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
            {"type": "Shape", "frame": "Core"},
            {"type": "Brainiac", "shapeID": "Core", "attachExceptions": [],
             "cargoExceptions": {"type": "HasAnyType", "types": ["CarrierTestZombie"]}}]})");
        addTemplate(R"({"type": "CarrierTestLoudCarrier",
            "sfx": {"on_attach": ["carrier_on.ogg"], "on_dettach": ["carrier_off.ogg"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]}, {"type": "Shape", "frame": "Core"},
            {"type": "Brainiac", "shapeID": "Core", "attachExceptions": [],
             "cargoExceptions": {"type": "HasAnyType", "types": ["CarrierTestZombie"]}}]})");
        // Up is positive y, so a gravity of -0.5 pulls the rider down onto whatever it stands on.
        // The floater below has no Gravity, which changes how the carrier treats it.
        addTemplate(R"({"type": "CarrierTestRider", "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]},
            {"type": "Gravity", "gravity": -0.5}]})");
        addTemplate(R"({"type": "CarrierTestWideRider", "components": [{"type": "HitBox", "rect": [0, 0, 10, 2]},
            {"type": "Gravity", "gravity": -0.5}]})");
        addTemplate(R"({"type": "CarrierTestFloater", "components": [{"type": "HitBox", "rect": [0, 0, 1, 2]},
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/DarkProjectile.pfg", "frame": "Fly0"}]})");
        addTemplate(R"({"type": "CarrierTestMage", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Defense", "_maxHealth": 6, "_invulnTime": 0}, {"type": "DarkMage"}]})");
        addTemplate(R"({"type": "DarkProjectile", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    }

    // A carrier at (x, y) whose shape is its 4 x 4 core.
    Component_Brainiac* carrier(float x, float y, const char* type = "CarrierTestCarrier")
    {
        Entity* entity = place(type, x, y);
        // Gives null when placing failed, so no shape is edited on a missing entity.
        if (entity == nullptr) return nullptr;
        auto* shape = componentOf<Component_Shape>(*entity, "Shape");
        shape->dirty = true;
        // Queues the 16 cells in the shape's own coordinates, 0 to 3 each way. The body therefore
        // starts at local column 4 on the right and at -1 on the left.
        for (int32_t cy = 0; cy < 4; ++cy)
            for (int32_t cx = 0; cx < 4; ++cx) shape->cellsToAdd.emplace_back(cx, cy);
        // The queued cells become part of the shape here; the edges are worked out afterwards,
        // because they depend on the finished cells.
        shape->applyEdits();
        shape->computeEdges();
        return componentOf<Component_Brainiac>(*entity, "Brainiac");
    }
    // Moves the carrier's entity by whole cells the way its physics does.
    static void step(Component_Brainiac* brainiac, int dx, int dy)
    {
        Entity* entity = brainiac->getOwner();
        // The carrier acts on both events: PreMove must come while the old position still holds,
        // and PostMove once the new one is set. Calling setPosition() alone would leave the
        // attached particles behind.
        entity->dispatch(EntityEvent(entity_events::PreMove));
        entity->setPosition(entity->getX() + static_cast<float>(dx), entity->getY() + static_cast<float>(dy));
        entity->dispatch(EntityEvent(entity_events::PostMove));
    }
    // Gives an empty text for an empty cell, so it can be compared with a type name without a null
    // check.
    std::string typeAt(int x, int y) const
    {
        const Particle* p = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        return p != nullptr && p->getDescriptor() != nullptr ? p->getDescriptor()->type.text() : std::string();
    }
};

// ---------------------------------------------------------------- heal and boss display

TEST_F(CarrierBossBoard, HealGivesItsAmountUpToTheMaximumOnlyForItsSensor)
{
    Entity* healer = place("CarrierTestHealer", 2, 2);
    Entity* patient = place("CarrierTestPatient", 5, 2);
    auto* defense = componentOf<Component_Defense>(*patient, "Defense");
    struct Case {
        float health;
        const char* sensor;
        float expected;
        bool shown;
    };
    // The healer gives 3 points: 4 becomes 7, 9 stops at the maximum of 10 and 10 stays. An event
    // from another sensor changes nothing and shows no effect.
    for (const Case& c : {Case{4, "HealSensor", 7, true}, Case{9, "HealSensor", 10, true},
                          Case{10, "HealSensor", 10, true}, Case{4, "OtherSensor", 4, false}}) {
        defense->healthCount = c.health;
        // Effects from earlier cases may still be on the board, so the test compares the count
        // before and after instead of expecting a fixed number.
        const std::size_t before = manager->getEntitiesByTypes({StringHash("Effect_Healing")}, true).size();
        EventSensed sensed;
        sensed.id = StringHash(c.sensor);
        sensed.entity = patient;
        healer->dispatch(sensed);
        EXPECT_FLOAT_EQ(defense->healthCount, c.expected) << c.health << " " << c.sensor;
        // Even a patient at full health shows that it was healed.
        const std::size_t after = manager->getEntitiesByTypes({StringHash("Effect_Healing")}, true).size();
        EXPECT_EQ(after == before + 1, c.shown) << c.health << " " << c.sensor;
    }
}

TEST_F(CarrierBossBoard, BossBarReadsHealthInPercentAndNothingFailsWithoutHud)
{
    CarrierRecordingHud hud;
    testsupport::HostScope<BossHudHost> scope(hud);
    Entity* boss = place("CarrierTestBoss", 5, 5);
    ASSERT_NE(boss, nullptr);
    auto* defense = componentOf<Component_Defense>(*boss, "Defense");
    // Half of the maximum of 6 must arrive as 50, which shows that the bar takes percent and not a
    // share between 0 and 1.
    defense->healthCount = 3.0f;
    defense->refreshDisplay();
    // Stops the test here if nothing was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(hud.percents.empty());
    EXPECT_FLOAT_EQ(hud.percents.back(), 50.0f);
    // With the arcade screen hidden, the refresh has to end before it reports; the list is cleared
    // so that any new entry stands out.
    hud.showing = false;
    hud.percents.clear();
    defense->refreshDisplay();
    EXPECT_TRUE(hud.percents.empty());
}

TEST_F(CarrierBossBoard, BossBlinksBetween95And255ThreeTimesASecond)
{
    struct Case {
        float timeLeft;
        int alpha;
    };
    // cos(6πt): 1 at t = 0, -1 at t = 1/6, 0 at t = 1/12.
    for (const Case& c : {Case{0.0f, 255}, Case{1.0f / 6.0f, 95}, Case{1.0f / 12.0f, 175}})
        EXPECT_NEAR(Component_BossDefenseDisplay::blinkAlpha(c.timeLeft), c.alpha, 1) << c.timeLeft;

    Entity* boss = place("CarrierTestBoss", 5, 5);
    ASSERT_NE(boss, nullptr);
    auto* display = dynamic_cast<Component_BossDefenseDisplay*>(boss->getComponent(StringHash("BossDefenseDisplay")));
    auto* render = componentOf<Component_Render>(*boss, "Render");
    ASSERT_NE(display, nullptr);
    display->showInvulnerability(1.0f / 6.0f, 1.0f);
    EXPECT_NEAR(render->color.a, 95, 1);
    // With blinking off, a time of 0 would otherwise give 255. The alpha stays at the earlier 95
    // until endInvulnerability() restores it.
    display->blinkWhileInvulnerable = false;
    display->showInvulnerability(0.0f, 1.0f);
    EXPECT_NEAR(render->color.a, 95, 1);
    display->endInvulnerability();
    EXPECT_EQ(render->color.a, 255);
}

// ---------------------------------------------------------------- human

TEST_F(CarrierBossBoard, PersonTurnsIntoAZombieWhenAZombieOrTheVirusKillsIt)
{
    Entity* zombie = place("CarrierTestZombie", 10, 2);
    Entity* other = place("CarrierTestPatient", 12, 2);
    struct Case {
        Entity* source;
        const char* kind;
        bool turns;
    };
    // Either a zombie as the source or the Virus type is enough. The third case has no source at
    // all, so the type must be judged without reading through a null pointer.
    for (const Case& c : {Case{zombie, "Physical", true}, Case{other, "Virus", true}, Case{nullptr, "Virus", true},
                          Case{other, "Physical", false}}) {
        Entity* person = place("CarrierTestPerson", 3, 2);
        auto* defense = componentOf<Component_Defense>(*person, "Defense");
        DamageInfo hit;
        // Five points against a maximum of 2 kills with one hit, so the death sequence is chosen
        // at once.
        hit.amount = 5.0f;
        hit.type = StringHash(c.kind);
        hit.source = c.source;
        defense->applyDamage(hit, false, false);
        ASSERT_TRUE(defense->isDead());
        ASSERT_NE(defense->getDeathSequence(), nullptr);
        EXPECT_EQ(defense->getDeathSequence()->typeName() == StringHash("Zombie"), c.turns) << c.kind;
    }
}

TEST_F(CarrierBossBoard, CuredPersonResistsTheVirusFor15SecondsAndNotAfterAReload)
{
    Entity* person = place("CarrierTestPerson", 3, 2);
    auto* human = Component_Human::get(person);
    auto* defense = componentOf<Component_Defense>(*person, "Defense");
    ASSERT_NE(human, nullptr);
    // The component stays disabled while there is no immunity to count down; cure() starts the
    // countdown.
    EXPECT_FALSE(human->isEnabled());
    human->cure();
    DamageInfo virus;
    virus.amount = 1.0f;
    virus.type = StringHash("Virus");
    EXPECT_FLOAT_EQ(defense->findResistance(virus), 1.0f);
    // 15 seconds at 60 steps are 900 steps, and 899 must still leave full resistance.
    for (int i = 0; i < 15 * 60 - 1; ++i) human->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(defense->findResistance(virus), 1.0f);
    human->update(1.0f / 60.0f);
    // A sum of 900 float steps can end slightly below 15, so a second step makes sure that the
    // limit is passed.
    human->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(defense->findResistance(virus), 0.0f);
    EXPECT_FALSE(human->isEnabled());

    // The immunity is not saved.
    human->cure();
    // The person is saved while immune, so the checks after loading show that the immunity was
    // dropped and had not simply run out.
    JSONNode* saved = person->serialize();
    Entity* reloaded = manager->createEntity(0, 0, "CarrierTestPerson");
    ASSERT_NE(reloaded, nullptr);
    ASSERT_TRUE(reloaded->deserialize(saved));
    delete saved;
    manager->flushPending();
    // The test sends the board-ready event to the loaded entity itself, after the flush, so that
    // its components finish their start as they do on a board.
    reloaded->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_FALSE(Component_Human::get(reloaded)->isImmune());
    EXPECT_FALSE(Component_Human::get(reloaded)->isEnabled());
}

// ---------------------------------------------------------------- carrier

TEST_F(CarrierBossBoard, FloodAttachesConnectedFloatingSolidsExceptExceptions)
{
    Component_Brainiac* brainiac = carrier(10, 10);
    ASSERT_NE(brainiac, nullptr);
    // The flood starts at the core, which covers columns 10 to 13, and takes three cells in this
    // row plus the diagonal one, so four in all. Cell (17, 11) is stored as (7, 1), and (19, 10),
    // which would be (9, 0), is not reached.
    paint(14, 10, 16, 10, "BrainiacWall"); // touching the right edge
    paint(17, 11, 17, 11, "BrainiacWall"); // diagonal neighbour: 8-connected
    paint(19, 10, 19, 10, "BrainiacWall"); // a gap away
    paint(14, 12, 14, 12, "Sand");         // not floating
    paint(10, 14, 10, 14, "Switch");       // excepted
    // The exceptions are read when the flood runs, so they have to be set before attachAround().
    brainiac->attachExceptions = {StringHash("Switch")};
    brainiac->attachAround();
    EXPECT_EQ(brainiac->attached.size(), 4u);
    EXPECT_EQ(brainiac->attached.count(Component_Brainiac::Cell{7, 1}), 1u);
    EXPECT_EQ(brainiac->attached.count(Component_Brainiac::Cell{9, 0}), 0u);
    // Detaching empties the carrier's list but leaves the particles where they are in the world.
    brainiac->detachAll();
    EXPECT_TRUE(brainiac->attached.empty());
    EXPECT_EQ(typeAt(14, 10), "BrainiacWall");
}

TEST_F(CarrierBossBoard, BodyMovesInFourDirectionsWithoutLosingACell)
{
    Component_Brainiac* brainiac = carrier(10, 10);
    // Nine cells on the right and four on the left make 13. The block is three cells wide, so a
    // move of one cell overlaps its old place, and a careless order of copying would overwrite
    // cells that have not moved yet.
    paint(14, 10, 16, 12, "BrainiacWall");
    paint(6, 10, 9, 10, "BrainiacWall");
    brainiac->attachAround();
    const std::size_t body = brainiac->attached.size();
    ASSERT_EQ(body, 13u);
    struct Move {
        int dx;
        int dy;
    };
    for (const Move& m : {Move{1, 0}, Move{0, 1}, Move{-1, 0}, Move{0, -1}, Move{1, 1}}) {
        step(brainiac, m.dx, m.dy);
        int found = 0;
        // The stored cells do not change when the carrier moves; adding lastGridPosition gives
        // their place in the world after this step.
        for (const auto& cell : brainiac->attached)
            found +=
                typeAt(cell.x + brainiac->lastGridPosition.x, cell.y + brainiac->lastGridPosition.y) == "BrainiacWall"
                    ? 1
                    : 0;
        EXPECT_EQ(found, static_cast<int>(body)) << m.dx << "," << m.dy;
        EXPECT_TRUE(brainiac->isBodyIntact());
    }
    // The five moves add up to (1, 1), so the corner that began at (16, 10) ends here.
    EXPECT_EQ(typeAt(17, 11), "BrainiacWall");
}

TEST_F(CarrierBossBoard, SandInACupRidesAlongButFloatingCargoDoesNot)
{
    Component_Brainiac* brainiac = carrier(10, 10);
    // A U beside the core: floor row 10, walls up to row 12 at x 14 and 16.
    paint(14, 10, 16, 10, "BrainiacWall");
    paint(14, 11, 14, 12, "BrainiacWall");
    paint(16, 11, 16, 12, "BrainiacWall");
    brainiac->attachAround();
    ASSERT_EQ(brainiac->attached.size(), 7u);
    // The sand is put in after attaching. It is picked up for the move and let go afterwards, so
    // it lands at (16, 11), the cargo list is empty and the body still has seven cells.
    paint(15, 11, 15, 11, "Sand");
    step(brainiac, 1, 0);
    EXPECT_EQ(typeAt(16, 11), "Sand");
    EXPECT_TRUE(brainiac->cargo.empty());
    EXPECT_EQ(brainiac->attached.size(), 7u);
}

TEST_F(CarrierBossBoard, BodyIsRebuiltWithoutALostCellAndReleasesWhatIsCutOff)
{
    Component_Brainiac* brainiac = carrier(10, 10);
    paint(14, 10, 17, 10, "BrainiacWall");
    brainiac->attachAround();
    ASSERT_EQ(brainiac->attached.size(), 4u);
    // Cells 14 to 17 form a chain from the core. Without 15, the cells 16 and 17 have no link
    // left, so the next update() keeps just (4, 0).
    grid->removeParticleAt(15, 10);
    brainiac->update(1.0f / 60.0f);
    EXPECT_EQ(brainiac->attached.size(), 1u);
    EXPECT_EQ(brainiac->attached.count(Component_Brainiac::Cell{4, 0}), 1u);
}

TEST_F(CarrierBossBoard, GrownCellsNextToTheBodyJoinIt)
{
    Component_Brainiac* brainiac = carrier(10, 10);
    paint(14, 10, 14, 10, "BrainiacWall");
    brainiac->attachAround();
    paint(15, 10, 15, 10, "BrainiacWall");
    paint(15, 15, 15, 15, "Sand");
    // The first argument is the particle that grew. It belongs to the body, so the wall beside it
    // joins, while the sand at (15, 15) does not.
    brainiac->attachGrownCells(grid->getParticle(14, 10), {CellCoord{15, 10}, CellCoord{15, 15}});
    EXPECT_EQ(brainiac->attached.size(), 2u);
    // This particle is not part of the body, so what grows from it is ignored and the count stays
    // at two.
    brainiac->attachGrownCells(grid->getParticle(15, 15), {CellCoord{16, 10}});
    EXPECT_EQ(brainiac->attached.size(), 2u);
}

TEST_F(CarrierBossBoard, RidersWithinTwoAndAHalfCellsOfATopEdgeRideAlong)
{
    Component_Brainiac* brainiac = carrier(10, 10);
    // A floating ledge to the right of the core's bottom row: its top edge is row 10.
    paint(14, 10, 22, 10, "BrainiacWall");
    brainiac->attachAround();
    ASSERT_EQ(brainiac->attached.size(), 9u);
    struct Case {
        const char* type;
        float x;
        float y;
        float expectedX;
        float expectedY;
    };
    const Case cases[] = {
        // Standing on the ledge with downward gravity: carried one cell right.
        {"CarrierTestRider", 17.0f, 11.0f, 18.0f, 11.0f},
        // Overhanging the ledge's end with its centre 3.5 cells past the last cell: left behind.
        {"CarrierTestWideRider", 21.0f, 11.0f, 21.0f, 11.0f},
        // Sunk half a cell into the ledge without gravity: lifted onto it, not moved along.
        {"CarrierTestFloater", 19.0f, 10.5f, 19.0f, 11.0f},
    };
    std::vector<Entity*> riders;
    // The three riders stand on the carrier at the same time, so a single step has to sort them
    // into carried, left behind and lifted.
    for (const Case& c : cases) riders.push_back(place(c.type, c.x, c.y));
    step(brainiac, 1, 0);
    for (std::size_t i = 0; i < riders.size(); ++i) {
        ASSERT_NE(riders[i], nullptr);
        EXPECT_FLOAT_EQ(riders[i]->getX(), cases[i].expectedX) << cases[i].type;
        EXPECT_FLOAT_EQ(riders[i]->getY(), cases[i].expectedY) << cases[i].type;
    }
    EXPECT_EQ(typeAt(23, 10), "BrainiacWall") << "the ledge moved too";
}

// ---------------------------------------------------------------- controls

TEST_F(CarrierBossBoard, ElevenModulesGiveTenButtonsWithTheirKeysAndColours)
{
    CarrierRecordingControls controls;
    testsupport::HostScope<CarrierControlsHost> scope(controls);
    Component_Brainiac* brainiac = carrier(10, 10);
    // Eleven modules meet ten module keys. With the attach button in front this gives eleven
    // buttons, and the last module gets none.
    paint(14, 10, 24, 10, "Pulser");
    brainiac->attachAround();
    brainiac->refreshButtons();
    ASSERT_EQ(controls.buttons.size(), 11u);
    EXPECT_EQ(controls.buttons[0].label, "M");
    EXPECT_EQ(controls.buttons[0].icon, "IconArcadeDetach");
    EXPECT_EQ(controls.buttons[0].lightingKey, 1033);
    std::string labels;
    for (std::size_t i = 1; i < controls.buttons.size(); ++i) labels += controls.buttons[i].label;
    // The letters follow the order in which modules receive their keys, so a change of that order
    // shows up here.
    EXPECT_EQ(labels, "KONJIBHUVG");
    EXPECT_EQ(controls.buttons[1].icon, "IconArcadePulsar");
    const Particle* first = grid->getParticle(14, 10);
    // The particle takes the colour of its button, which lets the player match a module with its
    // key.
    EXPECT_EQ(first->color, (ParticleColor{0, 228, 54, 255}));
    EXPECT_GE(controls.lightingBase, 1);
}

TEST_F(CarrierBossBoard, AttachButtonTwiceAttachesThenReleasesAndSwitchTogglesOnKeyDown)
{
    CarrierRecordingControls controls;
    testsupport::HostScope<CarrierControlsHost> scope(controls);
    Component_Brainiac* brainiac = carrier(10, 10);
    paint(14, 10, 14, 10, "Switch");
    brainiac->refreshButtons();
    ASSERT_EQ(controls.buttons.size(), 1u);
    EXPECT_EQ(controls.buttons[0].icon, "IconArcadeAttach");
    // The attach button ignores 0 and acts on 2, while the button of a switch, further down,
    // already acts on 0.
    controls.buttons[0].callback(0);
    EXPECT_TRUE(brainiac->attached.empty());
    controls.buttons[0].callback(2);
    EXPECT_EQ(brainiac->attached.size(), 1u);
    // Attaching rebuilds the row: the attach button stays first with its other icon, and the new
    // module follows it.
    ASSERT_EQ(controls.buttons.size(), 2u);
    EXPECT_EQ(controls.buttons[0].icon, "IconArcadeDetach");
    // The icon is copied because the press changes it in the same button.
    const std::string before = controls.buttons[1].icon;
    controls.buttons[1].callback(0);
    EXPECT_NE(controls.buttons[1].icon, before);
    EXPECT_EQ(grid->getParticle(14, 10)->color, (ParticleColor{0, 228, 54, 255}));
    controls.buttons[0].callback(2);
    EXPECT_TRUE(brainiac->attached.empty());
    EXPECT_EQ(controls.buttons[0].icon, "IconArcadeAttach");
}

TEST_F(CarrierBossBoard, AttachButtonStopsBothSoundsThenPlaysTheOneOfItsAction)
{
    CarrierSoundHost sounds;
    // The host is set before the carrier is placed, because the carrier asks it for its sounds
    // when the board is ready.
    board->setHost(&sounds);
    CarrierRecordingControls controls;
    testsupport::HostScope<CarrierControlsHost> scope(controls);
    Component_Brainiac* brainiac = carrier(10, 10, "CarrierTestLoudCarrier");
    paint(14, 10, 14, 10, "Switch");
    // Two sounds made when the board was ready, loaded with the entity's two sounds.
    EXPECT_EQ(sounds.made, 2);
    ASSERT_NE(brainiac->attachSound, nullptr);
    ASSERT_NE(brainiac->detachSound, nullptr);
    brainiac->refreshButtons();
    controls.buttons[0].callback(2);
    controls.buttons[0].callback(2);
    // Both sounds are stopped before one is played, so a quick second press never leaves the two
    // running together. The first press attaches and the second releases.
    const std::vector<std::string> expected = {"stop carrier_on.ogg", "stop carrier_off.ogg", "play carrier_on.ogg",
                                               "stop carrier_on.ogg", "stop carrier_off.ogg", "play carrier_off.ogg"};
    EXPECT_EQ(sounds.log, expected);
    // The presses reuse the two loaded sounds and do not ask the host for new ones.
    EXPECT_EQ(sounds.made, 2);
    // The sounds go back to their engine while the host that logs them is still here.
    board.reset();
}

// ---------------------------------------------------------------- dark mage

TEST(CarrierBossRings, RingCountsAndListsByHealth)
{
    Component_DarkMage::SpawnRecord ring;
    ring.count = 10;
    EXPECT_EQ(Component_DarkMage::ringAngles(ring).size(), 10u);
    // Ten shots are 36 degrees apart. Starting at 90, the angles run 90, 126 and so on up to 342,
    // which makes eight before the full circle is reached.
    ring.startAngle = 90.0f * 0.01745329f;
    EXPECT_EQ(Component_DarkMage::ringAngles(ring).size(), 8u);
    // A count of zero or less must end early with an empty ring, since 360 degrees divided by zero
    // would give no usable step.
    ring.count = 0;
    EXPECT_TRUE(Component_DarkMage::ringAngles(ring).empty());
    ring.count = -3;
    EXPECT_TRUE(Component_DarkMage::ringAngles(ring).empty());

    // Incomplete tails are ignored; the angle round-trips in degrees.
    const auto list = Component_DarkMage::listFromNumbers({4, 2, 45, 1, 3, 0.5f, 7, 7});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(Component_DarkMage::numbersFromList(list)[2], 45.0f, 1e-3f);

    // The choice of a list needs nothing but the lists and a health value, so the component is
    // used without an entity. The counts 1, 2 and 3 mark which list was returned.
    Component_DarkMage mage;
    mage.instantSpawnsEasy = Component_DarkMage::listFromNumbers({1, 1, 0, 1, 1, 0});
    mage.instantSpawnsMid = Component_DarkMage::listFromNumbers({2, 1, 0, 1, 1, 0});
    mage.instantSpawnsHard = Component_DarkMage::listFromNumbers({3, 1, 0, 1, 1, 0});
    struct Case {
        float health;
        int count;
    };
    // The pairs close in on the limits: the change to the middle list lies between 5 and 4.1, and
    // the change to the hard list between 2.2 and 2.1.
    for (const Case& c : {Case{5.0f, 1}, Case{4.1f, 2}, Case{2.2f, 2}, Case{2.1f, 3}, Case{0.5f, 3}})
        EXPECT_EQ(mage.listForHealth(c.health).front().count, c.count) << c.health;
}

TEST_F(CarrierBossBoard, FansTurnTheOtherWayEachTimeAndLeaveTheThreadGeneratorAlone)
{
    Entity* boss = place("CarrierTestMage", 10, 10);
    auto* mage = componentOf<Component_DarkMage>(*boss, "DarkMage");
    ASSERT_NE(mage, nullptr);
    auto* fan =
        dynamic_cast<Component_DarkMage::SequenceSpawn*>(mage->getState(Component_DarkMage::SequenceSpawn::stateId()));
    ASSERT_NE(fan, nullptr);
    qz::tools::srand(777);
    std::vector<int> expected;
    {
        qz::tools::srand(777);
        // Records the first four numbers of this seed and then seeds again. If an attack drew even
        // one number from this generator, the four read afterwards would be shifted.
        for (int i = 0; i < 4; ++i) expected.push_back(qz::tools::rand());
        qz::tools::srand(777);
    }
    std::vector<float> directions;
    for (int attack = 0; attack < 2; ++attack) {
        mage->sequence();
        directions.push_back(fan->direction);
        // The limit of 120 steps, two seconds, lets the test fail instead of hanging if the state
        // never ends.
        for (int i = 0; i < 120 && fan->isCurrent(); ++i) mage->update(1.0f / 60.0f);
        EXPECT_EQ(fan->fired, 5);
    }
    ASSERT_EQ(directions.size(), 2u);
    // The same state object serves both attacks, so it keeps the last direction and turns it round
    // for the next one.
    EXPECT_EQ(directions[0], -directions[1]);
    std::vector<int> after;
    for (int i = 0; i < 4; ++i) after.push_back(qz::tools::rand());
    EXPECT_EQ(after, expected);
    // Another seed must give other numbers; otherwise the comparison above would pass whatever the
    // attacks did.
    qz::tools::srand(0);
    std::vector<int> reseeded;
    for (int i = 0; i < 4; ++i) reseeded.push_back(qz::tools::rand());
    EXPECT_NE(expected, reseeded);
}

TEST_F(CarrierBossBoard, BossSavedDuringTransformShowsNoBarUntilItEndsAndDefeatPostsOnce)
{
    CarrierRecordingHud hud;
    testsupport::HostScope<BossHudHost> scope(hud);
    Entity* boss = place("CarrierTestMage", 10, 10);
    auto* mage = componentOf<Component_DarkMage>(*boss, "DarkMage");
    EXPECT_EQ(mage->getCurrentState()->id(), Component_StateMachine::CheckCloseState::stateId());
    // Starts the transformation. Its end is remembered as a callback name, and the boss gets an
    // invulnerability so long that it cannot run out before then.
    mage->onPlayerClose();
    EXPECT_EQ(mage->getAnimationEnded(), Component_DarkMage::callbackId("endTransf"));
    EXPECT_GT(componentOf<Component_Defense>(*boss, "Defense")->invulnCount, 1.0e6f);

    JSONNode* saved = boss->serialize();
    Entity* reloaded = manager->createEntity(0, 0, "CarrierTestMage");
    ASSERT_TRUE(reloaded->deserialize(saved));
    delete saved;
    manager->flushPending();
    // Being ready on a board must not show the bar while the loaded boss is still transforming.
    reloaded->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_TRUE(hud.shownFor.empty());
    EXPECT_TRUE(hud.songs.empty());
    // The loaded boss never met the player, so this event can finish the transformation only
    // because the pending callback was saved with it.
    reloaded->dispatch(EntityEvent(entity_events::AnimationEnded));
    EXPECT_EQ(hud.shownFor.size(), 1u);
    ASSERT_EQ(hud.songs.size(), 1u);
    EXPECT_EQ(hud.songs[0], Component_DarkMage::BOSS_MUSIC);

    // Killed: the bar goes, the music before it comes back, and the defeat is posted once, when
    // the death sequence removes the boss.
    testsupport::GameEventLog events;
    DamageInfo blow;
    blow.amount = 100.0f;
    // die() is called directly, so the defeat does not depend on damage getting past any
    // protection. It hides the bar at once, but the defeat is not posted yet.
    componentOf<Component_Defense>(*reloaded, "Defense")->die(blow);
    EXPECT_EQ(hud.hidden, 1);
    EXPECT_EQ(events.count("bossDefeated"), 0);
    reloaded->dispatch(EventRemoved(reloaded, removal_causes::died));
    // A second removal event with another cause must not post the defeat again.
    reloaded->dispatch(EventRemoved(reloaded, removal_causes::erased));
    EXPECT_EQ(events.count("bossDefeated"), 1);
}

} // namespace
