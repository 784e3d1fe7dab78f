/*
 * Gives RegionTool a region that spans the whole board: the touched cell is ignored, and what
 * counts is whether a cell is empty or its particle is like the target. likeParticles does the
 * matching, and eraseRegion builds on it. endStroke picks and plays the closing sound.
 */
#include "modes/tools/GameBoardToolReplace.h"

#include "foundation/audio/Sound.h"
#include "modes/tools/ToolSoundLoop.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

GameBoardToolReplace::GameBoardToolReplace() : RegionTool(Replace, "replaceTool") {}

void GameBoardToolReplace::fillEmptyRegion(ParticleGrid& grid, const Cell&, const Fill& fill)
{
    for (uint32_t x = 0; x < grid.getWidth(); ++x) {
        for (uint32_t y = 0; y < grid.getHeight(); ++y) {
            // Each cell is tested just before it is filled, so one that an earlier fill has
            // already occupied is passed over.
            if (grid.getParticle(x, y) == nullptr) {
                fill(Cell{x, y});
            }
        }
    }
}

// Columns outward, rows upward in each.
std::vector<Particle*> GameBoardToolReplace::likeParticles(const ParticleGrid& grid, Particle* target)
{
    std::vector<Particle*> found;
    for (uint32_t x = 0; x < grid.getWidth(); ++x) {
        for (uint32_t y = 0; y < grid.getHeight(); ++y) {
            Particle* particle = grid.getParticle(x, y);
            if (particle != nullptr && particle->getType() == target->getType() && particle->isSameAs(target)) {
                found.push_back(particle);
            }
        }
    }
    return found;
}

void GameBoardToolReplace::eraseRegion(ParticleGrid& grid, const Cell&, Particle* target)
{
    // The touched particle goes last: the others are compared with it.
    for (Particle* particle : likeParticles(grid, target)) {
        // The whole list was collected before the first removal, so the scan never runs over a
        // grid that is being emptied.
        if (particle != target) {
            grid.removeParticle(particle);
        }
    }
    grid.removeParticle(target);
}

void GameBoardToolReplace::endStroke()
{
    if (sound->isPlaying()) {
        sound->stopNow();
        return;
    }
    if (eraseMode) {
        sound->load(ToolSoundLoop::ERASER_FILE);
    } else {
        const std::string& text = element.text();
        // The descriptor is looked up by the part before the slash: "LED/3" gives "LED". Without a
        // slash, find returns npos and substr keeps the whole name.
        const ParticleDescriptor* descriptor =
            ParticleDescriptorDepot::getInstance()->getDescriptor(StringHash(text.substr(0, text.find('/'))));
        static const StringHash onCreate("on_create");
        const std::string& file = descriptor != nullptr ? descriptor->getRandomSfx(onCreate) : std::string();
        if (!file.empty()) {
            sound->load(file);
        }
    }
    if (sound->isLoaded()) {
        sound->setLooping(false);
        sound->play();
    }
}
