/*
 * Draws the game board through a chain of passes that share this layer's textures, framebuffers
 * and matrices. The engine's draw call only queues a command; when it runs, the cells in view are
 * written into the cell layers, uploaded, and handed to the passes in the order of one table. That
 * table also drives how passes are made and dropped. Board-sized layers last as long as the layer
 * itself, while a relayout remakes the screen-sized targets, the background and the passes.
 * Settings are read at init and again on each configuration event. The scene target can also be
 * read back as a picture.
 */
#include "render/GameRender.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "base/Director.h"
#include "desktop/GLView.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/ThreadsManager.h"
#include "platform/Image.h"
#include "render/CellTextureFill.h"
#include "render/KRVCamera.h"
#include "render/RenderHost.h"
#include "render/RenderSettings.h"
#include "render/passes/BackgroundParallax.h"
#include "render/passes/ColorCorrectionPass.h"
#include "render/passes/CombinerPass.h"
#include "render/passes/EntitiesPass.h"
#include "render/passes/GlowPass.h"
#include "render/passes/LensFlarePass.h"
#include "render/passes/LightScatteringPass.h"
#include "render/passes/LightingPass.h"
#include "render/passes/MainPass.h"
#include "render/passes/MaskingPass.h"
#include "render/passes/NavigationMapPass.h"
#include "render/passes/ParticleSystemPass.h"
#include "render/passes/PassGL.h"
#include "render/passes/WaterPass.h"
#include "render/passes/WavesPass.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "world/BackgroundDescription.h"
#include "world/GameBoard.h"
#include "world/TemperatureBehaviour.h"

using cocos2d::Mat4;
using cocos2d::MATRIX_STACK_TYPE;
using cocos2d::Vec2;
using qz::tools::JSONNode;

// A plain pointer that holds no reference: create sets it, and the destructor of that same layer
// clears it.
GameRender* GameRender::current = nullptr;

namespace {

const char* const kRenderingConfigFile = "GameResources/Config/config_rendering.json";
const char* const kTweakingDebugFile = "GameResources/Config/tweaking_debug.json";

// A render target: a data texture whose texture takes the frames drawn into its framebuffer.
std::unique_ptr<DataTexture> makeTarget(uint32_t width, uint32_t height, bool linear)
{
    std::unique_ptr<DataTexture> target = DataTexture::create(width, height);
    cocos2d::Texture2D* texture = target->getTexture();
    if (texture != nullptr) {
        // Linear filtering smooths a target sampled at another size. Nearest keeps texels apart,
        // as the board-sized targets need with one texel to a cell.
        linear ? texture->setAntiAliasTexParameters() : texture->setAliasTexParameters();
    }
    return target;
}

void deleteFramebuffer(unsigned& name)
{
    // Without a context the GL call cannot be made, but the name is still zeroed, so a second call
    // on the same member does nothing.
    if (name != 0 && cocos2d::gl::hasContext()) {
        GLuint handle = name;
        glDeleteFramebuffers(1, &handle);
    }
    name = 0;
}

uint8_t byteOf(const JSONNode* array, unsigned index)
{
    return qz::tools::json::colorByte(qz::tools::json::readArrayNumber(array, index));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation and destruction

GameRender* GameRender::create()
{
    auto* layer = new GameRender();
    // A failed layer is not yet in the autorelease pool, so it is deleted directly. A good one is
    // autoreleased, and the caller has to retain it or add it to a parent. While init runs,
    // current still holds its former value, so code called from there must use the layer it is
    // given.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    current = layer;
    return layer;
}

GameRender::GameRender()
{
    // The layer listens before init has made anything, so readConfiguration has to cope with
    // passes and targets that are still null.
    notifier().addListener(this, CONFIGURATION_EVENT);
}

GameRender::~GameRender()
{
    // Listening ends first, so no configuration event can reach members that are already released.
    // The destructor also runs for a layer whose init returned false, so nothing here may count on
    // init having reached its end.
    notifier().removeListenerFromAllEvents(this);
    colorLayer.reset();
    materialLayer.reset();
    effectLayer.reset();
    foregroundLayer.reset();
    miniMapTexture.reset();
    lightMask.reset();
    lightDataTarget.reset();
    occlusionTarget.reset();
    lightMapTarget.reset();
    destroyScreenTargets();
    passgl::releaseProgram(simpleProgram);
    passgl::releaseProgram(clippingProgram);
    destroyPasses();
    // Only the framebuffers of the board-sized targets are left here; the screen-sized ones went
    // with destroyScreenTargets.
    for (unsigned* name : {&lightDataFramebuffer, &occlusionFramebuffer, &lightMaskFramebuffer, &lightMapFramebuffer}) {
        deleteFramebuffer(*name);
    }
    // A newer layer may have been created before this one dies; its pointer must stay.
    if (current == this) {
        current = nullptr;
    }
    boardMesh.destroy();
    screenQuad.destroy();
    unitQuad.destroy();
}

// The order matters: the programs come first because the meshes take their layout from
// simpleProgram, the targets before the framebuffers that attach their textures, and the passes
// after both. The configuration is read last, since it pushes settings into the passes.
bool GameRender::init()
{
    if (!cocos2d::Layer::init()) {
        return false;
    }
    // Everything below is GL: without a context there is nothing to draw with.
    if (!cocos2d::gl::hasContext()) {
        qz::tools::log("[GameRender::init] no GL context: no render layer");
        return false;
    }
    director = cocos2d::Director::getInstance();

    simpleProgram = passgl::loadProgram("simple.vert", "simple.frag");
    clippingProgram = passgl::loadProgram("clipping.vert", "simple.frag");
    setGLProgram(simpleProgram);

    GameBoard* board = getBoard();
    // With no board the layers are 1 x 1, so no size is zero. The sizes stay fixed from here on,
    // and renderFrame refuses a board that does not match them.
    boardWidth = board != nullptr ? std::max(board->getWidth(), 1u) : 1u;
    boardHeight = board != nullptr ? std::max(board->getHeight(), 1u) : 1u;

    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    buildBoardMesh(boardWidth, boardHeight, vertices, indices);
    boardMesh.createQuadLayout(simpleProgram, vertices, indices, GL_STATIC_DRAW);
    // Each vertex is x, y, u, v. The triangles 0-1-2 and 2-3-1 share the edge 1-2 but wind in
    // opposite directions, so face culling has to be off when either quad is drawn. The screen
    // quad spans clip space from -1 to 1, the unit quad 0 to 1.
    const std::vector<uint16_t> quadIndices = {0, 1, 2, 2, 3, 1};
    screenQuad.createQuadLayout(simpleProgram, {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1}, quadIndices,
                                GL_STATIC_DRAW);
    unitQuad.createQuadLayout(simpleProgram, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1}, quadIndices,
                              GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    colorLayer = DataTexture::create(boardWidth, boardHeight);
    materialLayer = DataTexture::create(boardWidth, boardHeight);
    effectLayer = DataTexture::create(boardWidth, boardHeight);
    lightMask = AlphaDataTexture::create(boardWidth, boardHeight);
    // The range from 0 to the width marks every column of the mask as covered; readConfiguration
    // sets the same range when it blanks the mask.
    lightMaskFrom = 0;
    lightMaskTo = lightMask->getWidth();
    lightMaskWanted = true;
    miniMapTexture = DataTexture::create(boardWidth, boardHeight);
    // Units 1 to 3 hold colour, material and effect, in the same order as the uploads of
    // renderFrame. The simple program is pointed at unit 1 through CC_Texture1 below.
    colorLayer->uploadToUnit(1);
    materialLayer->uploadToUnit(2);
    effectLayer->uploadToUnit(3);

    viewportScale = rendersettings::number("rendering/rendering-viewport-scale", 1.0f);
    outputScale = rendersettings::number("rendering/output-viewport-scale", 1.0f);
    qz::tools::log("Viewport scale: %.2f Output scale: %.2f", viewportScale, outputScale);

    readClearColor();

    createScreenTargets();
    lightDataTarget = makeTarget(128, 512, true);
    occlusionTarget = makeTarget(boardWidth, boardHeight, false);
    lightMapTarget = makeTarget(boardWidth, boardHeight, false);
    foregroundLayer = DataTexture::create(boardWidth, boardHeight);
    foregroundLayer->getTexture();

    // makeFramebuffer leaves each new framebuffer bound, so the binding found here is put back
    // after the last one. It is queried because the engine's own framebuffer is not 0 on every
    // platform.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    swapFramebuffer = makeFramebuffer(swapTarget->getTexture()->getName());
    sceneFramebuffer = makeFramebuffer(sceneTarget->getTexture()->getName());
    auxFramebuffer = makeFramebuffer(auxTarget->getTexture()->getName());
    glowFramebuffer = makeFramebuffer(glowTarget->getTexture()->getName());
    skyGlowFramebuffer = makeFramebuffer(skyGlowTarget->getTexture()->getName());
    glowBlurFramebuffer = makeFramebuffer(glowBlurTarget->getTexture()->getName());
    glowBlurAuxFramebuffer = makeFramebuffer(glowBlurAuxTarget->getTexture()->getName());
    skyBlurFramebuffer = makeFramebuffer(skyBlurTarget->getTexture()->getName());
    skyBlurAuxFramebuffer = makeFramebuffer(skyBlurAuxTarget->getTexture()->getName());
    lightDataFramebuffer = makeFramebuffer(lightDataTarget->getTexture()->getName());
    occlusionFramebuffer = makeFramebuffer(occlusionTarget->getTexture()->getName());
    lightMaskFramebuffer = makeFramebuffer(lightMask->getTexture()->getName());
    lightMapFramebuffer = makeFramebuffer(lightMapTarget->getTexture()->getName());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));

    createPasses();

    if (useProgram(simpleProgram)) {
        passgl::set1i(simpleProgram, "CC_Texture1", 1);
        uvSizeLocation = simpleProgram->getUniformLocation("u_uvSize");
        vertexScaleLocation = simpleProgram->getUniformLocation("u_vertexScale");
        simpleProgram->setUniformLocationWith2f(uvSizeLocation, 1.0f, 1.0f);
        simpleProgram->setUniformLocationWith2f(vertexScaleLocation, 1.0f, 1.0f);
    }

    // This is the one call that also loads the foreground picture; configuration events pass false
    // and leave the picture as it is.
    readConfiguration(true);
    combinerPass->setGlowStrength(rendersettings::number("rendering/scene-glow-strength", 1.0f));

    if (board != nullptr) {
        Tweaking& tweaks = board->getTweaks();
        maxTemp = tweaks.getValue(StringHash("Max Temp"));
        minTemp = tweaks.getValue(StringHash("Min Temp"));
        veryHotTemp = tweaks.getValue(StringHash("Very Hot Temp"));
        hotTemp = tweaks.getValue(StringHash("Hot Temp"));
    }
    workers = &ThreadsManager::getInstance();
    renderCommand.init(0.0f);
    return true;
}

namespace {

// A pass's member of the layer, reached through a pointer to it.
template <auto Member>
RenderPass* makeInto(GameRender& layer)
{
    // The pass type is worked out from the member itself: decltype gives a reference to the smart
    // pointer, and without the reference its element_type is the class to make. The assignment
    // destroys a pass already in the slot.
    auto& slot = layer.*Member;
    slot = std::make_unique<typename std::remove_reference_t<decltype(slot)>::element_type>();
    return slot.get();
}

template <auto Member>
RenderPass* passIn(GameRender& layer)
{
    // Null while the slot is empty, so the step's draws condition has to be asked before the pass
    // is used.
    return (layer.*Member).get();
}

template <auto Member>
void dropFrom(GameRender& layer)
{
    (layer.*Member).reset();
}

bool always(const GameRender&)
{
    return true;
}

} // namespace

template <auto Member, bool MadeWithPasses>
GameRender::PassStep GameRender::step(bool (*draws)(const GameRender& layer))
{
    // A step with a null make is passed over by createPasses but still drawn and dropped with the
    // others. The background is such a step, since buildBackground makes it from the board's
    // description.
    if constexpr (MadeWithPasses) {
        return PassStep{makeInto<Member>, passIn<Member>, dropFrom<Member>, draws};
    } else {
        return PassStep{nullptr, passIn<Member>, dropFrom<Member>, draws};
    }
}

const std::vector<GameRender::PassStep>& GameRender::passSteps()
{
    using Layer = const GameRender&;
    // Built on the first call and shared by all layers: the entries hold only function pointers,
    // and the layer comes in as an argument. The order of the rows is the drawing order, so moving
    // a row changes what is drawn over what. A new pass needs only its member and a row here to be
    // made, drawn and dropped.
    static const std::vector<PassStep> steps = {
        // The backdrop: the background's layers (made anew with each background), then the
        // light scattering over them. Without it the frame starts from the clear colour.
        step<&GameRender::background, false>([](Layer layer) { return layer.backdropShown(); }),
        step<&GameRender::lightScatteringPass>(
            [](Layer layer) { return layer.backdropShown() && layer.scatteringEnabled != 0; }),
        step<&GameRender::entitiesPass>(always),
        step<&GameRender::mainPass>(always),
        step<&GameRender::lightingPass>(always),
        step<&GameRender::maskingPass>(always),
        step<&GameRender::waterPass>([](Layer layer) { return layer.texturedAreas != 0; }),
        step<&GameRender::colorCorrectionPass>(always),
        step<&GameRender::wavesPass>([](Layer layer) { return layer.distortionEnabled != 0; }),
        step<&GameRender::particleSystemPass>(always),
        step<&GameRender::glowPass>([](Layer layer) { return layer.glowEnabled != 0; }),
        step<&GameRender::combinerPass>(always),
        step<&GameRender::lensFlarePass>([](Layer layer) { return layer.lensFlaresEnabled != 0; }),
        step<&GameRender::navigationMapPass>([](Layer layer) { return layer.miniMapShows(); }),
    };
    return steps;
}

bool GameRender::backdropShown() const
{
    // Both parts count: the setting can be on while no background has been built. Testing the
    // pointer also keeps the background's step from being drawn through null.
    return backgroundEnabled && background;
}

void GameRender::createPasses()
{
    for (const PassStep& step : passSteps()) {
        if (step.make != nullptr) {
            // Each pass is initialised as soon as it is made. Its init can therefore rely on
            // passes higher up in the table, while those further down do not exist yet.
            step.make(*this)->init(*this);
        }
    }
}

void GameRender::destroyPasses()
{
    for (const PassStep& step : passSteps()) {
        // This drops the background too, although createPasses does not bring it back; relayout
        // rebuilds it for that reason.
        step.drop(*this);
    }
}

void GameRender::createScreenTargets()
{
    device::Size screen = device::getScreenSizeInPixels();
    if (screen.width <= 0.0f || screen.height <= 0.0f) {
        // Nothing stored yet: the window's own size.
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
            screen.width = view->getFrameSize().width;
            screen.height = view->getFrameSize().height;
        }
    }
    // The height excludes the top bar unless the settings draw behind it, and all the targets
    // below derive from it.
    renderHeight = renderHeightFor(screen.height, device::getPointScale());
    uint32_t width = 0;
    uint32_t height = 0;
    // The main targets are half the screen in each direction. For a width of 1920 and a render
    // height of 1080 they are 960 x 540, the glow blur targets 480 x 270 and the sky blur targets
    // 240 x 135. The lower bound of 1 keeps a blur target from shrinking to nothing when the
    // integer division gives 0.
    halfScreen(screen.width, renderHeight, width, height);
    swapTarget = makeTarget(width, height, false);
    sceneTarget = makeTarget(width, height, true);
    auxTarget = makeTarget(width, height, true);
    glowTarget = makeTarget(width, height, true);
    skyGlowTarget = makeTarget(width, height, true);
    for (std::unique_ptr<DataTexture>* half : {&glowBlurTarget, &glowBlurAuxTarget}) {
        *half = makeTarget(std::max(width / 2u, 1u), std::max(height / 2u, 1u), true);
    }
    for (std::unique_ptr<DataTexture>* quarter : {&skyBlurTarget, &skyBlurAuxTarget}) {
        *quarter = makeTarget(std::max(width / 4u, 1u), std::max(height / 4u, 1u), true);
    }
}

void GameRender::destroyScreenTargets()
{
    // Framebuffers go before the textures attached to them. The names become 0 and the pointers
    // null, so a repeated call finds nothing to free.
    for (unsigned* name :
         {&swapFramebuffer, &sceneFramebuffer, &auxFramebuffer, &glowFramebuffer, &skyGlowFramebuffer,
          &glowBlurFramebuffer, &glowBlurAuxFramebuffer, &skyBlurFramebuffer, &skyBlurAuxFramebuffer}) {
        deleteFramebuffer(*name);
    }
    swapTarget.reset();
    sceneTarget.reset();
    auxTarget.reset();
    glowTarget.reset();
    skyGlowTarget.reset();
    glowBlurTarget.reset();
    glowBlurAuxTarget.reset();
    skyBlurTarget.reset();
    skyBlurAuxTarget.reset();
}

unsigned GameRender::makeFramebuffer(unsigned texture)
{
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    // Only a colour texture is attached, with no depth or stencil buffer, so what covers what in
    // these targets depends on drawing order alone. The new framebuffer stays bound on return;
    // init and relayout save the binding before their calls and restore it afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return name;
}

// ---------------------------------------------------------------------------------------
// Geometry helpers

void GameRender::buildBoardMesh(uint32_t width, uint32_t height, std::vector<float>& vertices,
                                std::vector<uint16_t>& indices)
{
    // Rounded up, so a remainder gets a tile of its own: a width of 2 * MESH_TILE + 1 gives three
    // columns, the last one unit wide.
    const uint32_t tilesX = width / MESH_TILE + (width % MESH_TILE != 0 ? 1 : 0);
    const uint32_t tilesY = height / MESH_TILE + (height % MESH_TILE != 0 ? 1 : 0);
    const float w = float(width);
    const float h = float(height);
    vertices.clear();
    indices.clear();
    vertices.reserve(size_t(tilesX + 1) * (tilesY + 1) * 4);
    for (uint32_t j = 0; j <= tilesY; ++j) {
        // The clamp ends the last row on the board's edge instead of a full tile further, so the
        // texture coordinate there is exactly 1. The columns below are treated alike.
        const float y = float(std::min(MESH_TILE * j, height));
        for (uint32_t i = 0; i <= tilesX; ++i) {
            const float x = float(std::min(MESH_TILE * i, width));
            // The mesh is centred on the origin: on a board 100 wide, x runs from -50 to 50 while
            // u runs from 0 to 1. The tests for zero avoid a division by zero on an empty board.
            vertices.insert(vertices.end(), {x - w * 0.5f, y - h * 0.5f, w > 0 ? x / w : 0.0f, h > 0 ? y / h : 0.0f});
        }
    }
    indices.reserve(size_t(tilesX) * tilesY * 6);
    for (uint32_t r = 0; r < tilesY; ++r) {
        for (uint32_t c = 0; c < tilesX; ++c) {
            // a is a tile's corner in row r, and b the vertex in the next row of the same column.
            // With three columns, the tile r = 1, c = 2 has a = 6 and b = 10, which gives the
            // triangles 6-7-10 and 7-11-10.
            const uint32_t a = r * (tilesX + 1) + c;
            const uint32_t b = a + tilesX + 1;
            for (uint32_t index : {a, a + 1, b, a + 1, b + 1, b}) {
                // Indices are 16 bits wide, so the mesh is valid as long as (tilesX + 1) * (tilesY
                // + 1) is at most 65536. A smaller MESH_TILE or a larger board moves towards that
                // limit.
                indices.push_back(static_cast<uint16_t>(index));
            }
        }
    }
}

void GameRender::halfScreen(float screenWidth, float height, uint32_t& width, uint32_t& outHeight)
{
    // Fractions are cut off, so 1035 becomes 517. Negative sizes are turned into 0 before the
    // cast, because converting a negative float to an unsigned integer is undefined.
    width = screenWidth > 0.0f ? static_cast<uint32_t>(screenWidth * 0.5f) : 0u;
    outHeight = height > 0.0f ? static_cast<uint32_t>(height * 0.5f) : 0u;
}

float GameRender::renderHeightFor(float screenHeight, float pointScale)
{
    // The bar's height is given in points and cut to whole pixels: 30 points at a scale of 1.5
    // make 45, and a screen height of 1080 leaves 1035.
    const float topBar = std::trunc(rendersettings::number("ui/top-bar-height-in-points-pc", 0.0f) * pointScale);
    if (rendersettings::flag("ui/render-behind-top-bar-pc", false)) {
        return screenHeight;
    }
    return std::trunc(screenHeight - topBar);
}

Vec2 GameRender::extentOf(const DataTexture& texture)
{
    // The part of the stored texture that holds the picture, for scaling texture coordinates. A
    // target 960 wide in storage 1024 wide gives 0.9375; sampling up to 1 would take in texels
    // beyond the picture.
    return Vec2(float(texture.getWidth()) / float(texture.getStorageWidth()),
                float(texture.getHeight()) / float(texture.getStorageHeight()));
}

void GameRender::bindTarget(unsigned framebuffer, const DataTexture& target)
{
    // Only the size is taken from target, so another target of the same size will do. renderFrame
    // uses this when it pairs the scene framebuffer with the swap target.
    glViewport(0, 0, GLsizei(target.getWidth()), GLsizei(target.getHeight()));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

bool GameRender::useProgram(cocos2d::GLProgram* program)
{
    // The result tells the caller whether uniforms may be set. On success the program is also
    // recorded on the node, which is where captureImage finds the one to put back.
    if (program == nullptr) {
        return false;
    }
    setGLProgram(program);
    program->use();
    return true;
}

GameBoard* GameRender::getBoard() const
{
    // The board, like the camera and the pause state, is asked for on every call, so the layer
    // keeps no pointer that could outlive it.
    return RenderHost::current().getBoard();
}

KRVCamera* GameRender::getCamera() const
{
    return RenderHost::current().getCamera();
}

bool GameRender::isPaused() const
{
    return RenderHost::current().isPaused();
}

// ---------------------------------------------------------------------------------------
// Configuration

void GameRender::readClearColor()
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle(kRenderingConfigFile, failed);
    // On a failed read, a parse error or a missing array, clearColor keeps the value it had.
    if (failed) {
        return;
    }
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject()) {
        return;
    }
    const JSONNode* colour = root->get("clear-color");
    if (colour == nullptr || !colour->isArray()) {
        return;
    }
    for (unsigned i = 0; i < 4; ++i) {
        clearColor[i] = byteOf(colour, i);
    }
}

void GameRender::readVisualHelpers()
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle(kTweakingDebugFile, failed);
    // A failed read counts as an error from the start and skips the parser, so both failures end
    // in the same log line. A helper whose key is absent keeps its earlier value.
    bool error = failed;
    std::unique_ptr<JSONNode> root(failed ? nullptr : JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject()) {
        qz::tools::log("[Tweaking Debug] Error while loading visual helpers!");
        return;
    }
    const JSONNode* helpers = root->get("visualHelpers");
    if (helpers == nullptr || !helpers->isObject()) {
        return;
    }
    if (const JSONNode* hash = helpers->get("SpatialHashGuide")) {
        showSpatialHashGuide = hash->as_double() != 0.0 ? 1 : 0;
    }
    if (const JSONNode* box = helpers->get("Box2DDebugGuide")) {
        showBox2DGuide = box->as_double() != 0.0 ? 1 : 0;
    }
}

void GameRender::readConfiguration(bool withForeground)
{
    // Settings that are missing fall back to different defaults: textured areas, background and
    // scattering are off, while lights, lens flares, distortion and glow are on. Most are only
    // stored here and tested by the conditions in passSteps, so a change shows in the next frame.
    texturedAreas = rendersettings::flag("rendering-user/textured-areas", false) ? 1 : 0;
    if (mainPass) {
        mainPass->setTextured(texturedAreas != 0);
    }
    backgroundEnabled = rendersettings::flag("rendering-user/background", false) ? 1 : 0;
    lightsEnabled = rendersettings::flag("rendering-user/lights-enabled", true) ? 1 : 0;
    if (lightingPass) {
        lightingPass->lightsOn = lightsEnabled != 0;
    }
    if (lightMask) {
        lightMask->fill(0);
        lightMask->upload();
        // Dark everywhere, and so right for every column until the lighting pass draws.
        lightMaskFrom = 0;
        lightMaskTo = lightMask->getWidth();
    }
    scatteringEnabled = rendersettings::flag("rendering-user/scattering-enabled", false) ? 1 : 0;
    readVisualHelpers();
    lensFlaresEnabled = rendersettings::flag("rendering-user/lensflares-enabled", true) ? 1 : 0;
    distortionEnabled = rendersettings::flag("rendering-user/imageSpaceDistortion-enabled", true) ? 1 : 0;
    glowEnabled = rendersettings::flag("rendering-user/glow-enabled", true) ? 1 : 0;
    // With glow off the glow pass is skipped while the combiner still runs, so both targets are
    // blanked here and hold no glow from an earlier frame. The upload goes through unit 1;
    // renderFrame uploads the colour layer there again before the passes run.
    for (DataTexture* glow : {glowTarget.get(), skyGlowTarget.get()}) {
        if (glow != nullptr) {
            glow->fill(0u);
            glow->uploadToUnit(1);
        }
    }
    if (withForeground && mainPass) {
        GameBoard* board = getBoard();
        // A foreground needs both the flag and a name. The name Cave, for example, leads to
        // Backgrounds/Cave_FG.png in storage.
        if (board != nullptr && board->hasForeground && !board->foregroundName.empty()) {
            mainPass->setForeground(fs::locateInStorage("Backgrounds/" + board->foregroundName + "_FG.png"));
        }
    }
}

void GameRender::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == CONFIGURATION_EVENT) {
        readConfiguration(false);
    }
}

// ---------------------------------------------------------------------------------------
// Lasers and colour grading

void GameRender::setColorCorrectionTexture(const std::string& name)
{
    if (colorCorrectionPass) {
        colorCorrectionPass->setLookupTexture(name);
    }
}

void GameRender::registerLaser(LaserDrawable* laser)
{
    // The list keeps bare pointers and owns nothing, so a laser has to be unregistered before it
    // is destroyed. A laser already listed is not added again, which keeps it to one entry.
    if (!entitiesPass || laser == nullptr) {
        return;
    }
    std::vector<LaserDrawable*>& lasers = entitiesPass->lasers;
    if (std::find(lasers.begin(), lasers.end(), laser) == lasers.end()) {
        lasers.push_back(laser);
    }
}

void GameRender::unregisterLaser(LaserDrawable* laser)
{
    if (!entitiesPass) {
        return;
    }
    std::vector<LaserDrawable*>& lasers = entitiesPass->lasers;
    // A laser that is not in the list leaves it unchanged, so unregistering twice does no harm.
    lasers.erase(std::remove(lasers.begin(), lasers.end(), laser), lasers.end());
}

bool GameRender::isLaserRegistered(const LaserDrawable* laser) const
{
    return entitiesPass &&
           std::find(entitiesPass->lasers.begin(), entitiesPass->lasers.end(), laser) != entitiesPass->lasers.end();
}

void GameRender::clearLasers()
{
    if (entitiesPass) {
        entitiesPass->lasers.clear();
    }
}

void GameRender::getLasers(std::vector<LaserDrawable*>& out) const
{
    out.clear();
    if (entitiesPass) {
        // The caller gets a copy of the list, so it can go on iterating while lasers are
        // registered or removed.
        out = entitiesPass->lasers;
    }
}

// ---------------------------------------------------------------------------------------
// The frame

void GameRender::draw(cocos2d::Renderer* renderer, const Mat4&, uint32_t)
{
    renderCommand.init(0.0f);
    // Nothing is drawn yet: the renderer calls back when it works through its queue. It keeps a
    // pointer to the command, which is why the command is a member and why the layer has to live
    // until then. The transform passed in is not used; the view comes from the camera.
    renderCommand.func = [this, renderer]() { renderFrame(renderer); };
    renderer->addCommand(&renderCommand);
}

void GameRender::saveState(SavedState& state)
{
    GLint value = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    // The framebuffer goes into a member rather than into state, and captureImage overwrites the
    // same member. A capture in the middle of renderFrame would make restoreState return to the
    // wrong framebuffer.
    savedFramebuffer = unsigned(value);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &state.arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &state.elementBuffer);
    // restoreState has to use the same order of units: textures[0] belongs to unit 1 and
    // textures[3] to unit 0.
    const unsigned units[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        state.textures[i] = int(passgl::boundTexture(units[i]));
    }
    state.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC, &state.blendSource);
    glGetIntegerv(GL_BLEND_DST, &state.blendDestination);
}

void GameRender::restoreState(const SavedState& state)
{
    const unsigned units[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        passgl::bindTexture(units[i], unsigned(state.textures[i]));
    }
    passgl::blend(state.blend);
    glBlendFunc(GLenum(state.blendSource), GLenum(state.blendDestination));
    glBindFramebuffer(GL_FRAMEBUFFER, savedFramebuffer);
    // The viewport is not among the saved values; it is set to the whole window frame instead.
    if (cocos2d::GLView* view = director->getOpenGLView()) {
        glViewport(0, 0, GLsizei(view->getFrameSize().width), GLsizei(view->getFrameSize().height));
    }
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(state.arrayBuffer));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(state.elementBuffer));
}

bool GameRender::miniMapShows() const
{
    return RenderHost::current().isMiniMapShown();
}

void GameRender::buildBackground(BackgroundDescription& description)
{
    // The old background goes first, so a description without layers leaves none and the frame
    // starts from the clear colour. The changed mark is cleared before that early return;
    // otherwise an empty description would be built again every frame. The caller still has to
    // call init on the new background.
    background.reset();
    description.changed = false;
    if (description.layers.empty()) {
        return;
    }
    background = BackgroundParallax::create();
    for (size_t i = 0; i < description.layers.size(); ++i) {
        const BackgroundDescription::Layer& layer = description.layers[i];
        background->addLayer(layer.path, layer.lights, layer.depth, uint32_t(i), layer.horizonOffset, layer.scaleX,
                             layer.scaleY, layer.verticalRepeat, layer.pixelPerfect);
    }
    background->setSky(description.groundColor, description.skyColor, description.interpolationPoint,
                       description.interpolationLowerOffset);
    background->sunMoonLayer = description.sunMoonLayer;
    background->skyEnabled = description.skyEnabled;
    background->shootingStarsEnabled = description.shootingStarsEnabled;
    background->cloudsEnabled = description.cloudsEnabled;
    background->sunMoonEnabled = description.sunMoonEnabled;
}

void GameRender::fillCellLayers(GameBoard& board, KRVCamera& view)
{
    KRVCamera* camera = &view;
    // The visible range has to be brought up to date before it is read, and the windows prepared
    // before cells are written into them. Temperatures come last because they are written to the
    // same layers that fillCells has just filled.
    camera->updateVisibleCells();
    const VisibleCells& cells = camera->getVisibleCells();
    const cellfill::Layers layers{colorLayer.get(), materialLayer.get(), effectLayer.get(), foregroundLayer.get()};
    const cellfill::Sources sources{board.getGrid(), board.getElectroField(), board.getTemperature()};
    cellfill::prepareWindows(layers, cells);
    cellfill::fillCells(layers, sources, cells);
    // renderFrame uploads the mini map under this same condition, so the texture is neither filled
    // nor sent while the map is hidden.
    if (miniMapShows()) {
        cellfill::fillMiniMap(*miniMapTexture, sources);
        cellfill::drawMiniMapFrame(*miniMapTexture, *camera);
    }
    if (board.getTemperature() != nullptr && board.getTemperature()->visible) {
        cellfill::fillTemperatures(layers, sources, cells);
    }
}

void GameRender::renderFrame(cocos2d::Renderer* renderer)
{
    SavedState state;
    // Saved before any test, so that each early return below can hand the engine its state back.
    saveState(state);

    GameBoard* board = getBoard();
    KRVCamera* camera = getCamera();
    if (board == nullptr || camera == nullptr || board->getGrid() == nullptr) {
        restoreState(state);
        return;
    }
    if (board->getWidth() != boardWidth || board->getHeight() != boardHeight) {
        // The layers were made for another board; drawing this one would write past them.
        if (!loggedSizeMismatch) {
            qz::tools::log("[GameRender::renderFrame] board of %u x %u, layers of %u x %u: nothing drawn",
                           board->getWidth(), board->getHeight(), boardWidth, boardHeight);
            loggedSizeMismatch = true;
        }
        restoreState(state);
        return;
    }

    if (board->getBackground().changed) {
        buildBackground(board->getBackground());
        if (background) {
            background->init(*this);
        }
    }

    fillCellLayers(*board, *camera);

    // At alignment 1 GL reads rows without padding; at 4 it would take a row of 130 bytes as 132
    // and shift each following row. Afterwards 4, GL's initial value, is set again.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    colorLayer->uploadToUnit(1);
    materialLayer->uploadToUnit(2);
    effectLayer->uploadToUnit(3);
    if (miniMapShows()) {
        miniMapTexture->uploadToUnit(4);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // An output scale of 1 over a viewport scale of 0.5 enlarges the picture twofold. The scaling
    // is applied after the view-projection, so it works about the centre of the screen. A viewport
    // scale of 0 falls back to 1 instead of dividing by zero.
    const float scale = viewportScale != 0.0f ? outputScale / viewportScale : 1.0f;
    viewMatrix = Mat4::scale(scale, scale, scale) * camera->getViewProjection();
    inverseViewMatrix = viewMatrix.getInversed();

    // Both stacks are reset so that the engine's node transform does not add to viewMatrix. Each
    // push has its pop at the end of the method, so no return may be put in between.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    // The passes blend into what lies below; the engine's own blending is given back at the end.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    if (!backdropShown()) {
        // No backdrop (switched off, or a description without layers): the scene starts from
        // the clear colour every frame.
        bindTarget(sceneFramebuffer, *swapTarget);
        // Stored bytes become fractions, 51 giving 0.2. Transparent black is set again right after
        // the clear, so later clears do not pick up the backdrop colour.
        glClearColor(clearColor[0] / 255.0f, clearColor[1] / 255.0f, clearColor[2] / 255.0f, clearColor[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, skyGlowFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const PassStep& step : passSteps()) {
        // The condition comes first because the background's slot may be empty.
        if (step.draws(*this)) {
            step.pass(*this)->render(*this);
        }
    }

    restoreState(state);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (renderer != nullptr) {
        // A fixed figure for the engine's statistics, however many passes were drawn.
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(6);
    }
}

// ---------------------------------------------------------------------------------------
// Relayout

void GameRender::relayout()
{
    // Without a context the old targets stay as they are. The board-sized targets and their
    // framebuffers are not touched at all, since a resize does not change the board.
    if (!cocos2d::gl::hasContext()) {
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The old targets and framebuffers go before the new ones are made, so a resize leaks none.
    destroyScreenTargets();
    createScreenTargets();
    swapFramebuffer = makeFramebuffer(swapTarget->getTexture()->getName());
    sceneFramebuffer = makeFramebuffer(sceneTarget->getTexture()->getName());
    auxFramebuffer = makeFramebuffer(auxTarget->getTexture()->getName());
    glowFramebuffer = makeFramebuffer(glowTarget->getTexture()->getName());
    skyGlowFramebuffer = makeFramebuffer(skyGlowTarget->getTexture()->getName());
    glowBlurFramebuffer = makeFramebuffer(glowBlurTarget->getTexture()->getName());
    glowBlurAuxFramebuffer = makeFramebuffer(glowBlurAuxTarget->getTexture()->getName());
    skyBlurFramebuffer = makeFramebuffer(skyBlurTarget->getTexture()->getName());
    skyBlurAuxFramebuffer = makeFramebuffer(skyBlurAuxTarget->getTexture()->getName());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));

    // The path is held by the main pass, so it has to be copied before destroyPasses and given to
    // the new pass afterwards.
    const std::string foreground = mainPass ? mainPass->getForegroundPath() : std::string();
    destroyPasses();
    if (GameBoard* board = getBoard()) {
        // Built whether or not the description is marked as changed, because destroyPasses has
        // dropped the old one. The mark is cleared on the way, so the next frame does not build it
        // again.
        buildBackground(board->getBackground());
        if (background) {
            background->init(*this);
        }
    }
    createPasses();
    if (!foreground.empty()) {
        mainPass->setForeground(foreground);
    }
    // The player's light setting holds across a resize (a new lighting pass starts dark).
    lightingPass->lightsOn = lightsEnabled != 0;
}

// ---------------------------------------------------------------------------------------
// Capture

cocos2d::Image* GameRender::captureImage(float x, float y, float width, float height, const cocos2d::Size& outputSize)
{
    // The picture is the finished scene: the scene target after colour correction, waves and
    // sprites. The swap target would be the blurred glow by the end of a frame with glow on.
    if (!cocos2d::gl::hasContext() || !sceneTarget || !auxTarget) {
        return nullptr;
    }
    // The region is measured in pixels of the scene target, which is about half the window in each
    // direction, and not in window pixels.
    const float sceneWidth = float(sceneTarget->getWidth());
    const float sceneHeight = float(sceneTarget->getHeight());
    x = std::clamp(x, 0.0f, sceneWidth);
    y = std::clamp(y, 0.0f, sceneHeight);
    width = std::clamp(width, 0.0f, sceneWidth);
    height = std::clamp(height, 0.0f, sceneHeight);
    constexpr float kEpsilon = 1.1920929e-7f;
    if (width <= kEpsilon || height <= kEpsilon || outputSize.width <= kEpsilon || outputSize.height <= kEpsilon) {
        return nullptr;
    }
    const int outW = static_cast<int>(outputSize.width);
    const int outH = static_cast<int>(outputSize.height);
    // An output size of 0.5 passes the test above but is cut to 0 here.
    if (outW <= 0 || outH <= 0) {
        return nullptr;
    }
    // The image starts with one reference and is not autoreleased, so the caller owns it and has
    // to release it.
    auto* image = new cocos2d::Image();
    std::vector<uint8_t> flipped;
    try {
        // The buffer is allocated before any GL state is changed, so this failure can return
        // without restoring anything. An output of 1920 x 1080 takes 8294400 bytes.
        flipped.resize(size_t(outW) * size_t(outH) * 4u);
    } catch (const std::bad_alloc&) {
        delete image;
        return nullptr;
    }

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    savedFramebuffer = unsigned(previousFramebuffer);
    // The aux target serves as scratch space, and what it held is lost. The scene target is only
    // read.
    glBindFramebuffer(GL_FRAMEBUFFER, auxFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    // A copy, not a blend over what the aux target held.
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    passgl::blend(false);
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    const unsigned unitOne = passgl::boundTexture(1);
    passgl::bindTexture(1, sceneTarget->getTexture());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    screenQuad.bind();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, outW, outH);

    cocos2d::GLProgram* previousProgram = getGLProgram();
    // useProgram replaces the node's program, which drops the node's reference to the old one. The
    // extra reference keeps it alive until it is set again below.
    if (previousProgram != nullptr) {
        previousProgram->retain();
    }
    if (useProgram(clippingProgram)) {
        const Vec2 extent = extentOf(*sceneTarget);
        passgl::set2f(clippingProgram, "u_vertexScale", 1.0f, 1.0f);
        passgl::set2f(clippingProgram, "u_uvSize", extent.x, extent.y);
        // The region is passed as fractions of the scene: x = 240 and a width of 480 in a scene
        // 960 wide become 0.25 and 0.5.
        passgl::set4f(clippingProgram, "u_clipRegion", x / sceneWidth, y / sceneHeight, width / sceneWidth,
                      height / sceneHeight);
        screenQuad.drawAll();
    }

    const std::vector<uint8_t> read = cocos2d::gl::readPixels(0, 0, outW, outH);
    const size_t row = size_t(outW) * 4u;
    // If the sizes differ, the copy is skipped and the buffer keeps the zeros from resize, so the
    // result is a fully transparent picture rather than null.
    if (read.size() == flipped.size()) {
        for (int i = 0; i < outH; ++i) {
            // GL delivers the bottom row first while the image starts at the top, so the rows are
            // reversed: with three rows, row 0 comes from row 2.
            std::copy_n(read.begin() + std::ptrdiff_t(size_t(outH - 1 - i) * row), row,
                        flipped.begin() + std::ptrdiff_t(size_t(i) * row));
        }
    }
    // The image makes its own copy of the pixels, so flipped may go at the end of the method. The
    // arguments 8 and false mean eight bits per channel and alpha that is not premultiplied.
    const bool made = image->initWithRawData(flipped.data(), ssize_t(flipped.size()), outW, outH, 8, false);

    glBindFramebuffer(GL_FRAMEBUFFER, savedFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    passgl::blend(blending);
    if (previousProgram != nullptr) {
        useProgram(previousProgram);
        previousProgram->release();
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    passgl::bindTexture(1, unitOne);
    glActiveTexture(GLenum(activeUnit));
    // Tested only after the GL state is restored, so a failed image leaves the engine's state just
    // as a good one does.
    if (!made) {
        delete image;
        return nullptr;
    }
    return image;
}
