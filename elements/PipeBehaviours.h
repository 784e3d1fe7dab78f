#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "elements/ParticleBehaviour.h"

// Pipes carry any element through walls as a shift register: each cell holds one unit
// ("Air" when empty). A powered pump takes a liquid particle from beside it and pushes the
// contents of one path through the network a cell toward an empty outlet, which places the
// unit it received as a particle in the cell beyond it.

// The pipe cells' content codes ("Air" 127 down to any other element 122).
uint8_t pipeFluidCode(const StringHash& fluid);

// A pipe or valve: a cell holding one unit that it can pass on.
class PipeCarrierBehaviour : public ParticleBehaviour {
public:
    using Visited = std::unordered_set<const Particle*>;

    void setup() override;
    // "fluid": the unit's element name; anything but a name holds a unit of no element,
    // which an outlet never places.
    const FieldTable* fieldTable() const override;

    // Makes room for one unit named `incoming` by moving this cell's content one step along
    // the network toward an empty outlet; on success this cell holds `incoming`. `visited`
    // is shared by every push of one pump step. The network is searched depth first in a
    // random order, with an explicit stack, so a pipe of any length is safe.
    bool push(Visited& visited, const StringHash& incoming);

    StringHash fluid;

protected:
    PipeCarrierBehaviour();
    virtual bool passes() const { return true; }
    // Neighbour particles that may take content from this cell, before the random order.
    virtual void collectOutlets(std::vector<Particle*>& out) const = 0;
    virtual void collectLinks(std::vector<Particle*>& out) const = 0;
};

class PipeBehaviour : public PipeCarrierBehaviour {
public:
    bool update() override;

    // The shape code from the four neighbours that are pipe parts.
    uint8_t shapeCode() const;

protected:
    void collectOutlets(std::vector<Particle*>& out) const override;
    void collectLinks(std::vector<Particle*>& out) const override;
};

class PipeValveBehaviour : public PipeCarrierBehaviour {
public:
    void setup() override;
    const FieldTable* fieldTable() const override;
    bool update() override;
    void onRemoved() override;

    uint8_t shapeCode() const;

    bool open = true;
    bool horizontal = true;
    // The sounds picked from the element's lists when it is first set up (empty: none).
    std::string openSound;
    std::string closeSound;

protected:
    bool passes() const override { return open; }
    void collectOutlets(std::vector<Particle*>& out) const override;
    void collectLinks(std::vector<Particle*>& out) const override;

private:
    void collectOnAxis(std::vector<Particle*>& out, bool links) const;
};

class PipeOutBehaviour : public ParticleBehaviour {
public:
    PipeOutBehaviour();
    void setup() override;
    bool update() override;

    uint8_t shapeCode() const;

    StringHash fluid;
    int32_t flowDx = 0;
    int32_t flowDy = 0;
};

class PipeInBehaviour : public ParticleBehaviour {
public:
    void setup() override;
    bool update() override;
    void onRemoved() override;

    std::string suckSound;
    float openTimer = -1.0f;
    float openTime = 0.0f;

private:
    void markOpen();
};

void registerPipeBehaviours();
