#pragma once

#include <map>
#include <set>
#include <vector>

#include "components/laser/Component_LaserBase.h"

// A beam-affecting component ("LaserInteractor", and the base of the elbow, mirror, wall and
// lens): a beam that ends on its entity is handed to it, it decides where exactly the beam
// ends and which beams leave the entity. Its outgoing beams are its own rays; each pair of
// `links` records which incoming beam feeds which of them. Every kind answers the type name
// "LaserInteractor", so that the beam finds it on any entity.
class Component_LaserInteractor : public Component_LaserBase {
public:
    // An incoming beam feeding an outgoing one. The incoming beam's root id and depth are
    // kept with the pair: the incoming beam may be deleted before its pairs are dropped, and
    // is then only compared, never read.
    struct Link {
        LaserRay* in;
        LaserRay* out;
        int32_t inRootId;
        int32_t inDepth;
    };

    ~Component_LaserInteractor() override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    StringHash typeName() const override;
    // The pairs go with the beams.
    void clearRays() override;

    // The beam arrives: ended beams are processed, the beam joins `incoming` and is interacted with.
    void startInteraction(LaserRay* ray);
    // The beam leaves: out of `incoming`; its outgoing beams are removed at the next processing.
    void endInteraction(LaserRay* ray);
    void processEndedRays();
    // Drops every pair fed by the ray; an outgoing beam goes unless another beam of the same
    // root and no smaller depth still feeds it.
    void removeOutgoingFor(LaserRay* ray);
    // Deletes one of the component's own beams and every pair that names it.
    void removeOutgoingRay(LaserRay* ray);
    // Rebuilds the outgoing beams of every incoming beam (after a rotation).
    void refresh();

    virtual void interact(LaserRay& /*ray*/) {}
    virtual void onInteractionEnded(LaserRay& /*ray*/) {}
    virtual bool acceptsRay(const LaserRay& /*ray*/) const { return true; }
    virtual void onRayHit(LaserRay& /*ray*/) {}

    const std::set<LaserRay*>& getIncoming() const { return incoming; }
    const std::vector<Link>& getLinks() const { return links; }
    bool isIncoming(const LaserRay* ray) const { return incoming.count(const_cast<LaserRay*>(ray)) != 0; }
    // A pair's outgoing beam that starts at the point with the direction, or null.
    LaserRay* findOutgoing(float x, float y, int32_t direction) const;
    // A new outgoing beam fed by the ray: at (x, y), depth one less, switched on, and its pair.
    LaserRay* sendOn(LaserRay& ray, float x, float y, int32_t direction);

protected:
    void forgetIncoming();

    std::set<LaserRay*> incoming;
    bool endedPending = false;
    // The beams that left, with their root id and depth as they were.
    std::map<LaserRay*, std::pair<int32_t, int32_t>> ended;
    std::vector<Link> links;

private:
    void removeOutgoingFor(LaserRay* ray, int32_t rootId, int32_t depth);
};
