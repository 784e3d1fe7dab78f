#pragma once

#include "elements/ParticleBehaviour.h"

// The multiplying element: it learns the element of the first suitable particle that touches
// it (or is told one by the variant of its name, "Multi/Water") and from then on fills every
// free cell around itself with copies of it. The learned element is kept as a template
// particle off the grid, with its own behaviour state, owned by the multiplier.
class MultiBehaviour : public ParticleBehaviour {
public:
    ~MultiBehaviour() override;

    // Learns the element named by the variant (itself possibly "Base/variant").
    void configure(const StringHash& variant) override;
    void setup() override;
    bool update() override;
    void onRemoved() override;
    // {"cloning": 0 or 1} and, while cloning, "originalType" and "original" (the template's
    // own text form as a string).
    const FieldTable* fieldTable() const override;
    // Reads "original" as an object or as text. A template of no known element, or one nested
    // deeper than kMaxNesting multipliers, is refused with a log line: the multiplier learns
    // afresh.
    bool deserialize(const qz::tools::JSONNode* node) override;

    // Whether it copies that element.
    bool isCloningType(const StringHash& type) const;
    bool isCloning() const { return cloning; }
    const Particle* getTemplate() const { return original; }

    // Multipliers inside saved templates inside saved templates...: deeper ones are refused.
    static constexpr int kMaxNesting = 8;

protected:
    // Drops the template (back to the pool of its grid).
    void forgetTemplate();
    // Learns the particle: an off-grid copy of it with its state becomes the template.
    void learn(Particle* particle);
    // The elements this multiplier never learns.
    virtual const ElementTypes& exclusions() const;

    Particle* original = nullptr;
    bool cloning = false;
};

void registerMultiBehaviours();
