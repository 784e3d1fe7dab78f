/*
 * Lights the picture in two ways: sunlight is walked down the board's columns on the CPU into a
 * mask, and lamps are drawn on the GPU into a light map, with one shadow row each. render eases
 * the sun level, fills the mask on the workers or the main thread, picks the visible lamps, draws
 * their shadow rows and then the light map, and at last combines everything with the scene into
 * the swap target. The column range is passed to the workers through the layer, so it must be set
 * before they start and stay put until they finish. A lamp's index in the visible list is also its
 * shadow row, so that list must not change between the two draws.
 */
#include "render/passes/LightingPass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/Director.h"
#include "entities/OmniLight.h"
#include "foundation/ThreadsManager.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"
#include "world/ParticleGrid.h"
#include "world/WeatherField.h"

namespace {

const char* const kOmniLightPath = "GameResources/Graphics/Rendering/OmniLight.png";
constexpr float kPi = 3.14159265358979323846f;

} // namespace

LightingPass::~LightingPass()
{
    texturefile::release(omniLightTexture);
    passgl::releaseProgram(directionalProgram);
    passgl::releaseProgram(lightProgram);
    passgl::releaseProgram(occlusionProgram);
    passgl::releaseProgram(mainLightsProgram);
}

void LightingPass::sunDirection(float f, float& x, float& y)
{
    const float a = f + 0.5f + 0.75f;
    float theta = -2.0f * kPi * a;
    // When the angle points below the horizon, half a turn is added, so one light takes over as
    // the other sets and y stays at or below zero, apart from rounding. At f = 0.5 the sine is 1
    // and the direction is (0, -1); at f = 0 the sine is -1, the turn applies, and the result is
    // (0, -1) again. At f = 0.25 the light lies on the horizon.
    if (!(std::sin(theta) > 0.0f)) {
        theta = kPi - 2.0f * kPi * a;
    }
    x = -std::cos(theta);
    y = -std::sin(theta);
}

float LightingPass::sunTarget(float humidity) const
{
    // badWeatherMaxLevel is a span above the threshold, not a humidity. With 100 and 600, a
    // humidity of 400 gives 1 - 300/600 and so 127.5, and 700 gives zero. Beyond that the result
    // is negative, and easeSunLevel limits it.
    const float excess = std::max(0.0f, humidity - badWeatherThreshold);
    const float range = badWeatherMaxLevel != 0.0f ? badWeatherMaxLevel : 1.0f;
    return (1.0f - excess / range) * 255.0f;
}

float LightingPass::easeSunLevel(float humidity, float dt)
{
    // Closes a share dt of the gap: from 255 towards 127.5 with dt = 0.1 the level becomes 242.25.
    // The limits below keep a long frame or a negative target from leaving the range 10 to 255, so
    // the sky keeps some light in the worst weather.
    sunLevel += (sunTarget(humidity) - sunLevel) * dt;
    sunLevel = std::max(10.0f, std::min(255.0f, sunLevel));
    return sunLevel;
}

float LightingPass::omniMultiplier(float f) const
{
    // The distance from noon, from 0 at f = 0.5 to 0.5 at midnight. Lamps get attenuationFloor at
    // noon and their full strength at midnight; with a floor of 0, f = 0.25 gives 0.5.
    const float d = std::fabs(f - 0.5f);
    return (1.0f - 2.0f * d) * attenuationFloor + 2.0f * d;
}

void LightingPass::lightColumn(uint32_t column, AlphaDataTexture& mask, const ParticleGrid& grid, uint32_t height) const
{
    // Limited to 0 to 255 before the cast, because converting an out-of-range float to a byte is
    // undefined.
    int32_t c = int32_t(uint8_t(std::max(0.0f, std::min(255.0f, std::floor(sunLevel)))));
    int32_t count = 0;
    // Walks from the top row down to 0. The test comes before the decrement, so the unsigned
    // counter does not wrap inside the loop and a height of zero does nothing.
    for (uint32_t row = height; row-- > 0;) {
        const Particle* particle = grid.getParticle(column, row);
        const int32_t o = particle != nullptr ? int32_t(particle->occlusion) : 0;
        if (o > solidThreshold) {
            // A cell gets the light that reaches it, and only the cells below are dimmed by it.
            // With a level of 255, three layers and an attenuation of 50, the solid cells get 255,
            // 205 and 155, and the walk ends.
            mask.at(column, row) = uint8_t(c);
            ++count;
            // Tested after the cell is written, so the first solid cell is lit even when the
            // setting is zero. Cells below are not written at all, which is why the mask must be
            // zeroed beforehand.
            if (count >= lightLayers) {
                return;
            }
            c = std::max(0, c - lightAttenuation);
        } else {
            // An open cell under solid ones ends the walk, so a cave below a thin roof stays dark
            // even if fewer than lightLayers cells cover it.
            if (count > 0) {
                return;
            }
            mask.at(column, row) = uint8_t(c);
            c = std::max(0, c - o);
        }
    }
}

void LightingPass::lightColumns(uint32_t begin, uint32_t end, AlphaDataTexture& mask, const ParticleGrid& grid,
                                uint32_t height) const
{
    if (begin >= end || height == 0) {
        return;
    }
    // Beyond the grid (a mask larger than its board) the cells are the outside particle's.
    if (end > grid.getWidth() || height > grid.getHeight()) {
        // The faster walk below indexes the cell array directly, without a range check, so columns
        // or rows outside the grid have to go through getParticle.
        for (uint32_t column = begin; column < end; ++column) {
            lightColumn(column, mask, grid, height);
        }
        return;
    }
    // A column's walk as lightColumn keeps it: the light left, the solid cells met so far. The
    // columns still lit are kept in order; a column whose walk ended drops out.
    struct Walk {
        uint32_t column;
        int32_t light;
        int32_t solid;
    };
    // One list per thread, so workers don't share it, and its memory is kept from frame to frame.
    thread_local std::vector<Walk> walks;
    walks.clear();
    const int32_t sun = int32_t(uint8_t(std::max(0.0f, std::min(255.0f, std::floor(sunLevel)))));
    for (uint32_t column = begin; column < end; ++column) {
        walks.push_back(Walk{column, sun, 0});
    }
    // From here the columns advance together, one row at a time, which reads the cell array along
    // its rows instead of jumping a whole row for each step. The result must match lightColumn, so
    // a change to the lighting rules belongs in both.
    Particle* const* cells = grid.cellData();
    constexpr size_t kAhead = 8;
    for (uint32_t row = height; row-- > 0 && !walks.empty();) {
        // A row takes a power of two of entries: with a shift of 10, row 3 starts at entry 3072.
        Particle* const* line = cells + (size_t(row) << grid.getRowShift());
        uint8_t* lit = &mask.at(0, row);
        const size_t count = walks.size();
        // Surviving walks are moved to the front of the same list. kept is never greater than k,
        // so no unread walk is overwritten: if the second of columns 4, 5 and 6 ends, the list
        // becomes 4, 6.
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            // The array holds pointers, so each particle may lie anywhere in memory. Asking for
            // one eight walks ahead gives it time to arrive; this is only a hint and does not
            // affect the result.
            if (k + kAhead < count) {
                if (const Particle* ahead = line[walks[k + kAhead].column]) {
                    __builtin_prefetch(&ahead->occlusion);
                }
            }
            Walk walk = walks[k];
            const Particle* particle = line[walk.column];
            const int32_t o = particle != nullptr ? int32_t(particle->occlusion) : 0;
            bool goesOn = true;
            if (o > solidThreshold) {
                lit[walk.column] = uint8_t(walk.light);
                ++walk.solid;
                // The last permitted solid cell is still lit above before its column drops out, as
                // in lightColumn.
                goesOn = walk.solid < lightLayers;
                walk.light = std::max(0, walk.light - lightAttenuation);
            } else if (walk.solid > 0) {
                goesOn = false;
            } else {
                lit[walk.column] = uint8_t(walk.light);
                walk.light = std::max(0, walk.light - o);
            }
            if (goesOn) {
                walks[kept++] = walk;
            }
        }
        walks.resize(kept);
    }
}

void LightingPass::fillLightMaskSlice(GameRender& layer, uint8_t workerIndex, uint8_t workerCount)
{
    // Without a board, a grid or a mask, nothing is written.
    GameBoard* board = layer.getBoard();
    if (board == nullptr || board->getGrid() == nullptr || !layer.lightMask) {
        return;
    }
    const uint32_t height = std::min(layer.boardHeight, layer.lightMask->getHeight());
    const uint32_t from = layer.lightMaskFrom;
    const uint32_t to = layer.lightMaskTo;
    uint32_t begin = 0;
    uint32_t end = 0;
    // The range is split as if it began at zero, so lightMaskFrom is added back below. The slices
    // must not overlap, because the workers write to the same mask without a lock.
    ThreadsManager::computeRange(to - from, workerIndex, workerCount, begin, end);
    lightColumns(from + begin, from + end, *layer.lightMask, *board->getGrid(), height);
}

void LightingPass::visibleLights(const std::vector<std::unique_ptr<OmniLight>>& lights, const CellRect& rect,
                                 std::vector<const OmniLight*>& out)
{
    out.clear();
    // Sums are made in 64 bits, so a position plus a size near the 32-bit limits can't overflow.
    const int64_t x0 = rect.x0;
    const int64_t y0 = rect.y0;
    const int64_t w = int64_t(rect.x1) - x0;
    const int64_t h = int64_t(rect.y1) - y0;
    for (const std::unique_ptr<OmniLight>& light : lights) {
        // Once the cap is reached, later lights are left out by their place in the list, not by
        // their distance or brightness.
        if (out.size() >= MAX_LIGHTS) {
            break;
        }
        if (!light || !light->active) {
            continue;
        }
        const int64_t lx = light->minX;
        const int64_t ly = light->minY;
        // Both ranges exclude their far edge, so touching is not overlapping: for a view from 0 to
        // 100, a light starting at 100 is left out and one starting at 99 is kept.
        if (lx < x0 + w && x0 < lx + int64_t(light->width) && ly < y0 + h && y0 < ly + int64_t(light->height)) {
            // The list only borrows the lights. They stay owned by their unique_ptr, so the result
            // must not outlive them.
            out.push_back(light.get());
        }
    }
}

void LightingPass::init(GameRender& layer)
{
    softShadows = rendersettings::flag("rendering-user/soft-shadows", false);
    directionalIntensity = rendersettings::number("rendering/directional-intensity", 0.2f);
    // Settings are read as floats and lose their fraction here, so 2.9 layers count as 2.
    lightLayers = int32_t(rendersettings::number("rendering/particle-lighting-layers", 3.0f));
    lightAttenuation = int32_t(rendersettings::number("rendering/particle-lighting-attenuation", 50.0f));
    solidThreshold = int32_t(rendersettings::number("rendering/particle-lighting-solid-threshold", 250.0f));
    badWeatherThreshold = rendersettings::number("rendering/clouds-bad-weather-threshold", 100.0f);
    badWeatherMaxLevel = rendersettings::number("rendering/clouds-bad-wheather-max-level", 600.0f);
    attenuationFloor = rendersettings::number("rendering/light-attenuation-floor", 0.0f);
    omniLightTexture = texturefile::load(kOmniLightPath, true);

    boardWidth = float(layer.boardWidth);
    boardHeight = float(layer.boardHeight);
    const float w = boardWidth;
    const float h = boardHeight;
    const cocos2d::Vec2 occlusion = GameRender::extentOf(*layer.occlusionTarget);
    occlusionExtent[0] = occlusion.x;
    occlusionExtent[1] = occlusion.y;
    const DataTexture& data = *layer.lightDataTarget;
    lightDataRowHeight = 1.0f / float(data.getStorageHeight());

    // The shadow shader is chosen once, so a changed soft-shadows setting has no effect until init
    // runs again.
    lightProgram = passgl::loadProgram("light.vert", softShadows ? "light.frag" : "light_hard.frag");
    occlusionProgram = passgl::loadProgram("lightOcclusion.vert", "lightOcclusion.frag");
    directionalProgram = passgl::loadProgram("lightDir.vert", "lightDirSimple.frag");
    mainLightsProgram = passgl::loadProgram("main.vert", "mainLights.frag");

    if (layer.useProgram(lightProgram)) {
        passgl::set1i(lightProgram, "CC_Texture1", 1);
        passgl::set1i(lightProgram, "CC_Texture2", 2);
        // These offsets and scales, and the multiplier below, are starting values; render replaces
        // them before it draws any light.
        passgl::set4f(lightProgram, "u_vertexOffset", 25.0f - w * 0.5f, 25.0f - h * 0.5f, 0.0f, 0.0f);
        passgl::set4f(lightProgram, "u_vertexScale", 40.0f, 40.0f, 1.0f, 1.0f);
        passgl::set2f(lightProgram, "u_occlusionUVSize", float(SHADOW_ROW) / float(data.getStorageWidth()),
                      float(SHADOW_ROW) / float(data.getStorageHeight()));
        passgl::set1f(lightProgram, "u_occlusionVOffset", 0.0f);
        passgl::set1f(lightProgram, "u_multiplier", 0.0f);
        lightColourLocation = lightProgram->getUniformLocation("u_lightCol");
    }
    if (layer.useProgram(directionalProgram)) {
        passgl::set1i(directionalProgram, "CC_Texture1", 1);
        passgl::set1i(directionalProgram, "CC_Texture2", 2);
        passgl::set1i(directionalProgram, "CC_Texture3", 3);
        const cocos2d::Vec2 swap = GameRender::extentOf(*layer.swapTarget);
        passgl::set2f(directionalProgram, "u_uvSize", swap.x, swap.y);
        passgl::set2f(directionalProgram, "u_occlusionMapUVSize",
                      float(layer.occlusionTarget->getWidth()) / float(layer.occlusionTarget->getStorageWidth()),
                      float(layer.lightMask->getHeight()) / float(layer.lightMask->getStorageHeight()));
        passgl::set2f(directionalProgram, "u_gridHalf", w * 0.5f, h * 0.5f);
        passgl::set2f(directionalProgram, "u_gridSize", w, h);
        passgl::set2f(directionalProgram, "u_PixelUVSize", 1.0f / float(layer.lightMask->getStorageWidth()),
                      1.0f / float(layer.lightMask->getStorageHeight()));
        lightIntensityLocation = directionalProgram->getUniformLocation("u_lightIntensity");
    }
    if (layer.useProgram(occlusionProgram)) {
        passgl::set1i(occlusionProgram, "CC_Texture1", 1);
        lightSizeUVLocation = occlusionProgram->getUniformLocation("u_lightSizeUV");
        lightCenterLocation = occlusionProgram->getUniformLocation("u_lightCenter");
    }
    if (layer.useProgram(mainLightsProgram)) {
        passgl::set1i(mainLightsProgram, "CC_Texture1", 1);
        const cocos2d::Vec2 lightMap = GameRender::extentOf(*layer.lightMapTarget);
        passgl::set2f(mainLightsProgram, "u_gridUVSize", lightMap.x, lightMap.y);
    }
}

void LightingPass::render(GameRender& layer)
{
    // The final draw puts the light map on unit 0, so what was bound there is remembered and put
    // back at the end.
    const unsigned remembered = passgl::boundTexture(0);
    GameBoard* board = layer.getBoard();
    // Without a board the time counts as noon.
    const float dayFraction = board != nullptr ? board->getClock().getTimeAcc() : 0.5f;

    // Sunlight.
    if (lightsOn && board != nullptr) {
        // A pause holds the sun level still, but the mask is rebuilt all the same, since the
        // camera or the cells may have changed.
        if (!layer.isPaused()) {
            const WeatherField* weather = board->getWeather();
            easeSunLevel(weather != nullptr ? weather->humidity : 0.0f, layer.director->getDeltaTime());
        }
        // The walks skip the cells below the lit layers and the columns out of view, so without
        // this they would keep last frame's light.
        layer.lightMask->fill(0);
        // The columns the camera shows (its visible cells, margin included); every column when
        // a light reader asked beyond them since the last frame.
        const uint32_t width = std::min(layer.boardWidth, layer.lightMask->getWidth());
        uint32_t from = 0;
        uint32_t to = width;
        KRVCamera* camera = layer.getCamera();
        // exchange reads the request and clears it in one step, so one that arrives later is kept
        // for the next frame. It stands first in the condition so that the flag is cleared even
        // without a camera.
        if (!layer.lightMaskWanted.exchange(false) && camera != nullptr) {
            const VisibleCells& cells = camera->getVisibleCells();
            // maxX is itself visible, hence the + 1: cells 20 to 79 give the range 20 to 80, or 60
            // columns. Both ends are held to the width, and to is kept from falling below from, as
            // their unsigned difference would wrap.
            from = std::min(cells.minX, width);
            to = std::max(from, std::min(cells.maxX + 1, width));
        }
        // Every slice reads these two, so they are stored before the job starts.
        layer.lightMaskFrom = from;
        layer.lightMaskTo = to;
        // A stopped pool runs no job: the main thread walks every column itself.
        if (layer.workers != nullptr && layer.workers->isRunning() && layer.workers->getWorkerCount() > 0) {
            // The job holds references to this pass and the layer and writes to the mask, so
            // waiting is required before the mask is uploaded.
            layer.workers->runOnAllWorkers(
                [this, &layer](uint8_t index, uint8_t count) { fillLightMaskSlice(layer, index, count); });
            layer.workers->waitForWorkers();
        } else {
            // Slice 0 of 1 covers the whole range.
            fillLightMaskSlice(layer, 0, 1);
        }
        layer.lightMask->setDirty(true);
        layer.lightMask->upload();
    }

    // The lights seen by the camera, in list order.
    visible.clear();
    if (board != nullptr) {
        KRVCamera* camera = layer.getCamera();
        // Without a camera the whole board counts as visible.
        const CellRect rect = camera != nullptr ? camera->getVisibleCellRect()
                                                : CellRect{0, 0, int32_t(layer.boardWidth), int32_t(layer.boardHeight)};
        visibleLights(board->getLights(), rect, visible);
    }
    drawnLights = uint32_t(visible.size());

    // A shadow row per light.
    layer.screenQuad.bind();
    glBindFramebuffer(GL_FRAMEBUFFER, layer.lightDataFramebuffer);
    glViewport(0, 0, GLsizei(layer.lightDataTarget->getWidth()), GLsizei(layer.lightDataTarget->getHeight()));
    glClear(GL_COLOR_BUFFER_BIT);
    if (!visible.empty() && layer.useProgram(occlusionProgram)) {
        passgl::bindTexture(1, layer.occlusionTarget->getTexture());
        passgl::setFiltering(layer.occlusionTarget->getTexture()->getName(), false);
        // Blending is off so that the shadow values are stored exactly as the shader computes
        // them.
        passgl::blend(false);
        for (uint32_t row = 0; row < visible.size(); ++row) {
            const OmniLight& light = *visible[row];
            // Half the light's size as a share of the board, scaled to the used part of the
            // texture: a size of 50 on a board 1000 wide with an extent of 0.8 gives 0.02.
            occlusionProgram->setUniformLocationWith2f(lightSizeUVLocation,
                                                       light.size * 0.5f / boardWidth * occlusionExtent[0],
                                                       light.size * 0.5f / boardHeight * occlusionExtent[1]);
            occlusionProgram->setUniformLocationWith2f(lightCenterLocation,
                                                       light.centre.x / boardWidth * occlusionExtent[0],
                                                       light.centre.y / boardHeight * occlusionExtent[1]);
            // A viewport one pixel high confines the full-screen quad to this light's row.
            glViewport(0, GLint(row), GLsizei(SHADOW_ROW), 1);
            layer.screenQuad.drawAll();
        }
        passgl::blend(true);
    }

    // The light map.
    layer.unitQuad.bind();
    GameRender::bindTarget(layer.lightMapFramebuffer, *layer.lightMapTarget);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!visible.empty() && layer.useProgram(lightProgram)) {
        // The scale and offset below are already in clip space, so no view is applied: the light
        // map covers the whole board, not the part on screen.
        passgl::setMatrices(lightProgram, cocos2d::Mat4::IDENTITY);
        passgl::set1f(lightProgram, "u_multiplier", omniMultiplier(dayFraction));
        passgl::bindTexture(1, omniLightTexture);
        passgl::bindTexture(2, layer.lightDataTarget->getTexture());
        passgl::setFiltering(layer.lightDataTarget->getTexture()->getName(), false);
        passgl::blend(true);
        // Lights are laid over one another with premultiplied colours, so a later one dims those
        // beneath it by its alpha.
        passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const float halfW = boardWidth * 0.5f;
        const float halfH = boardHeight * 0.5f;
        for (uint32_t row = 0; row < visible.size(); ++row) {
            const OmniLight& light = *visible[row];
            lightProgram->setUniformLocationWith4f(lightColourLocation, light.colour.r / 255.0f,
                                                   light.colour.g / 255.0f, light.colour.b / 255.0f,
                                                   light.colour.a / 255.0f);
            // Clip space is 2 wide, hence the factor: a size of 50 on a board 1000 wide gives 0.1.
            passgl::set4f(lightProgram, "u_vertexScale", light.size / boardWidth * 2.0f,
                          light.size / boardHeight * 2.0f, 1.0f, 1.0f);
            // The offset places the quad's lower corner, not its centre. On a board 1000 wide, a
            // light of size 50 centred at 600 starts at (600 - 25 - 500) / 500 = 0.15.
            passgl::set4f(lightProgram, "u_vertexOffset", (light.centre.x - light.size * 0.5f - halfW) / halfW,
                          (light.centre.y - light.size * 0.5f - halfH) / halfH, 0.0f, 0.0f);
            // Points the shader at the row drawn for this same light above: with a storage height
            // of 256, row 3 starts at 3/256.
            passgl::set1f(lightProgram, "u_occlusionVOffset", float(row) * lightDataRowHeight);
            layer.unitQuad.drawAll();
        }
    }

    // Without a backdrop the light map shows over the board itself.
    if (!layer.backgroundEnabled && layer.useProgram(mainLightsProgram)) {
        layer.boardMesh.bind();
        glViewport(0, 0, GLsizei(layer.auxTarget->getWidth()), GLsizei(layer.auxTarget->getHeight()));
        glBindFramebuffer(GL_FRAMEBUFFER, layer.sceneFramebuffer);
        passgl::setMatrices(mainLightsProgram, layer.viewMatrix);
        passgl::bindTexture(1, layer.lightMapTarget->getTexture());
        passgl::blend(true);
        // Plain addition, so the lamps can only brighten what the scene already holds.
        passgl::blendFunc(GL_ONE, GL_ONE);
        layer.boardMesh.drawAll();
    }

    // The lit scene.
    passgl::setFiltering(layer.sceneTarget->getTexture()->getName(), true);
    passgl::blendFunc(GL_ONE, GL_ZERO);
    layer.screenQuad.bind();
    glBindFramebuffer(GL_FRAMEBUFFER, layer.swapFramebuffer);
    // The program reads four textures: the light map on unit 0, the sun's mask on 1, the scene on
    // 2 and the effect layer on 3. The mask is filtered linearly, which softens the steps between
    // neighbouring cells.
    passgl::bindTexture(1, layer.lightMask->getTexture());
    passgl::setFiltering(layer.lightMask->getTexture()->getName(), true);
    passgl::bindTexture(2, layer.sceneTarget->getTexture());
    passgl::bindTexture(3, layer.effectLayer->getTexture());
    passgl::blend(false);
    passgl::bindTexture(0, layer.lightMapTarget->getTexture());
    passgl::setFiltering(layer.lightMapTarget->getTexture()->getName(), false);
    if (layer.useProgram(directionalProgram)) {
        // The quad covers the screen while the light textures follow the board, so the shader is
        // given the way back from the screen to the board.
        passgl::setMatrices(directionalProgram, layer.inverseViewMatrix);
        float sunX = 0.0f;
        float sunY = 0.0f;
        sunDirection(dayFraction, sunX, sunY);
        // The strength follows the light's height: 0.2 at noon and at midnight with the default
        // setting, about 0.14 halfway to the horizon (f = 0.375) and zero on it. With lightsOn
        // false it is zero throughout.
        directionalProgram->setUniformLocationWith1f(lightIntensityLocation,
                                                     lightsOn ? directionalIntensity * std::fabs(sunY) : 0.0f);
        glViewport(0, 0, GLsizei(layer.swapTarget->getWidth()), GLsizei(layer.swapTarget->getHeight()));
        layer.screenQuad.drawAll();
    }

    // Puts back the usual alpha blending and the texture of unit 0, since both were changed above
    // and outlast the pass.
    passgl::blend(true);
    passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    passgl::bindTexture(0, remembered);
}
