// Reading and writing the particles of a world document.
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

void ParticleGrid::writeParticles(JSONNode& particles)
{
    commitChanges(true);
    std::string flat;
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        for (const Particle* particle : spatialCells[i].particles) {
            flat += particle->toText();
            flat += '|';
        }
    }
    particles.addNodeToObject("particleFlat", JSONNode::newString(flat));
}

namespace {

// Tallies of the records a read could not place, reported in one line at the end.
struct ReadTally {
    uint32_t placed = 0;
    uint32_t unreadable = 0;
    uint32_t unknown = 0;
    uint32_t broken = 0;
    uint32_t outside = 0;
    uint32_t taken = 0;
};

bool isBlank(const std::string& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            return false;
        }
    }
    return true;
}

} // namespace

uint32_t ParticleGrid::readParticles(const JSONNode& particles)
{
    ReadTally tally;

    // One record: a particle of the type is taken from the pool, reads itself and goes to
    // its stored cell. Placed particles get no onAdded and wake nothing until the commit.
    auto readOne = [&](const StringHash& type, const JSONNode* record) {
        Particle* particle = takeFromPool(type);
        if (particle == nullptr) {
            ++tally.unknown;
            return;
        }
        if (!particle->deserialize(record)) {
            ++tally.broken;
            releaseParticle(particle);
            return;
        }
        // A world file may come from anywhere: its cells are checked like any other input.
        const CellCoord cell = particle->cell;
        if (!isInside(cell.x, cell.y)) {
            ++tally.outside;
            releaseParticle(particle);
            return;
        }
        Particle*& slot = cells[cellIndex(cell.x, cell.y)];
        if (slot != nullptr) {
            ++tally.taken;
            releaseParticle(particle);
            return;
        }
        slot = particle;
        spatialCells[spatialCellIndex(cell.x, cell.y)].addParticle(particle);
        ++tally.placed;
    };

    const JSONNode* flatNode = particles.get("particleFlat");
    if (particles.isObject() && particles.contains_node_at_key("particleFlat")) {
        if (flatNode != nullptr && flatNode->isString()) {
            const std::string& flat = flatNode->as_string();
            size_t start = 0;
            while (start < flat.size()) {
                size_t end = flat.find('|', start);
                if (end == std::string::npos) {
                    end = flat.size();
                }
                if (!isBlank(flat, start, end)) {
                    bool error = false;
                    std::unique_ptr<JSONNode> piece(JSONNode::parse(flat.substr(start, end - start), &error));
                    const JSONNode* type = !error && piece && piece->isObject() ? piece->get("type") : nullptr;
                    if (type != nullptr && type->isString()) {
                        readOne(StringHash(type->as_string()), piece.get());
                    } else {
                        ++tally.unreadable;
                    }
                }
                start = end + 1;
            }
        } else {
            ++tally.unreadable;
        }
    } else if (particles.isObject()) {
        for (const auto& [name, list] : particles.as_object()) {
            if (list == nullptr || !list->isArray()) {
                ++tally.unreadable;
                continue;
            }
            const StringHash type(name);
            for (const JSONNode* record : list->as_array()) {
                if (record == nullptr || !record->isObject()) {
                    ++tally.unreadable;
                    continue;
                }
                readOne(type, record);
            }
        }
    }

    commitChanges(true);
    const uint32_t dropped = tally.unreadable + tally.unknown + tally.broken + tally.outside + tally.taken;
    if (dropped > 0) {
        qz::tools::log("[ParticleGrid::readParticles] placed %u, dropped %u (unreadable %u, unknown or no room %u, "
                       "not read %u, outside %u, cell taken %u)",
                       tally.placed, dropped, tally.unreadable, tally.unknown, tally.broken, tally.outside,
                       tally.taken);
    }
    return tally.placed;
}
