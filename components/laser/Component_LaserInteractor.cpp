/*
 * Keeps the beams that leave an entity in step with the beams that hit it. An arriving beam enters
 * through startInteraction, and interact, overridden by each kind, can answer with sendOn, which
 * makes an outgoing beam and records the pair. A leaving beam is just noted in endInteraction; its
 * outgoing beams go later, in processEndedRays, which runs after each update and before each new
 * arrival. Incoming beams are only pointed to, while outgoing ones are owned through the rays
 * list.
 */
#include "components/laser/Component_LaserInteractor.h"

#include <algorithm>

#include "entities/Entity.h"

namespace {

const StringHash kLaserInteractorName("LaserInteractor");

} // namespace

Component_LaserInteractor::~Component_LaserInteractor()
{
    // Done first, since deleting an own beam that ends on this same entity takes it out of
    // incoming, and the loop below must not meet it.
    clearRays();
    for (LaserRay* ray : std::vector<LaserRay*>(incoming.begin(), incoming.end())) {
        // A beam that outlives this component must not keep a pointer to it.
        if (ray->interactor == this) {
            ray->interactor = nullptr;
            ray->hitEntity = nullptr;
        }
    }
    incoming.clear();
    links.clear();
    ended.clear();
}

StringHash Component_LaserInteractor::typeName() const
{
    return kLaserInteractorName;
}

void Component_LaserInteractor::clearRays()
{
    // The pairs point at the beams about to be deleted, so they go first.
    links.clear();
    Component_LaserBase::clearRays();
}

void Component_LaserInteractor::onAttach()
{
    Component_LaserBase::onAttach();
    endedPending = false;
}

void Component_LaserInteractor::update(float dt)
{
    Component_LaserBase::update(dt);
    processEndedRays();
}

void Component_LaserInteractor::forgetIncoming()
{
    for (LaserRay* ray : incoming) {
        if (ray->interactor == this) ray->interactor = nullptr;
        ray->hitEntity = nullptr;
    }
    incoming.clear();
    links.clear();
    ended.clear();
    endedPending = false;
}

void Component_LaserInteractor::onDetach()
{
    forgetIncoming();
    Component_LaserBase::onDetach();
}

void Component_LaserInteractor::startInteraction(LaserRay* ray)
{
    // Old pairs must be gone before this beam gets new ones: pairs are matched by address, and a
    // new beam may reuse the address of a deleted one.
    processEndedRays();
    incoming.insert(ray);
    ended.erase(ray);
    interact(*ray);
}

void Component_LaserInteractor::endInteraction(LaserRay* ray)
{
    incoming.erase(ray);
    onInteractionEnded(*ray);
    // Root id and depth are copied while the beam still exists; by the time of processing the
    // pointer may serve just as a key.
    ended[ray] = {ray->rootId, ray->depth};
    endedPending = true;
}

void Component_LaserInteractor::processEndedRays()
{
    // Removing an outgoing beam may end another interaction here (a beam fed back into its own
    // entity): whatever ends meanwhile is processed in the same call.
    while (endedPending) {
        endedPending = false;
        std::map<LaserRay*, std::pair<int32_t, int32_t>> batch;
        // The swap leaves ended empty, so beams that end during the loop go into the next batch
        // and don't disturb this iteration.
        batch.swap(ended);
        for (const auto& [ray, rootAndDepth] : batch) removeOutgoingFor(ray, rootAndDepth.first, rootAndDepth.second);
    }
}

void Component_LaserInteractor::removeOutgoingFor(LaserRay* ray)
{
    removeOutgoingFor(ray, ray->rootId, ray->depth);
}

void Component_LaserInteractor::removeOutgoingFor(LaserRay* ray, int32_t rootId, int32_t depth)
{
    std::vector<LaserRay*> unfed;
    for (const Link& link : links) {
        if (link.in != ray) continue;
        const bool stillFed = std::any_of(links.begin(), links.end(), [&](const Link& other) {
            // The depth test stops a loop from feeding itself. A beam of depth 5 sends one on at
            // depth 4; if that returns here, its pair has depth 4, below 5, and can't keep the
            // outgoing beam alive once the first beam leaves.
            return other.out == link.out && other.in != ray && other.inRootId == rootId && other.inDepth >= depth;
        });
        if (!stillFed) unfed.push_back(link.out);
    }
    links.erase(std::remove_if(links.begin(), links.end(), [ray](const Link& link) { return link.in == ray; }),
                links.end());
    // Deleted only after the search, because each removal changes links.
    for (LaserRay* out : unfed) removeOutgoingRay(out);
}

void Component_LaserInteractor::removeOutgoingRay(LaserRay* ray)
{
    // A deleted beam is never reached through a pair again: every pair naming it goes.
    links.erase(std::remove_if(links.begin(), links.end(), [ray](const Link& link) { return link.out == ray; }),
                links.end());
    deleteRay(ray);
}

// All old beams go before any new one is made. If two incoming beams of equal root and depth share
// an outgoing beam, the first pass over them spares it for the second, which then removes it.
void Component_LaserInteractor::refresh()
{
    const std::vector<LaserRay*> feeding(incoming.begin(), incoming.end());
    for (LaserRay* ray : feeding) removeOutgoingFor(ray);
    for (LaserRay* ray : feeding) {
        // Removing beams may have ended this interaction meanwhile, so membership is tested by
        // address before the beam is used.
        if (incoming.count(ray) != 0) interact(*ray);
    }
}

LaserRay* Component_LaserInteractor::findOutgoing(float x, float y, int32_t direction) const
{
    for (const Link& link : links) {
        // The floats are compared exactly, so the caller must compute the point the same way as
        // when the beam was sent on.
        if (link.out->start[0] == x && link.out->start[1] == y && link.out->dirIndex == direction) return link.out;
    }
    return nullptr;
}

LaserRay* Component_LaserInteractor::sendOn(LaserRay& ray, float x, float y, int32_t direction)
{
    LaserRay* out = addRay(x, y, direction, ray.depth - 1, &ray);
    out->setOn(true);
    links.push_back(Link{&ray, out, ray.rootId, ray.depth});
    return out;
}
