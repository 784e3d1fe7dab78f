#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Registry.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

class Particle;

// A small test on the content of one grid cell: its particle, or nothing. Components use
// them to decide which cells block an entity or what a sensor reacts to; they are written
// as JSON objects with a "type" and combine through "Any" and "All".
//
// Every test except the combining ones answers nullPassesTest for an empty cell (or a
// particle without an element), before negation is considered.
class ParticlePredicate : public Serializable {
public:
    ParticlePredicate() = default;
    ~ParticlePredicate() override = default;

    // Writes "type", "nullPassesTest" and "negated", then the test's own keys.
    qz::tools::JSONNode* serialize() override;
    // Reads both flags (false when absent), then the own keys. Always true.
    bool deserialize(const qz::tools::JSONNode* node) override;

    virtual bool test(const Particle* particle) const = 0;
    // The same test for something entering the cell in direction (dx, dy).
    virtual bool testFrom(const Particle* particle, int32_t dx, int32_t dy) const;
    // A new predicate of the same kind and settings, owned by the caller.
    virtual ParticlePredicate* clone() const = 0;
    virtual StringHash typeName() const = 0;

    // A new predicate (owned by the caller) from its JSON object; null when the node is no
    // object or its "type" is not one of the creatable names.
    static ParticlePredicate* create(const qz::tools::JSONNode* node);

    bool nullPassesTest = false;
    bool negated = false;

protected:
    virtual void writeOwn(qz::tools::JSONNode& node) const;
    virtual void readOwn(const qz::tools::JSONNode& node);
    static bool isEmpty(const Particle* particle);
    // The settings every predicate shares, for clones.
    template <class T>
    T* cloneFlags(T* copy) const
    {
        copy->nullPassesTest = nullPassesTest;
        copy->negated = negated;
        return copy;
    }
};

// The particle's element is the named one.
class HasType : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

    StringHash particleType;

protected:
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// The particle's element is one of the list. The negated flag is kept but not consulted.
class HasAnyType : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

    std::vector<StringHash> types;

protected:
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// The particle's element has the property (a bit of the element property table).
class HasProp : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

    // -1 for a name the property table does not know: such a test never finds the property.
    int32_t prop = -1;

protected:
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// The particle's element has at least one of the properties.
class HasAnyProp : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

    std::vector<uint8_t> props;

protected:
    void writeOwn(qz::tools::JSONNode& node) const override;
    // Appends to the list; names the table does not know are skipped with a log line.
    void readOwn(const qz::tools::JSONNode& node) override;
};

// Owns a list of child tests; negation applies to each child's answer.
class ParticleMultiPredicate : public ParticlePredicate {
public:
    ParticleMultiPredicate() = default;
    ParticleMultiPredicate(const ParticleMultiPredicate&) = delete;
    ParticleMultiPredicate& operator=(const ParticleMultiPredicate&) = delete;

    bool test(const Particle* particle) const override;
    bool testFrom(const Particle* particle, int32_t dx, int32_t dy) const override;

    std::vector<std::unique_ptr<ParticlePredicate>> predicates;

protected:
    // Combines the children's answers, each compared with "not negated".
    virtual bool combine(const std::function<bool(const ParticlePredicate&)>& run) const = 0;
    void cloneChildrenInto(ParticleMultiPredicate& copy) const;
    void writeOwn(qz::tools::JSONNode& node) const override;
    // Appends a predicate for every entry of "predicates" that makes one.
    void readOwn(const qz::tools::JSONNode& node) override;
};

// Some child passes; an empty list fails.
class AnyParticlePredicate : public ParticleMultiPredicate {
public:
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

protected:
    bool combine(const std::function<bool(const ParticlePredicate&)>& run) const override;
};

// Every child passes; an empty list passes.
class AllParticlePredicate : public ParticleMultiPredicate {
public:
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

protected:
    bool combine(const std::function<bool(const ParticlePredicate&)>& run) const override;
};

// The particle is an "Electro" spark, or a pulse head is in its cell or next to it on the
// electricity field of the particle's own board. The negated flag is not consulted.
class IsPowered : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;
};

// A "LemmingStair" cell; entered from a direction, a stair that lets walkers pass that way.
class HasPassThroughDir : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    bool testFrom(const Particle* particle, int32_t dx, int32_t dy) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;
};

// Accepts no particle (an empty cell answers nullPassesTest). Built in code only.
class NoParticle : public ParticlePredicate {
public:
    bool test(const Particle* particle) const override;
    ParticlePredicate* clone() const override;
    StringHash typeName() const override;

    // The one instance with both flags false, shared by the whole program.
    static const NoParticle& shared();
};

// The names ParticlePredicate::create knows, with their creators (the rules of
// foundation/Registry.h): "HasAnyProp", "HasProp", "Any", "All", "IsPowered", "HasType",
// "HasAnyType", "HasPassThroughDir".
class ParticlePredicateRegistry : public Registry<ParticlePredicate*()> {
public:
    static ParticlePredicateRegistry& getInstance();

private:
    ParticlePredicateRegistry() : Registry("ParticlePredicate") {}
};

// Registers the eight creatable predicates. Called once, by the composition root.
void registerParticlePredicates();
