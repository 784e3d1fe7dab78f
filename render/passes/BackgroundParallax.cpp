/*
 * Draws what lies behind the board: the sky, sun and moon, a shooting star, the picture layers,
 * clouds and lightning. addLayer() and setSky() supply the description, init() loads pictures and
 * programs and sends the fixed uniforms, and render() then runs once a frame. render() turns the
 * camera into a View and places the sun and moon; the moon's height drives the stars, the lights
 * of the layers and the chance of a shooting star. Layers from sunMoonLayer on, with clouds and
 * lightning, are gathered in the auxiliary target, which is laid over the sky and also masks the
 * sky's glow. The draw methods share one background program, so the uniforms one of them leaves
 * behind matter to the next.
 */
#include "render/passes/BackgroundParallax.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "foundation/FileSystem.h"
#include "foundation/Random.h"
#include "pictures/DataTexture.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderHost.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"
#include "world/WeatherField.h"

using cocos2d::Mat4;
using cocos2d::Vec2;

namespace {

constexpr float kPi = 3.14159265358979323846f;
const char* const kRenderingFolder = "GameResources/Graphics/Rendering/";

// Where a background picture named relative to storage is read from: the storage copy, or the
// game's own resources when storage has none (tools, tests).
std::string resolvePicture(const std::string& path)
{
    // Empty and absolute paths pass through unchanged.
    if (path.empty() || path.front() == '/') {
        return path;
    }
    if (fs::existsInStorage(path)) {
        return fs::locateInStorage(path);
    }
    // rfind from position 0 is a prefix test: "Backgrounds/a.png" becomes
    // "GameResources/Graphics/Backgrounds/a.png", while "x/a.png" becomes "GameResources/x/a.png".
    if (path.rfind("Backgrounds/", 0) == 0) {
        return "GameResources/Graphics/" + path;
    }
    return "GameResources/" + path;
}

cocos2d::Texture2D* loadLayerPicture(const std::string& path)
{
    cocos2d::Texture2D* texture = texturefile::load(resolvePicture(path), false);
    if (texture != nullptr) {
        // drawLayer() uses texture coordinates beyond 1 to tile a picture, which needs the repeat
        // mode; nearest filtering keeps the pixels hard-edged.
        texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    }
    return texture;
}

float unitOf(uint8_t byte)
{
    return float(byte) / 255.0f;
}

// Turns a length into a whole number fit to be a modulus: 7.9 gives 7, and 0.3 gives 1.
int32_t atLeastOne(float value)
{
    return std::max<int32_t>(1, static_cast<int32_t>(std::floor(value)));
}

} // namespace

std::unique_ptr<BackgroundParallax> BackgroundParallax::create()
{
    return std::unique_ptr<BackgroundParallax>(new BackgroundParallax());
}

// astra and astraGlow come from two loads of the same file, so each is released for itself.
BackgroundParallax::~BackgroundParallax()
{
    passgl::releaseProgram(backgroundProgram);
    passgl::releaseProgram(pixelPerfectProgram);
    passgl::releaseProgram(skyProgram);
    for (cocos2d::Texture2D** texture : {&astra, &astraGlow, &stars, &starsProps, &fallingStar}) {
        texturefile::release(*texture);
    }
    for (Layer& layer : layers) {
        texturefile::release(layer.image);
        texturefile::release(layer.lights);
    }
}

void BackgroundParallax::addLayer(const std::string& imagePath, const std::string& lightsPath, float depth,
                                  uint32_t index, float horizonOffset, float scaleX, float scaleY, bool verticalRepeat,
                                  bool pixelPerfect)
{
    // An index past the end is ignored. The drawing loops stop at the first slot without a layer,
    // so the slots should be filled without gaps.
    if (index >= MAX_LAYERS) {
        return;
    }
    Layer& layer = layers[index];
    // The slot may hold an earlier layer, whose pictures are given back before their pointers are
    // overwritten.
    texturefile::release(layer.image);
    texturefile::release(layer.lights);
    layer.image = loadLayerPicture(imagePath);
    layer.lights = lightsPath.empty() ? nullptr : loadLayerPicture(lightsPath);
    layer.depth = depth;
    layer.horizonOffset = horizonOffset;
    layer.scaleX = scaleX;
    layer.scaleY = scaleY;
    layer.pixelPerfect = pixelPerfect;
    layer.verticalRepeat = verticalRepeat;
    layer.present = true;

    // With no board yet, the sizes keep their former values; init() takes the sizes from the
    // renderer and measures each present layer again.
    if (const GameBoard* board = RenderHost::current().getBoard()) {
        boardWidth = board->getWidth();
        boardHeight = board->getHeight();
    }
    measure(layer);
}

void BackgroundParallax::measure(Layer& layer) const
{
    // A picture that failed to load counts as 1 by 1, so the divisions here have a divisor.
    const float w = layer.image != nullptr ? layer.image->getContentSize().width : 1.0f;
    const float h = layer.image != nullptr ? layer.image->getContentSize().height : 1.0f;
    // Scale x multiplies the height and scale y the width, except in the vertical tile count.
    if (layer.verticalRepeat) {
        // A repeating layer fills the board's height: height 400, a picture 100 high and scale y 2
        // give 400 / 100 / 2 = 2 tiles. Without repeating, the same picture at scale x 3 is drawn
        // once, 300 high.
        layer.drawnHeight = float(boardHeight);
        layer.verticalTiles = float(boardHeight) / h / layer.scaleY;
    } else {
        layer.verticalTiles = 1.0f;
        layer.drawnHeight = layer.scaleX * h;
    }
    layer.drawnWidth = layer.scaleY * w;
}

void BackgroundParallax::setSky(const BackgroundDescription::Color& ground, const BackgroundDescription::Color& sky,
                                float point, float lowerOffset)
{
    // The two colours reach the shader in init(), so they have to be set before it; the
    // interpolation values below are sent with each sky draw.
    groundColor = ground;
    skyColor = sky;
    interpolationPoint = point;
    interpolationLowerOffset = lowerOffset;
}

// ---------------------------------------------------------------------------------------
// Init

void BackgroundParallax::init(GameRender& layer)
{
    const std::string folder = kRenderingFolder;
    astra = texturefile::load(folder + "Astra.png", true);
    astraGlow = texturefile::load(folder + "Astra.png", true);
    stars = texturefile::load(folder + "stars.png", true);
    starsProps = texturefile::load(folder + "starsProps.png", true);
    fallingStar = texturefile::load(folder + "fallingStar.png", true);
    // The sky shader gets a tile count for the stars, so both star pictures have to wrap.
    for (cocos2d::Texture2D* repeating : {stars, starsProps}) {
        if (repeating != nullptr) {
            repeating->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
        }
    }

    horizonPosition = rendersettings::number("rendering/background-horizon-position", 0.0f);
    parallaxHorizontalScale = rendersettings::number("rendering/parallax-horizontal-scale", 0.1f);
    starSettings.checkPeriod = rendersettings::number("rendering/shoting-star-check-period", 1.0f);
    // A percentage, compared in stepShootingStar() with a random whole number from 0 to 100.
    starSettings.probability = rendersettings::number("rendering/shooting-star-probability", 10.0f);
    starSettings.fadeInSpeed = rendersettings::number("rendering/shooting-star-fade-in-speed", 1.0f);
    starSettings.fadeOutSpeed = rendersettings::number("rendering/shooting-star-fade-out-speed", 1.0f);
    starSettings.speed = rendersettings::number("rendering/shooting-star-speed", 40.0f);

    if (GameBoard* board = layer.getBoard()) {
        if (WeatherField* weather = board->getWeather(); weather != nullptr && weather->cloudImage) {
            cloudScale = GameRender::extentOf(*weather->cloudImage);
        }
    }
    boardWidth = layer.boardWidth;
    boardHeight = layer.boardHeight;
    // Layers added before init() may have been measured with another board size or none, so their
    // drawn sizes and tile counts are worked out again.
    for (Layer& picture : layers) {
        if (picture.present) {
            measure(picture);
        }
    }
    const float W = float(boardWidth);
    const float H = float(boardHeight);

    backgroundProgram = passgl::loadProgram("background.vert", "background.frag");
    pixelPerfectProgram = passgl::loadProgram("backgroundPixelPerfect.vert", "backgroundPixelPerfect.frag");
    skyProgram = passgl::loadProgram("proceduralSky.vert", "proceduralSky.frag");
    // A program keeps its uniforms between draws, so these are starting values, and later draws
    // send what differs. A program that cannot be used is skipped.
    for (cocos2d::GLProgram* program : {backgroundProgram, pixelPerfectProgram}) {
        if (!layer.useProgram(program)) {
            continue;
        }
        passgl::set2f(program, "u_uvSize", 1.0f, 1.0f);
        passgl::set2f(program, "u_uvOffset", 0.0f, 0.0f);
        passgl::set4f(program, "u_vertexScale", W, H, 1.0f, 1.0f);
        passgl::set4f(program, "u_vertexOffset", 0.0f, 0.0f, 0.0f, 0.0f);
        passgl::set1f(program, "u_strength", 1.0f);
        passgl::set1f(program, "u_lightIntensity", 0.0f);
        passgl::set1f(program, "u_opacity", 1.0f);
        if (program == pixelPerfectProgram) {
            for (const char* name : {"u_backCellSize", "u_backPixelSize", "u_gridCellSize", "u_gridSize"}) {
                passgl::set2f(program, name, 0.0f, 0.0f);
            }
        }
    }
    if (layer.useProgram(skyProgram)) {
        // The colours are bytes and the shader takes fractions: 255 becomes 1.0 and 51 becomes
        // 0.2.
        passgl::set4f(skyProgram, "u_lowerColor", unitOf(groundColor.r), unitOf(groundColor.g), unitOf(groundColor.b),
                      unitOf(groundColor.a));
        passgl::set4f(skyProgram, "u_upperColor", unitOf(skyColor.r), unitOf(skyColor.g), unitOf(skyColor.b),
                      unitOf(skyColor.a));
    }
    sceneScale = GameRender::extentOf(*layer.sceneTarget);
}

// ---------------------------------------------------------------------------------------
// Sky, sun and moon, shooting stars

void BackgroundParallax::sunMoonPositions(float dayFraction, float vw, float vh, Vec2& sun, Vec2& moon)
{
    // The sun and moon run half a turn apart on an ellipse around a point half a view height below
    // the camera's target. At day fraction 0.5, t is 1.75 and the sun's angle -3.5 pi, whose sine
    // is 1: the sun stands at its top, 0.8 - 0.5 = 0.3 view heights up, and the moon at its
    // lowest, -1.3. At fraction 0 they have changed places.
    const float t = dayFraction + 0.5f + 0.75f;
    const float sunAngle = -2.0f * kPi * t;
    const float moonAngle = kPi - 2.0f * kPi * t;
    sun = Vec2(std::cos(sunAngle) * vw / 2.0f, 0.8f * vh * std::sin(sunAngle) - 0.5f * vh);
    moon = Vec2(std::cos(moonAngle) * vw / 2.0f, 0.8f * vh * std::sin(moonAngle) - 0.5f * vh);
}

float BackgroundParallax::starIntensityFor(float moonY, float vh)
{
    // The moon's top of 0.3 view heights over a scale of 0.4 gives 0.75. A moon below the target
    // gives a negative value, which drawSky() treats as day. A view of no height gives 0.
    const float scale = vh * 0.5f * 0.8f;
    return scale != 0.0f ? moonY / scale : 0.0f;
}

// Moves the one shooting star through its life: waiting, fading in while it falls, fading out. The
// state is passed in, and the only outside input is the random generator.
void BackgroundParallax::stepShootingStar(ShootingStar& star, float& checkTimer, const StarSettings& settings, float dt,
                                          float moonY, float vw, float vh)
{
    if (!star.active) {
        checkTimer += dt;
        // The timer runs only while no star is active, so the wait starts afresh after each star.
        if (checkTimer <= settings.checkPeriod) {
            return;
        }
        checkTimer = 0.0f;
        // The roll is made only when the moon is high enough, so by day no random number is used
        // up. With a probability of 10, the rolls 0 to 9 out of 0 to 100 pass.
        if (!(moonY > 0.08f * vh) || !(float(qz::tools::rand() % 101) < settings.probability)) {
            return;
        }
        // Each modulus at least 1, so a very short or narrow view cannot divide by zero.
        const float y = std::floor(vh) - float(qz::tools::rand() % atLeastOne(0.2f * vh)) - vh / 2.0f;
        const float x = float(qz::tools::rand() % atLeastOne(vw)) - vw / 2.0f;
        // In a view 600 high, the start lies in the top fifth, at 181 to 300 above the centre, and
        // the end height between -300 and 59, so a star begins above the height where its fade-out
        // sets in.
        star.endHeight = float(qz::tools::rand() % atLeastOne(0.6f * vh)) - vh / 2.0f;
        star.position = Vec2(x, y);
        const float halfWidth = vw / 2.0f;
        // The star leans towards the middle, more so the further out it starts: at x = 0 it falls
        // straight down, at the right edge it heads along (-1.9, -1) before normalizing.
        star.direction = Vec2(halfWidth != 0.0f ? x / halfWidth * -1.9f : 0.0f, -1.0f).getNormalized();
        star.opacity = 0.0f;
        star.opacitySpeed = settings.fadeInSpeed;
        // The angle is measured from straight down. Rounding can push the cosine slightly past 1,
        // where acos gives no number, hence the clamp. acos has no sign, so the side comes from
        // direction.x: a star from the right edge gets about -62 degrees.
        star.angle = std::acos(std::clamp(-star.direction.y, -1.0f, 1.0f));
        if (star.direction.x < 0.0f) {
            star.angle = -star.angle;
        }
        star.active = true;
        return;
    }
    star.position += star.direction * (dt * settings.speed);
    star.opacity = std::clamp(star.opacity + star.opacitySpeed * dt, 0.0f, 1.0f);
    if (star.position.y < star.endHeight) {
        // Below its end height the star keeps falling but its opacity now drops; at a fade-out
        // speed of 1, full opacity is gone in one second.
        star.opacitySpeed = -settings.fadeOutSpeed;
    }
    // Tested after the opacity step, because a new star starts at opacity 0 and would otherwise
    // end here at once.
    if (star.opacity < 0.000001f || star.position.y < -vh / 2.0f - STAR_LENGTH) {
        star.active = false;
    }
}

void BackgroundParallax::drawSky(GameRender& layer, const View& view)
{
    passgl::bindTexture(1, stars);
    passgl::bindTexture(2, starsProps);
    starTime += layer.director->getDeltaTime();
    starIntensity = starIntensityFor(moonPosition.y, view.visibleHeight);
    // Worked out before the program check below, since drawLayer() lights its pictures with this
    // value even when the sky cannot be drawn. The moon at its top gives 2 * 0.75 = 1.5.
    nightLightIntensity = 2.0f * std::max(0.0f, starIntensity);
    // By day the star time is held at 0, so the stars' movement starts from the beginning each
    // night.
    if (!(starIntensity > 0.0f)) {
        starTime = 0.0f;
        starIntensity = 0.0f;
    }
    if (!layer.useProgram(skyProgram)) {
        return;
    }
    const float starsWidth = stars != nullptr ? stars->getContentSize().width : 1.0f;
    const float starsHeight = stars != nullptr ? stars->getContentSize().height : 1.0f;
    passgl::setMatrices(skyProgram, Mat4::IDENTITY);
    passgl::set1f(skyProgram, "u_interPoint", interpolationPoint);
    passgl::set1f(skyProgram, "u_lowerOffset", interpolationLowerOffset);
    passgl::set1f(skyProgram, "u_starIntensity", starIntensity);
    // Tiling by the target's size keeps the stars the same size in pixels: a target 1920 wide over
    // a picture 512 wide gives 3.75 tiles at a factor of 1.
    passgl::set2f(skyProgram, "u_starsTileAmount", float(layer.swapTarget->getWidth()) / starsWidth * starsTileFactor,
                  float(layer.swapTarget->getHeight()) / starsHeight * starsTileFactor);
    passgl::set1f(skyProgram, "u_time", starTime);
    passgl::set1f(skyProgram, "u_tiltSpeed", tiltSpeed);
    // The sky covers the whole target, so it replaces what is there; blending goes back on for the
    // pictures that follow.
    passgl::blend(false);
    layer.screenQuad.bind();
    layer.screenQuad.drawAll();
    passgl::blend(true);
}

// Places the unit quad by its lower-left corner and size, then picks the part of the picture by
// size and offset in texture coordinates. Callers make backgroundProgram current first.
void BackgroundParallax::setQuad(float ox, float oy, float sx, float sy, float uvx, float uvy, float uox, float uoy)
{
    passgl::set4f(backgroundProgram, "u_vertexOffset", ox, oy, 0.0f, 0.0f);
    passgl::set4f(backgroundProgram, "u_vertexScale", sx, sy, 1.0f, 1.0f);
    passgl::set2f(backgroundProgram, "u_uvSize", uvx, uvy);
    passgl::set2f(backgroundProgram, "u_uvOffset", uox, uoy);
}

void BackgroundParallax::drawSunMoon(GameRender& layer, const View& view, cocos2d::Texture2D* picture)
{
    if (!layer.useProgram(backgroundProgram)) {
        return;
    }
    passgl::setMatrices(backgroundProgram, layer.viewMatrix);
    passgl::bindTexture(1, picture);
    // Dividing by the zoom ratio cancels the camera's zoom, so the bodies keep their size on
    // screen: at ratio 2 they are half as large in world units.
    const float size = SUN_MOON_SIZE / view.zoomRatio;
    layer.unitQuad.bind();
    const Vec2 bodies[2] = {sunPosition, moonPosition};
    for (int i = 0; i < 2; ++i) {
        // A body two or more of its own sizes below the camera's target is left out.
        if (!(bodies[i].y > -2.0f * size)) {
            continue;
        }
        const Vec2 corner = view.target + bodies[i] - Vec2(size, size) * 0.5f;
        // One picture holds both bodies side by side: the sun in the left half, from u = 0, and
        // the moon in the right half, from u = 0.5.
        setQuad(corner.x, corner.y, size, size, 0.5f, 1.0f, i == 0 ? 0.0f : 0.5f, 0.0f);
        layer.unitQuad.drawAll();
    }
}

void BackgroundParallax::drawShootingStar(GameRender& layer, const View& view)
{
    if (!shootingStar.active || !layer.useProgram(backgroundProgram)) {
        return;
    }
    const float inverse = 1.0f / view.zoomRatio;
    // The matrices apply from right to left: the unit quad is stretched to the star's length,
    // turned, then moved into place. Position, width and length all shrink with the zoom ratio, so
    // zooming leaves the star unchanged on screen.
    const Mat4 model = Mat4::translation(view.target.x - inverse / 2.0f + shootingStar.position.x * inverse,
                                         shootingStar.position.y * inverse + view.target.y, 0.0f) *
                       Mat4::rotationZ(shootingStar.angle) * Mat4::scale(inverse, STAR_LENGTH * inverse, 1.0f);
    passgl::setMatrices(backgroundProgram, layer.viewMatrix * model);
    passgl::set1f(backgroundProgram, "u_opacity", shootingStar.opacity);
    passgl::set1f(backgroundProgram, "u_lightIntensity", 0.0f);
    // The model matrix does the placing here, so the quad values left by drawSunMoon() are put
    // back to neutral.
    passgl::set4f(backgroundProgram, "u_vertexScale", 1.0f, 1.0f, 1.0f, 1.0f);
    passgl::set2f(backgroundProgram, "u_uvSize", 1.0f, 1.0f);
    passgl::set4f(backgroundProgram, "u_vertexOffset", 0.0f, 0.0f, 0.0f, 0.0f);
    passgl::set2f(backgroundProgram, "u_uvOffset", 0.0f, 0.0f);
    passgl::bindTexture(1, fallingStar);
    layer.unitQuad.bind();
    layer.unitQuad.drawAll();
    // The layers and clouds drawn next do not set the opacity and count on it being 1.
    passgl::set1f(backgroundProgram, "u_opacity", 1.0f);
}

// ---------------------------------------------------------------------------------------
// Layers

void BackgroundParallax::drawLayer(GameRender& layer, const View& view, uint32_t index, bool front)
{
    const Layer& picture = layers[index];
    const float W = float(boardWidth);
    const float H = float(boardHeight);
    const float d = picture.depth;
    // How far the layer resists the camera's zoom. At depth 0 it is 1 and the picture grows on
    // screen with the board; at depth 1 it equals the zoom ratio and the picture keeps its screen
    // size. Ratio 3 at depth 0.5 gives 2.
    const float s = (view.zoomRatio - 1.0f) * d + 1.0f;
    // A layer without a lights picture gets intensity 0, so whatever is still bound to unit 2 from
    // another layer does not matter.
    const float lightIntensity = picture.lights != nullptr ? nightLightIntensity : 0.0f;
    if (picture.lights != nullptr) {
        passgl::bindTexture(2, picture.lights);
    }
    const float drawnWidth = picture.drawnWidth != 0.0f ? picture.drawnWidth : 1.0f;

    // A pixel-perfect layer is drawn over the board's own mesh and aligned to its cell grid,
    // instead of over a quad the size of the view.
    if (picture.pixelPerfect) {
        if (!layer.useProgram(pixelPerfectProgram)) {
            return;
        }
        const float w = picture.image != nullptr ? picture.image->getContentSize().width : 1.0f;
        const float h = picture.image != nullptr ? picture.image->getContentSize().height : 1.0f;
        passgl::setMatrices(pixelPerfectProgram, layer.viewMatrix);
        passgl::set4f(pixelPerfectProgram, "u_vertexScale", 1.0f, 1.0f, 1.0f, 1.0f);
        passgl::set2f(pixelPerfectProgram, "u_uvSize", W / drawnWidth * s, picture.verticalTiles);
        passgl::set4f(pixelPerfectProgram, "u_vertexOffset", 0.0f, 0.0f, 0.0f, 0.0f);
        passgl::set2f(pixelPerfectProgram, "u_uvOffset", 0.0f, 0.0f);
        passgl::set2f(pixelPerfectProgram, "u_backCellSize", 1.0f / w / picture.scaleX, 1.0f / h / picture.scaleY);
        passgl::set2f(pixelPerfectProgram, "u_backPixelSize", 1.0f / w, 1.0f / h);
        passgl::set2f(pixelPerfectProgram, "u_gridCellSize", 1.0f / float(layer.colorLayer->getWidth()),
                      1.0f / float(layer.colorLayer->getHeight()));
        passgl::set1f(pixelPerfectProgram, "u_lightIntensity", lightIntensity);
        passgl::bindTexture(1, picture.image);
        layer.boardMesh.bind();
        layer.boardMesh.drawAll();
        return;
    }

    if (!layer.useProgram(backgroundProgram)) {
        return;
    }
    const float width = view.x1 - view.x0;
    float uvOffsetX = 0.0f;
    if (front) {
        // Scrolls the front layers; those behind the sun and moon keep offset 0 and move with the
        // view. At depth 0 the picture is fixed to the board: width 1000, drawn width 500 and a
        // left edge at -250 give (-250 + 500) / 500 = 0.5 tiles. At depth 1 the last factor is 0
        // and the picture stays with the view.
        uvOffsetX =
            (((view.x0 + W / 2.0f) / drawnWidth) + parallaxHorizontalScale / drawnWidth * (-view.target.x * d)) *
            (1.0f - d);
    }
    passgl::setMatrices(backgroundProgram, layer.viewMatrix);
    // World coordinates have the board's centre at 0, so horizon 0 is the board's bottom edge and
    // 0.25 of a height of 400 is -100. The root of the depth sets how much the layer follows the
    // camera vertically; max() keeps a negative depth from giving no number. Horizontally the quad
    // spans the view and the picture repeats in it.
    setQuad(view.x0,
            horizonPosition * H - H / 2.0f + picture.horizonOffset + std::sqrt(std::max(d, 0.0f)) * view.bottom, width,
            picture.drawnHeight / s, width / drawnWidth * s, picture.verticalTiles, uvOffsetX, 0.0f);
    passgl::set1f(backgroundProgram, "u_lightIntensity", lightIntensity);
    passgl::bindTexture(1, picture.image);
    layer.unitQuad.bind();
    layer.unitQuad.drawAll();
}

// ---------------------------------------------------------------------------------------
// Weather

void BackgroundParallax::drawClouds(GameRender& layer, const View& view)
{
    GameBoard* board = layer.getBoard();
    WeatherField* weather = board != nullptr ? board->getWeather() : nullptr;
    if (weather == nullptr || !weather->cloudImage || !layer.useProgram(backgroundProgram)) {
        return;
    }
    weather->refreshClouds();
    DataTexture& clouds = *weather->cloudImage;
    const float W = float(boardWidth);
    const float H = float(boardHeight);
    const float cloudHeight = float(clouds.getHeight());
    cloudUploadTimer += layer.director->getDeltaTime();
    // The cloud image goes to the GPU at most about ten times a second, except the first time,
    // when there is no texture to draw yet.
    if (!clouds.hasTexture() || cloudUploadTimer >= 0.1f) {
        cloudUploadTimer = 0.0f;
        clouds.upload();
    }
    cloudScale = GameRender::extentOf(clouds);
    passgl::setMatrices(backgroundProgram, layer.viewMatrix);
    passgl::set1f(backgroundProgram, "u_lightIntensity", 0.0f);
    const float width = view.x1 - view.x0;
    // The clouds hang from the board's top edge, and one image spans the board's width: with width
    // 1000, a view from -250 to 250 shows half the image, starting a quarter in. A board of no
    // width gives 0 instead of a division by zero.
    setQuad(view.x0, H / 2.0f - cloudHeight, width, cloudHeight, W > 0.0f ? width * cloudScale.x / W : 0.0f,
            cloudScale.y, W > 0.0f ? ((view.x0 + W / 2.0f) / W) * cloudScale.x : 0.0f, 0.0f);
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    passgl::bindTexture(1, clouds.getTexture());
    layer.unitQuad.bind();
    layer.unitQuad.drawAll();
}

void BackgroundParallax::drawWeatherPictures(GameRender& layer, bool glow)
{
    GameBoard* board = layer.getBoard();
    WeatherField* weather = board != nullptr ? board->getWeather() : nullptr;
    if (weather == nullptr || weather->bolts.empty() || !layer.useProgram(backgroundProgram)) {
        return;
    }
    passgl::setMatrices(backgroundProgram, layer.viewMatrix);
    const float W = float(boardWidth);
    const float H = float(boardHeight);
    layer.unitQuad.bind();
    for (LightningBolt& bolt : weather->bolts) {
        // Each bolt carries two pictures, and one call draws just one kind: the colour with the
        // weather, the glow in drawSkyGlow().
        DataTexture* picture = glow ? bolt.glow.get() : bolt.color.get();
        if (picture == nullptr) {
            continue;
        }
        const float w = float(picture->getWidth());
        const float h = float(picture->getHeight());
        // A bolt's origin counts from the board's lower-left corner, hence the shift by half the
        // board. Two picture pixels make one world unit. The texture's storage can be larger than
        // the picture, so 100 pixels in a storage of 128 use coordinates up to 0.78125.
        setQuad(bolt.originX - W / 2.0f, bolt.originY - H / 2.0f, w * 0.5f, h * 0.5f,
                w / float(picture->getStorageWidth()), h / float(picture->getStorageHeight()), 0.0f, 0.0f);
        // A bolt is fully visible while its life is 1 or more and fades as the last unit runs out.
        passgl::set1f(backgroundProgram, "u_opacity", std::clamp(bolt.life, 0.0f, 1.0f));
        if (picture->isDirty() || !picture->hasTexture()) {
            picture->upload();
        }
        passgl::bindTexture(1, picture->getTexture());
        layer.unitQuad.drawAll();
    }
    passgl::set1f(backgroundProgram, "u_opacity", 1.0f);
}

// ---------------------------------------------------------------------------------------
// The frame

void BackgroundParallax::render(GameRender& layer)
{
    // Without a camera there is no view to fill, and no target is cleared either.
    if (layer.getCamera() == nullptr) {
        return;
    }
    KRVCamera& camera = *layer.getCamera();
    const float H = float(boardHeight);
    View view;
    const ViewRect visible = camera.getVisibleRect();
    view.x0 = visible.left;
    view.y0 = visible.bottom;
    view.x1 = visible.right;
    view.y1 = visible.top;
    const ViewRect board = camera.getVisibleBoardRect();
    view.visibleWidth = board.right - board.left;
    view.visibleHeight = board.top - board.bottom;
    // The ratio is 1 when zoomed out fully, the state at which layer sizes are taken as given.
    view.zoomRatio = camera.getMinZoom() > 0.0f ? camera.getZoom() / camera.getMinZoom() : 1.0f;
    view.target = camera.getTarget();
    // How far the view's lower edge lies above the board's: height 400, view height 200 and a
    // target at -100 give 200 - 100 - 100 = 0.
    view.bottom = H / 2.0f - view.visibleHeight / 2.0f + view.target.y;
    const unsigned framebuffer = layer.scatteringEnabled ? layer.swapFramebuffer : layer.sceneFramebuffer;

    passgl::blend(true);
    GameRender::bindTarget(framebuffer, *layer.swapTarget);
    glClear(GL_COLOR_BUFFER_BIT);

    GameBoard* owner = layer.getBoard();
    // With no board the day stands at 0.5, which puts the sun at its top.
    const float dayFraction = owner != nullptr ? owner->getClock().getTimeAcc() : 0.5f;
    // Has to come before the sky, the layers and the shooting star, which all depend on the moon's
    // height.
    sunMoonPositions(dayFraction, view.visibleWidth, view.visibleHeight, sunPosition, moonPosition);

    if (skyEnabled) {
        drawSky(layer, view);
    }

    // This blend takes colours as already multiplied by their alpha.
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uint32_t index = 0;
    // The comparison is signed, so a negative sunMoonLayer means no layer lies behind the sun; the
    // later loop then starts at 0 and draws them all in front.
    for (; index < MAX_LAYERS && layers[index].present && int32_t(index) < sunMoonLayer; ++index) {
        drawLayer(layer, view, index, false);
    }

    if (sunMoonEnabled) {
        if (layer.useProgram(backgroundProgram)) {
            // The last layer may have left its night light in the program, and the sun and moon
            // have no lights picture.
            passgl::set1f(backgroundProgram, "u_lightIntensity", 0.0f);
        }
        drawSunMoon(layer, view, astra);
    }

    if (shootingStarsEnabled) {
        // A pause freezes the star where it is, but it is still drawn.
        if (!layer.isPaused()) {
            stepShootingStar(shootingStar, shootingStarCheckTimer, starSettings, layer.director->getDeltaTime(),
                             moonPosition.y, view.visibleWidth, view.visibleHeight);
        }
        drawShootingStar(layer, view);
    }

    // The front layers get their own target because they are needed several times: over the sky at
    // the end, and as a mask in each glow pass.
    glBindFramebuffer(GL_FRAMEBUFFER, layer.auxFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    for (index = uint32_t(std::max(sunMoonLayer, 0)); index < MAX_LAYERS && layers[index].present; ++index) {
        drawLayer(layer, view, index, true);
    }

    if (cloudsEnabled) {
        drawClouds(layer, view);
    }
    drawWeatherPictures(layer, false);

    if (layer.useProgram(backgroundProgram)) {
        // drawSunMoon() and drawWeatherPictures() leave this uniform alone, so the value holds
        // through both glow passes.
        passgl::set1f(backgroundProgram, "u_lightIntensity", -1.0f);
    }
    if (layer.glowEnabled) {
        // The sky's colour glow goes to its own target, over an alpha of 1 (the sky seen there),
        // which what stands in front of the sky darkens later; the glow image gets only its
        // alpha, which keeps the sun's own colour through the colour grading.
        glBindFramebuffer(GL_FRAMEBUFFER, layer.skyGlowFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Back to transparent black at once, since the other clears rely on it.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // glClear obeys the colour mask, so the alpha of 1 has to be written before alpha is
        // masked off here; from now on it stays untouched.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        drawSkyGlow(layer, view);
        glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        drawSkyGlow(layer, view);
        // Left masked, later draws and clears in any target would miss the colour channels.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // The front layers over the sky.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    drawFrontLayers(layer, GL_ONE);
}

void BackgroundParallax::drawSkyGlow(GameRender& layer, const View& view)
{
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (layer.useProgram(backgroundProgram)) {
        // The weaker opacity is meant for the sun and moon alone and goes back to 1 before
        // anything else is drawn.
        passgl::set1f(backgroundProgram, "u_opacity", 0.3f);
        if (sunMoonEnabled) {
            drawSunMoon(layer, view, astraGlow);
        }
        passgl::set1f(backgroundProgram, "u_opacity", 1.0f);
    }
    // Front layers hide the glow behind them.
    drawFrontLayers(layer, GL_ZERO);
    // drawFrontLayers() leaves a source factor of zero, under which the bolts would add no light.
    // They come after the mask, so the front layers do not hide their glow.
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawWeatherPictures(layer, true);
}

void BackgroundParallax::drawFrontLayers(GameRender& layer, unsigned sourceFactor)
{
    if (!layer.useProgram(layer.simpleProgram)) {
        return;
    }
    // This extent was taken from the scene target in init(), so the auxiliary target has to share
    // its proportions of used area to storage.
    layer.simpleProgram->setUniformLocationWith2f(layer.uvSizeLocation, sceneScale.x, sceneScale.y);
    layer.simpleProgram->setUniformLocationWith2f(layer.vertexScaleLocation, 1.0f, 1.0f);
    passgl::setMatrices(layer.simpleProgram, Mat4::IDENTITY);
    passgl::blendFunc(sourceFactor, GL_ONE_MINUS_SRC_ALPHA);
    passgl::bindTexture(1, layer.auxTarget->getTexture());
    layer.screenQuad.bind();
    layer.screenQuad.drawAll();
}
