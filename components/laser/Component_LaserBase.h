#pragma once

#include <memory>
#include <vector>

#include "components/laser/LaserRay.h"
#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

class ParticleGrid;

// The owner of laser beams ("LaserBase"): every emitter and every beam interactor is one. Each
// update traces every beam that is on through the cells and the entities along it, copies
// its ends into its drawable and tells the sensor cell it ended on. The drawables are
// registered with the renderer when the board is ready or the renderer is made.
class Component_LaserBase : public Component, public qz::tools::GlobalListener {
public:
    // Posted by the gameplay scene once it has made its render layer.
    static constexpr const char* RENDER_CREATED = "render_created";

    ~Component_LaserBase() override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    bool isSaved() const override { return false; }

    // A new ray, off, appended to the list: with a parent it descends from it (root id and
    // charge), else it takes a new root id and is uncharged.
    LaserRay* addRay(float x, float y, int32_t direction, int32_t depth, const LaserRay* parent);
    // Every ray unregistered, its interaction ended, deleted.
    virtual void clearRays();
    // Walks the ray through cells and entities and sets where it ends.
    void trace(LaserRay& ray);
    // Switches the sensor cell the ray ended on.
    void notifySensor(const LaserRay& ray);
    // Registers the drawables of the rays that are on, unregisters those of the rays that are off.
    void syncDrawables();
    // Ghosts, ethereal and vegetal entities, air bubbles, open doors, entities off the board
    // and the component's own entity neither stop nor receive a beam.
    bool isIgnoredByBeam(const Entity* entity) const;

    const std::vector<std::unique_ptr<LaserRay>>& getRays() const { return rays; }

protected:
    // Takes the ray out of the list and deletes it; false when it is not one of ours.
    bool deleteRay(LaserRay* ray);

    std::vector<std::unique_ptr<LaserRay>> rays;

private:
    ParticleGrid* grid() const;
    void listenForRenderer(bool listen);

    bool waitingForRenderer = false;
};
