#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "elements/ElectricDoorBehaviours.h"
#include "entities/Component.h"
#include "entities/EntityPredicates.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/StringHash.h"
#include "foundation/Vector2.h"

class Component_Shape;
class ParticleGrid;
struct CarrierButton;
namespace qz::tools {
class Sound;
}

// A player-controlled carrier ("Brainiac") that grows a body out of the world's cells. Its
// 4 × 4 core is its sprite; on command it floods through the solid cells of floating elements
// touching its shape and attaches them: they join the shape, move with the entity cell by
// cell, carry loose sand in its cups and the creatures standing on it. Attached "Pulser" and
// "Switch" cells become modules the player works from buttons and keys. Fluids touching the
// core hurt it, "Void" kills it, and its "Activate" sensor activates what it senses.
//
// Sources: Component_Brainiac.cpp (body), Component_BrainiacControls.cpp (buttons).
class Component_Brainiac : public Component, public qz::tools::GlobalListener, public BlocksRestoredListener {
public:
    using Cell = qz::tools::Vector2<int32_t>;
    // y descending, then x ascending.
    struct BodyOrder {
        bool operator()(const Cell& a, const Cell& b) const { return a.y != b.y ? a.y > b.y : a.x < b.x; }
    };
    using Body = std::set<Cell, BodyOrder>;

    // The cells around the core and the core itself, relative to the cell position.
    static const std::array<Cell, 20> CORE_RING;
    static constexpr int32_t CORE_SIDE = 4;

    // One row of the button table: label, key code, lighting key (row × 256 + column), colour.
    struct ButtonRow {
        const char* label;
        int32_t keyCode;
        int32_t lightingKey;
        uint8_t red;
        uint8_t green;
        uint8_t blue;
    };
    // Index 0 is the attach button, 1 .. 10 the module buttons.
    static const std::array<ButtonRow, 11> BUTTON_TABLE;

    Component_Brainiac();
    ~Component_Brainiac() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // ---- body
    // Floods from the cells next to every edge of the shape.
    void attachAround();
    void floodAttach(int32_t x, int32_t y);
    void detachAll();
    void sortBody();
    void collectModules();
    void restoreModules();
    bool isBodyIntact() const;
    // Cells a grown source (a restored block door) added next to an attached source cell
    // (BlocksRestoredListener).
    void attachGrownCells(Particle* source, const std::vector<CellCoord>& cells) override;
    void grabCargo();
    void releaseCargo();
    void moveBody(int32_t dx, int32_t dy);
    void carryRiders(int32_t dx, int32_t dy);

    // ---- controls (Component_BrainiacControls.cpp)
    void refreshButtons();
    void onAttachButton(int32_t touchType);
    void onPulserButton(Particle* particle, int32_t touchType);
    void onSwitchButton(const std::string& name, Particle* particle, int32_t touchType);
    static void paintCell(Particle* particle, uint8_t red, uint8_t green, uint8_t blue);

    // ---- settings and state
    StringHash shapeID{""};
    Body attached;
    Body previousBody;
    std::vector<Cell> bodyBottomLeft;
    std::vector<Cell> bodyTopLeft;
    std::vector<Cell> bodyBottomRight;
    std::vector<Cell> bodyTopRight;
    std::vector<Cell> modules;
    std::vector<Cell> cargo;
    std::set<StringHash> attachExceptions;
    std::set<StringHash> destroyOnMove;
    std::unique_ptr<EntityPredicate> cargoExceptions;
    Cell lastGridPosition{-1, -1};
    // Under control, the buttons wait for the arcade screen to be on top (a help popup may
    // cover it when control starts); not saved.
    bool buttonsWanted = false;
    bool buttonsShown = false;
    // The attach and release sounds, loaded from the entity's "on_attach" and "on_dettach"
    // sounds once the carrier is on a board that plays sound; null before and without one.
    qz::tools::Sound* attachSound = nullptr;
    qz::tools::Sound* detachSound = nullptr;

private:
    ParticleGrid* grid() const;
    Component_Shape* shape() const;
    Particle* particleAt(const Cell& relative, const Cell& origin) const;
    Cell cellPosition() const;
    // The acceptance test of a cell for the flood, at a relative cell from the cell position.
    bool acceptsCell(const Cell& relative, const Cell& origin) const;
    void coreDamage(const EventCollision& collision);
    void makeSounds();
    void destroySounds();
    void stopSounds();
    CarrierButton makeModuleButton(Particle* particle) const;
    bool holdsModule(const Particle* particle) const;
};
