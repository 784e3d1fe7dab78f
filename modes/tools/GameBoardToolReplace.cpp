#include "modes/tools/GameBoardToolReplace.h"

#include <cmath>
#include <vector>

#include "foundation/GameEvents.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "modes/tools/BrushStamp.h"
#include "modes/tools/ToolSoundLoop.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kColor("Color");

ParticleGrid* currentGrid()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getGrid() : nullptr;
}

// The touched particle: the grid's "Outside" particle off the board, null for an empty cell.
Particle* targetAt(const ParticleGrid& grid, const qz::tools::Vector2<float>& point)
{
    const float x = std::floor(point.x);
    const float y = std::floor(point.y);
    if (!(x >= 0.0f) || !(y >= 0.0f) || x >= float(grid.getWidth()) || y >= float(grid.getHeight())) {
        return grid.getOutside();
    }
    return grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// Every particle of the board like the target, columns outward, rows upward in each.
std::vector<Particle*> particlesLike(const ParticleGrid& grid, const Particle* target)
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

} // namespace

GameBoardToolReplace::GameBoardToolReplace()
{
    kind = Replace;
    soundEngine = &ToolSoundLoop::engine();
    sound = soundEngine->createSound<qz::tools::SimpleSound>("replaceTool");
}

GameBoardToolReplace::~GameBoardToolReplace()
{
    soundEngine->destroySound(sound);
}

std::string GameBoardToolReplace::getIconFile() const
{
    return getKindIconFile(Replace);
}

const std::string& GameBoardToolReplace::getName() const
{
    return getKindName(Replace);
}

void GameBoardToolReplace::applyAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Replace");
    postGameEvent(used);
    postGameEvent(getCreatedEvent());
    ParticleGrid* grid = currentGrid();
    if (grid == nullptr) {
        return;
    }
    const bool colour = element == kColor;
    const ParticleColor paint = BrushStamp::paletteColor();
    Particle* target = targetAt(*grid, point);
    if (target == nullptr) {
        for (uint32_t x = 0; x < grid->getWidth(); ++x) {
            for (uint32_t y = 0; y < grid->getHeight(); ++y) {
                if (grid->getParticle(x, y) != nullptr) {
                    continue;
                }
                Particle* made = grid->addParticle(x, y, element);
                if (made != nullptr && colour) {
                    made->setColor(paint);
                }
            }
        }
        return;
    }
    if (target == grid->getOutside() || BrushStamp::holdsElement(*target, element)) {
        return;
    }
    for (Particle* particle : particlesLike(*grid, target)) {
        grid->convertParticle(particle, element);
        if (colour) {
            particle->setColor(paint);
        }
    }
}

void GameBoardToolReplace::eraseAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Clear");
    postGameEvent(used);
    ParticleGrid* grid = currentGrid();
    if (grid == nullptr) {
        return;
    }
    Particle* target = targetAt(*grid, point);
    if (target == nullptr || target == grid->getOutside()) {
        return;
    }
    // The touched particle goes last: the others are compared with it.
    for (Particle* particle : particlesLike(*grid, target)) {
        if (particle != target) {
            grid->removeParticle(particle);
        }
    }
    grid->removeParticle(target);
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
