#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "foundation/GlobalNotifier.h"
#include "math/Mat4.h"
#include "pictures/DataTexture.h"
#include "render/RenderMesh.h"
#include "renderer/RenderCommand.h"

namespace cocos2d {
class Director;
class GLProgram;
class Image;
class Renderer;
} // namespace cocos2d

class BackgroundParallax;
class CombinerPass;
class ColorCorrectionPass;
class EntitiesPass;
class GameBoard;
class KRVCamera;
class GlowPass;
class LensFlarePass;
class LightingPass;
class LightScatteringPass;
class MainPass;
class MaskingPass;
class NavigationMapPass;
class ParticleSystemPass;
class RenderPass;
class ThreadsManager;
class WaterPass;
class WavesPass;
struct BackgroundDescription;
struct LaserDrawable;

// The node that draws the world. The gameplay scene makes one while it shows a board (named
// "Render", under its "bottom_left" anchor). Its draw only queues a render command; the
// command's function, renderFrame, is the frame: it fills the per-cell layers from the cells
// the camera sees, uploads them, takes the camera's matrix and runs the passes in a fixed order
// through off-screen targets to the framebuffer that was bound when it began, leaving the GL
// state as it found it.
//
// The members below are what the passes work with: each pass gets the layer in its init and
// render and reads and writes them directly. Needs a GL context: create() gives null without.
class GameRender : public cocos2d::Layer, public qz::tools::GlobalListener {
public:
    static constexpr const char* CONFIGURATION_EVENT = "updateGameRenderConfiguration";
    static constexpr uint32_t MESH_TILE = 60;

    // The layer made last and still alive, or null.
    static GameRender* current;

    // Null when the layer cannot be made (no GL context).
    static GameRender* create();

    GameRender();
    ~GameRender() override;

    bool init() override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    // The frame.
    void renderFrame(cocos2d::Renderer* renderer);
    // The window's size changed: new screen-sized targets, background and passes.
    void relayout();
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // A picture of a rectangle of the finished scene (scene target pixels, drawn through the aux
    // target) scaled to outputSize; the caller owns it. Null for an empty rectangle or output.
    cocos2d::Image* captureImage(float x, float y, float width, float height, const cocos2d::Size& outputSize);

    // Shows another colour look-up picture, until the board on screen takes another table (the
    // colour correction pass follows the board's table by itself).
    void setColorCorrectionTexture(const std::string& name);

    // Lasers drawn by the entities pass, in registration order, each once.
    void registerLaser(LaserDrawable* laser);
    void unregisterLaser(LaserDrawable* laser);
    bool isLaserRegistered(const LaserDrawable* laser) const;
    void clearLasers();
    void getLasers(std::vector<LaserDrawable*>& out) const;

    // The board mesh of a board of W x H cells: tiles of 60 cells, vertices (x, y, u, v) row by
    // row from the bottom, centred on the board's middle.
    static void buildBoardMesh(uint32_t width, uint32_t height, std::vector<float>& vertices,
                               std::vector<uint16_t>& indices);
    // Half the screen: (width x 0.5, render height x 0.5), each truncated.
    static void halfScreen(float screenWidth, float renderHeight, uint32_t& width, uint32_t& height);
    // The height the world is drawn in: the screen height, less the top bar unless the world is
    // drawn behind it ("ui/top-bar-height-in-points-pc", "ui/render-behind-top-bar-pc").
    static float renderHeightFor(float screenHeight, float pointScale);
    // (requested / stored) of a data texture: the part of its storage that holds data.
    static cocos2d::Vec2 extentOf(const DataTexture& texture);

    // The board on screen and its camera (RenderHost), or null.
    GameBoard* getBoard() const;
    KRVCamera* getCamera() const;
    bool isPaused() const;
    // Binds a framebuffer and sets the viewport to a target's size.
    static void bindTarget(unsigned framebuffer, const DataTexture& target);
    // Makes a program the node's program and uses it; false (nothing to draw with) for none.
    bool useProgram(cocos2d::GLProgram* program);

    // --- programs and meshes --------------------------------------------------------------
    cocos2d::GLProgram* simpleProgram = nullptr;
    cocos2d::GLProgram* clippingProgram = nullptr;
    int uvSizeLocation = -1;
    int vertexScaleLocation = -1;
    RenderMesh boardMesh;
    RenderMesh screenQuad;
    RenderMesh unitQuad;

    // --- per-cell layers (the board's size) -----------------------------------------------
    std::unique_ptr<DataTexture> colorLayer;
    std::unique_ptr<DataTexture> materialLayer;
    std::unique_ptr<DataTexture> effectLayer;
    std::unique_ptr<DataTexture> foregroundLayer;
    std::unique_ptr<DataTexture> miniMapTexture;
    std::unique_ptr<AlphaDataTexture> lightMask;
    // The light mask's columns [lightMaskFrom, lightMaskTo) hold the light of the last drawn
    // frame: the columns the camera shows, or every column on the frame after a light reader
    // (LightCounter) asked for one beyond them, which sets lightMaskWanted. Readers run on the
    // board step's workers; the lighting pass writes these between steps.
    std::atomic<uint32_t> lightMaskFrom{0};
    std::atomic<uint32_t> lightMaskTo{0};
    std::atomic<bool> lightMaskWanted{true};
    uint32_t boardWidth = 0;
    uint32_t boardHeight = 0;

    // --- render targets and their framebuffers ---------------------------------------------
    std::unique_ptr<DataTexture> swapTarget;
    std::unique_ptr<DataTexture> sceneTarget;
    std::unique_ptr<DataTexture> auxTarget;
    std::unique_ptr<DataTexture> glowTarget;
    // The sky's glow (sun, moon, lightning) apart from what glows in the world: colour darkened
    // where entities and cells stand in front, alpha what of the sky those leave seen (1 open
    // sky, 0 covered). The glow pass blurs the world's glow at half size (across into
    // glowBlurAuxTarget, up into glowBlurTarget) and the sky's, which is smooth, at a quarter
    // (skyBlurAuxTarget, skyBlurTarget); the combiner lets the sky's blur through only where the
    // sky is seen.
    std::unique_ptr<DataTexture> skyGlowTarget;
    std::unique_ptr<DataTexture> glowBlurTarget;
    std::unique_ptr<DataTexture> glowBlurAuxTarget;
    std::unique_ptr<DataTexture> skyBlurTarget;
    std::unique_ptr<DataTexture> skyBlurAuxTarget;
    std::unique_ptr<DataTexture> lightDataTarget;
    std::unique_ptr<DataTexture> occlusionTarget;
    std::unique_ptr<DataTexture> lightMapTarget;
    unsigned swapFramebuffer = 0;
    unsigned sceneFramebuffer = 0;
    unsigned auxFramebuffer = 0;
    unsigned glowFramebuffer = 0;
    unsigned skyGlowFramebuffer = 0;
    unsigned glowBlurFramebuffer = 0;
    unsigned glowBlurAuxFramebuffer = 0;
    unsigned skyBlurFramebuffer = 0;
    unsigned skyBlurAuxFramebuffer = 0;
    unsigned lightDataFramebuffer = 0;
    unsigned occlusionFramebuffer = 0;
    unsigned lightMaskFramebuffer = 0;
    unsigned lightMapFramebuffer = 0;

    // --- view ---------------------------------------------------------------------------------
    cocos2d::Mat4 viewMatrix;
    cocos2d::Mat4 inverseViewMatrix;
    float viewportScale = 1.0f;
    float outputScale = 1.0f;
    uint8_t clearColor[4] = {0, 0, 0, 0};
    // The framebuffer bound when the current frame (or capture) began.
    unsigned savedFramebuffer = 0;
    float renderHeight = 0.0f;

    // --- passes -------------------------------------------------------------------------------
    // Each pass in its own member; the frame's table of passes (GameRender.cpp) says in which
    // order they are made and draw, and when each one draws.
    std::unique_ptr<BackgroundParallax> background;
    std::unique_ptr<MainPass> mainPass;
    std::unique_ptr<MaskingPass> maskingPass;
    std::unique_ptr<WaterPass> waterPass;
    std::unique_ptr<WavesPass> wavesPass;
    std::unique_ptr<GlowPass> glowPass;
    std::unique_ptr<CombinerPass> combinerPass;
    std::unique_ptr<ColorCorrectionPass> colorCorrectionPass;
    std::unique_ptr<LightingPass> lightingPass;
    std::unique_ptr<EntitiesPass> entitiesPass;
    std::unique_ptr<LightScatteringPass> lightScatteringPass;
    std::unique_ptr<LensFlarePass> lensFlarePass;
    std::unique_ptr<ParticleSystemPass> particleSystemPass;
    std::unique_ptr<NavigationMapPass> navigationMapPass;

    // --- toggles ------------------------------------------------------------------------------
    uint8_t showBox2DGuide = 0;
    uint8_t showSpatialHashGuide = 0;
    uint8_t texturedAreas = 1;
    uint8_t backgroundEnabled = 1;
    uint8_t scatteringEnabled = 1;
    uint8_t lightsEnabled = 1;
    uint8_t lensFlaresEnabled = 1;
    uint8_t distortionEnabled = 1;
    uint8_t glowEnabled = 1;

    // --- temperature limits of the board ----------------------------------------------------
    float maxTemp = 0.0f;
    float minTemp = 0.0f;
    float veryHotTemp = 0.0f;
    float hotTemp = 0.0f;

    ThreadsManager* workers = nullptr;
    cocos2d::Director* director = nullptr;
    cocos2d::CustomCommand renderCommand;

private:
    // One pass of the frame: its member of the layer and when it draws.
    struct PassStep {
        // Makes the pass into its member; null for the backdrop, which the layer makes anew
        // with each background.
        RenderPass* (*make)(GameRender& layer);
        // The pass in its member; null while it is not made.
        RenderPass* (*pass)(GameRender& layer);
        void (*drop)(GameRender& layer);
        bool (*draws)(const GameRender& layer);
    };
    // The step of the pass held in Member (a pointer to a std::unique_ptr member of a pass);
    // MadeWithPasses false for the backdrop.
    template <auto Member, bool MadeWithPasses = true>
    static PassStep step(bool (*draws)(const GameRender& layer));
    // The passes in the order they draw in a frame: the layer makes and initialises them in
    // the same order, and the frame runs each one whose condition holds.
    static const std::vector<PassStep>& passSteps();
    // The backdrop (the background's layers, then the light scattering) draws this frame.
    bool backdropShown() const;

    void createPasses();
    void destroyPasses();
    void createScreenTargets();
    void destroyScreenTargets();
    unsigned makeFramebuffer(unsigned texture);
    void buildBackground(BackgroundDescription& description);
    void readClearColor();
    void readConfiguration(bool withForeground);
    void readVisualHelpers();
    bool miniMapShows() const;
    void fillCellLayers(GameBoard& board, KRVCamera& camera);

    // GL state of the engine, taken at the start of a frame and given back at its end.
    struct SavedState {
        int arrayBuffer = 0;
        int elementBuffer = 0;
        int textures[4] = {0, 0, 0, 0}; // units 1, 2, 3, 0
        bool blend = false;
        int blendSource = 0;
        int blendDestination = 0;
    };
    void saveState(SavedState& state);
    void restoreState(const SavedState& state);

    bool loggedSizeMismatch = false;
};
