// The world view's data as the game loads it: every background with its pictures, the
// exceptions file, the rendering pictures and configuration, and every program of the render
// layer and its passes, compiled and linked with the uniforms the passes set. The program part
// skips without an off-screen GL context.

#include "support/RenderLayerFixture.h"

#include <algorithm>
#include <filesystem>

#include "platform/Image.h"
#include "render/RayMaterial.h"
#include "render/passes/MainPass.h"
#include "render/passes/PassGL.h"
#include "support/LogCapture.h"
#include "renderer/GLProgram.h"
#include "world/PointSprite.h"

namespace {

using testsupport::Pixel;

// Checks the files the render layer depends on against what the code reads from them, so that a
// missing picture, a misplaced atlas index or a lost uniform fails with its own name. The first
// three tests decode pictures and parse JSON without opening a view; the last opens one, because
// shaders can be compiled only with a GL context. The class adds nothing to its fixture, and each
// test loads what it needs and shares no variables with the others. SCOPED_TRACE and the streamed
// names matter, since nearly all checks run inside loops.
class RenderData : public testsupport::RenderLayerTest {};

TEST_F(RenderData, EveryBackgroundLoadsWithItsPictures)
{
    // Comes before the depot is asked for anything, because the pictures below are opened through
    // storage paths.
    copyBackgroundsToStorage();
    BackgroundDepot& depot = BackgroundDepot::getInstance();
    std::vector<std::string> names = depot.getAllNames();
    // The comparison depends on order, so the names are sorted first. Capitals sort before small
    // letters, which puts "black" after "NightCity" in the expected list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cavern", "Dunes", "Meadow", "NightCity", "black", "pixelArtGrid",
                                               "wasteland"}));
    // Gathered over every layer of every background and checked once after the loop: no single
    // background has to show all three features, but the set as a whole must.
    bool pixelPerfect = false, repeating = false, lights = false;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const BackgroundDescription& description = depot.get(StringHash(name));
        // An ASSERT inside the loop ends the whole test, so the backgrounds after a layerless one
        // are not examined.
        ASSERT_FALSE(description.layers.empty());
        EXPECT_LE(description.layers.size(), 4u);
        for (const BackgroundDescription::Layer& layer : description.layers) {
            // The main picture and the night lights go through the same check. An empty path means
            // that there is no picture to open, as for a layer without lights.
            for (const std::string& path : {layer.path, layer.lights}) {
                if (path.empty()) continue;
                cocos2d::Image image;
                // EXPECT rather than ASSERT, so that one unreadable picture does not hide the
                // others.
                EXPECT_TRUE(image.initWithImageFile(fs::getStoragePath(path))) << path;
                EXPECT_GT(image.getWidth(), 0) << path;
            }
            // A layer's drawn size is its picture's size times these scales, so a zero would leave
            // it with no extent.
            EXPECT_GT(layer.scaleX, 0.0f);
            EXPECT_GT(layer.scaleY, 0.0f);
            pixelPerfect = pixelPerfect || layer.pixelPerfect;
            repeating = repeating || layer.verticalRepeat;
            lights = lights || !layer.lights.empty();
        }
    }
    EXPECT_TRUE(pixelPerfect && repeating && lights) << "one pixel-perfect, one repeating, one with night lights";

    // The exceptions name real backgrounds.
    for (const std::string& name : depot.getExceptions()) {
        EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name;
    }
    for (const char* preset : {"Pixelart"}) {
        // Stops before the preset's list is read if the preset is unknown. The enabled names must
        // then be among the backgrounds found above, just like the exceptions.
        ASSERT_TRUE(depot.hasPreset(preset));
        for (const std::string& name : depot.getEnabledForPreset(preset)) {
            EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name;
        }
    }
}

TEST_F(RenderData, RenderingPicturesAndSettingsAreThere)
{
    // The expected size in pixels; the name carries neither folder nor extension, which are added
    // when the picture is opened.
    struct Picture {
        const char* name;
        int width, height;
    };
    for (const Picture& p : {Picture{"Astra", 128, 64}, Picture{"stars", 128, 128}, Picture{"starsProps", 64, 64},
                             Picture{"fallingStar", 8, 64}, Picture{"LUTTable", 256, 64}}) {
        cocos2d::Image image;
        // The size is compared exactly. For LUTTable, 256 x 64 follows from the table layout: 16
        // blue squares of 16 pixels across, and 4 day tables of 16 rows.
        ASSERT_TRUE(image.initWithImageFile(std::string("GameResources/Graphics/Rendering/") + p.name + ".png"))
            << p.name;
        EXPECT_EQ(image.getWidth(), p.width) << p.name;
        EXPECT_EQ(image.getHeight(), p.height) << p.name;
    }

    // The colour tables: four 16 x 16 x 16 tables stacked from the bottom, one per day state
    // (midnight, dawn, noon, dusk); within a table the blue levels lie side by side, each a
    // square of red across and green up. Noon leaves greys as they are, night is darker and
    // bluish, and dawn and dusk lie between.
    for (const char* name : {"LUTTable", "LUTTableUnicorn", "LUTTableNuke"}) {
        // All three variants must share one layout, but only their size is checked here. The
        // colours are examined below for LUTTable alone.
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithImageFile(std::string("GameResources/Graphics/Rendering/") + name + ".png")) << name;
        EXPECT_EQ(image.getWidth(), 256) << name;
        EXPECT_EQ(image.getHeight(), 64) << name;
    }
    cocos2d::Image table;
    ASSERT_TRUE(table.initWithImageFile("GameResources/Graphics/Rendering/LUTTable.png"));
    // Must be an ASSERT: entry() works out raw offsets with a fixed width of 256 and 64 rows and
    // has no bounds check, so another size would give wrong colours or a read past the pixels.
    ASSERT_EQ(table.getWidth(), 256);
    ASSERT_EQ(table.getHeight(), 64);
    // Entry (r, g, b), each 0..15, of day table t.
    auto entry = [&](int t, int r, int g, int b) {
        // The blue level picks the square and red the column within it: b = 2, r = 5 gives x = 37.
        const int x = b * 16 + r;
        // Rows are stored from the top while the tables are stacked from the bottom, hence the
        // flip. Noon (t = 2) with g = 0 lies in row 63 - 32 = 31; dusk with g = 15 lies in row 0.
        const int y = 63 - (t * 16 + g);
        // Counts four bytes a pixel. Continuing the example, x = 37 and y = 31 give byte (31 * 256
        // + 37) * 4 = 31892.
        const unsigned char* p = table.getData() + (size_t(y) * 256 + size_t(x)) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // Brightness as the plain sum of the channels, from 0 to 765; alpha is left out.
    auto sum = [](const Pixel& p) { return p.r + p.g + p.b; };
    // The order is the stacking order, as these values are passed to entry() as the table number
    // t.
    enum { Midnight, Dawn, Noon, Dusk };
    for (int v = 0; v < 16; ++v) {
        // Levels 0..15 are spread over 0..255 in steps of 17: level 7 is 119 and level 15 is 255.
        // The tolerance of 1 allows for rounding in the picture.
        const Pixel grey = entry(Noon, v, v, v);
        EXPECT_NEAR(grey.r, v * 17, 1) << "noon grey " << v;
        EXPECT_NEAR(grey.g, v * 17, 1) << "noon grey " << v;
        EXPECT_NEAR(grey.b, v * 17, 1) << "noon grey " << v;
    }
    // Pure red, green and blue stay themselves at noon: the layout's axes.
    EXPECT_GT(entry(Noon, 15, 0, 0).r, 240);
    // If two axes were swapped, this entry would hold green or blue instead of red. The wide
    // bounds, above 240 and below 20, catch that without demanding exact values.
    EXPECT_LT(entry(Noon, 15, 0, 0).g, 20);
    EXPECT_GT(entry(Noon, 0, 15, 0).g, 240);
    EXPECT_LT(entry(Noon, 0, 15, 0).b, 20);
    EXPECT_GT(entry(Noon, 0, 0, 15).b, 240);
    EXPECT_LT(entry(Noon, 0, 0, 15).r, 20);
    // Samples levels 3, 7, 11 and 15 on each axis, 64 colours in all. Black is left out, since
    // nothing can be strictly darker than it.
    for (int r = 3; r < 16; r += 4) {
        for (int g = 3; g < 16; g += 4) {
            for (int b = 3; b < 16; b += 4) {
                const int noon = sum(entry(Noon, r, g, b));
                // Midnight has to lose about a quarter of noon's brightness, with 10 to spare for
                // dark colours. The arithmetic is in whole numbers: a noon sum of 153 gives 114 +
                // 10 = 124 as the bound.
                EXPECT_LT(sum(entry(Midnight, r, g, b)), noon * 3 / 4 + 10) << r << ", " << g << ", " << b;
                EXPECT_LT(sum(entry(Midnight, r, g, b)), sum(entry(Dawn, r, g, b))) << r << ", " << g << ", " << b;
                EXPECT_LT(sum(entry(Midnight, r, g, b)), sum(entry(Dusk, r, g, b))) << r << ", " << g << ", " << b;
            }
        }
    }
    // White goes in with equal channels, so any difference between the channels that come out is
    // the table's own tint.
    const Pixel nightWhite = entry(Midnight, 15, 15, 15);
    EXPECT_GT(nightWhite.b, nightWhite.r + 30) << nightWhite;
    const Pixel duskWhite = entry(Dusk, 15, 15, 15);
    EXPECT_GT(duskWhite.r, duskWhite.b + 60) << "dusk is warm: " << duskWhite;

    // Starts as true, so the check after the read passes only if the read itself clears it.
    bool failed = true;
    std::unique_ptr<qz::tools::JSONNode> debug(
        qz::tools::JSONNode::parse(fs::readFileFromBundle("GameResources/Config/tweaking_debug.json", failed)));
    ASSERT_FALSE(failed);
    ASSERT_NE(debug, nullptr);
    // Each parent node is asserted before its children are looked up through it.
    ASSERT_NE(debug->get("visualHelpers"), nullptr);
    EXPECT_NE(debug->get("visualHelpers")->get("SpatialHashGuide"), nullptr);
    EXPECT_NE(debug->get("visualHelpers")->get("Box2DDebugGuide"), nullptr);
    std::unique_ptr<qz::tools::JSONNode> rendering(
        qz::tools::JSONNode::parse(fs::readFileFromBundle("GameResources/Config/config_rendering.json", failed)));
    ASSERT_NE(rendering, nullptr);
    ASSERT_NE(rendering->get("clear-color"), nullptr);
    // Four components, the number that a GL clear colour takes.
    EXPECT_EQ(rendering->get("clear-color")->as_array().size(), 4u);
    // The widest view is the min-zoom width.
    EXPECT_GT(rendering->get("camera-minZoom-width")->as_double(), rendering->get("camera-maxZoom-width")->as_double());
}

TEST_F(RenderData, EveryElementsPatchLiesInTheAtlasAndEveryEffectMaterialReads)
{
    // The atlas: each descriptor's "textureIndexes" pair, in steps of the configured cell size,
    // is the corner of a whole patch inside the picture.
    cocos2d::Image atlas;
    ASSERT_TRUE(atlas.initWithImageFile(MainPass::ATLAS_PATH));
    // The step is the distance between index positions and the area is the side of a patch, so the
    // two may differ. With a step of 10 and an area of 40, pair (2, 1) would start at (20, 10) and
    // end at (60, 50).
    const int step = int(ConfigManager::get("rendering")->get("texture-atlas-cell-size")->as_double());
    const int area = int(ConfigManager::get("rendering")->get("texture-atlas-area-size")->as_double());
    // A step of 0 would put every pair at the corner, and an area of 0 would shrink every patch to
    // a point; either way the bounds check below would prove little.
    ASSERT_GT(step, 0);
    ASSERT_GT(area, 0);
    size_t pairs = 0;
    for (const auto& [name, descriptor] : ParticleDescriptorDepot::getInstance()->all()) {
        for (const auto& [u, v] : descriptor->textureIndexes) {
            ++pairs;
            const int x = u * step;
            const int y = v * step;
            // The far edges use <=, because a patch may end exactly on the picture's border.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + area <= atlas.getWidth() && y + area <= atlas.getHeight())
                << name.text() << " (" << u << ", " << v << ")";
        }
    }
    // Guards against an empty result: with no descriptors loaded, the loops above would pass
    // without checking anything.
    EXPECT_GT(pairs, 50u);

    // Every material file reads whole, with its pictures (read afresh, not through the caches
    // the drawn tests use).
    testsupport::LogCapture log;
    size_t materials = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PointSpriteMaterial::FOLDER)) {
        if (entry.path().extension() != ".json") continue;
        ++materials;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // Built from the file name without its extension. Anything logged while loading lands in
        // the capture, which is examined at the end.
        PointSpriteMaterial material(name);
        EXPECT_GT(material.imageWidth, 0);
        ASSERT_FALSE(material.animations.empty());
        EXPECT_GT(material.frameWidth, 0.0f);
        // Frame sizes are fractions of the picture, so four animations may each be at most 0.25
        // high. The small margin absorbs float rounding, as with three rows of one third.
        EXPECT_LE(material.frameHeight * float(material.animations.size()), 1.0f + 1e-5f) << "one row an animation";
        for (const PointSpriteAnimation& animation : material.animations) {
            EXPECT_GT(animation.frameCount, 0);
            // The same rule across the row: eight frames may each be at most 0.125 wide.
            EXPECT_LE(material.frameWidth * float(animation.frameCount), 1.0f + 1e-5f) << "frames in the row";
            // Together with the next check this keeps the longest duration above zero as well.
            EXPECT_GT(animation.frameDurationMin, 0.0f);
            EXPECT_LE(animation.frameDurationMin, animation.frameDurationMax);
            EXPECT_LE(animation.sizeMin, animation.sizeMax);
        }
    }
    // An exact count, so a material added to the folder needs this number raised; it also fails if
    // the folder yields nothing.
    EXPECT_EQ(materials, 5u);
    size_t rays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RayMaterial::FOLDER)) {
        if (entry.path().extension() != ".json") continue;
        ++rays;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        RayMaterial material(name);
        for (const std::string& picture : {material.centerFile, material.envelopeFile, material.tipFile}) {
            cocos2d::Image image;
            // The picture names are appended directly to the folder, with no separator in between,
            // so FOLDER has to end in one.
            EXPECT_TRUE(image.initWithImageFile(std::string(RayMaterial::FOLDER) + picture)) << picture;
        }
        EXPECT_GT(material.centerSpeed, 0.0f);
    }
    EXPECT_EQ(rays, 2u);
    // A problem that is only logged would slip past the checks above. The capture was opened
    // before the first loop, so this covers both folders.
    EXPECT_TRUE(log.lines().empty()) << log.raw();
}

TEST_F(RenderData, EveryProgramLinksWithTheUniformsItsPassSets)
{
    // Has to come first, since compiling, linking and asking for locations all need a current GL
    // context.
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // One vertex and fragment pair with the names that its pass looks up. Rows that leave out the
    // fourth list get the two default attributes; sunVisibility and pointSprite bring their own.
    struct Program {
        const char* vertex;
        const char* fragment;
        std::vector<const char*> uniforms;
        std::vector<const char*> attributes = {"a_position", "a_texCoord"};
    };
    // The unit is the pair, not the file, because linking can fail between two shaders that each
    // compile. That is why main.vert and wave.vert appear with several fragments. When a pass
    // starts to set another uniform, its row here has to grow with it.
    const Program programs[] = {
        {"simple.vert", "simple.frag", {"CC_Texture1", "u_uvSize", "u_vertexScale"}},
        {"clipping.vert", "simple.frag", {"CC_Texture1", "u_uvSize", "u_vertexScale", "u_clipRegion"}},
        {"main.vert", "main.frag", {"CC_MVPMatrix", "CC_Texture1", "u_gridUVSize"}},
        {"lightDir.vert",
         "lightDirSimple.frag",
         {"CC_MVPMatrix", "CC_Texture0", "CC_Texture1", "CC_Texture2", "CC_Texture3", "u_uvSize",
          "u_occlusionMapUVSize", "u_gridHalf", "u_gridSize", "u_PixelUVSize", "u_lightIntensity"}},
        {"colorCorrect.vert",
         "colorCorrect.frag",
         {"CC_MVPMatrix", "CC_Texture0", "CC_Texture1", "CC_Texture2", "CC_Texture3", "u_uvSize", "u_vertexScale",
          "u_lightMapUVSize", "u_gridHalf", "u_weight", "u_fromIndex", "u_toIndex"}},
        {"combiner.vert",
         "combinerNoGlow.frag",
         {"CC_Texture1", "u_diffUVSize", "u_contrast", "u_brightness", "u_vertexScale"}},
        {"texQuadScaledMask.vert",
         "texQuadScaledMask.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture3", "u_vertexScale", "u_vertexOffset", "u_color", "u_brightness",
          "u_uvSize", "u_uvPos", "maskEnabled", "u_orientation", "u_uvSizeBWMask", "u_uvBWPos", "maskOffset",
          "maskScale"}},
        {"main.vert",
         "mainTextured.frag",
         {"CC_MVPMatrix", "CC_Texture0", "CC_Texture1", "CC_Texture2", "CC_Texture3", "u_gridUVSize", "u_cellUVSize",
          "u_detailUVSize", "u_detailPixelUVSize", "u_detailAreaUVSize", "u_detailAreaScale", "u_detailAreaUVMul",
          "u_gridToDetailRatio", "u_timeCurliness", "u_timeSpeed"}},
        {"main.vert",
         "mainForeground.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture3", "u_gridUVSize", "u_cellSize", "u_foregroundCellSize",
          "u_textureSize"}},
        {"main.vert", "mainTexturedOcclusion.frag", {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_gridUVSize"}},
        {"simple.vert", "mainTexturedGridOcclusion.frag", {"CC_Texture1", "u_uvSize", "u_vertexScale"}},
        {"main.vert",
         "mainEmissive.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_gridUVSize", "u_cellUVSize"}},
        {"main.vert", "mainLights.frag", {"CC_MVPMatrix", "CC_Texture1", "u_gridUVSize"}},
        {"light.vert",
         "light.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_vertexOffset", "u_vertexScale", "u_occlusionUVSize",
          "u_occlusionVOffset", "u_multiplier", "u_lightCol"}},
        {"light.vert",
         "light_hard.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_vertexOffset", "u_vertexScale", "u_occlusionUVSize",
          "u_occlusionVOffset", "u_multiplier", "u_lightCol"}},
        {"lightOcclusion.vert", "lightOcclusion.frag", {"CC_Texture1", "u_lightSizeUV", "u_lightCenter"}},
        {"laser.vert",
         "laser.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "CC_Texture3", "u_uvPos", "u_uvSize", "u_opacity", "u_color",
          "u_time"}},
        {"ray.vert",
         "ray.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_uvPosRay", "u_uvPosEnvelope", "u_scaleCenter",
          "u_scaleEnvelope", "u_opacity", "u_color", "u_timeCenter", "u_timeEnvelope", "u_raySelector"}},
        {"glow.vert", "glow.frag", {"CC_Texture1", "u_kernel", "u_offsets", "u_uvSize", "u_useFilter"}},
        {"combiner.vert",
         "combiner.frag",
         {"CC_Texture1", "CC_Texture2", "u_diffUVSize", "u_glowUVSize", "u_glowStrength", "u_contrast", "u_brightness",
          "u_vertexScale"}},
        {"background.vert",
         "background.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_uvSize", "u_uvOffset", "u_vertexScale", "u_vertexOffset",
          "u_strength", "u_lightIntensity", "u_opacity"}},
        {"backgroundPixelPerfect.vert",
         "backgroundPixelPerfect.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "u_uvSize", "u_uvOffset", "u_vertexScale", "u_vertexOffset",
          "u_strength", "u_lightIntensity", "u_opacity", "u_backPixelSize", "u_gridCellSize"}},
        {"proceduralSky.vert",
         "proceduralSky.frag",
         {"CC_Texture1", "CC_Texture2", "u_lowerColor", "u_upperColor", "u_interPoint", "u_lowerOffset",
          "u_starIntensity", "u_time", "u_starsTileAmount", "u_tiltSpeed"}},
        {"mask.vert",
         "mask.frag",
         {"CC_MVPMatrix", "CC_Texture1", "CC_Texture2", "CC_Texture3", "u_gridUVSize", "u_offsetX", "u_offsetY",
          "u_cellUVSize"}},
        {"wave.vert",
         "fluid.frag",
         {"CC_Texture1", "CC_Texture2", "u_diffUVSize", "u_uvSize", "u_rayStrength", "u_raySize"}},
        {"wave.vert",
         "wave.frag",
         {"CC_Texture1", "CC_Texture2", "CC_Texture3", "u_diffUVSize", "u_uvSize", "u_strength", "u_phase",
          "u_waveScale"}},
        {"wave.vert",
         "heat.frag",
         {"CC_Texture1", "CC_Texture2", "CC_Texture3", "u_diffUVSize", "u_uvSize", "u_heatStrength", "u_phaseHeat",
          "u_heatScale", "u_temperature"}},
        {"scatter.vert",
         "scatter.frag",
         {"CC_Texture1", "u_uvSize", "u_exposure", "u_decay", "u_density", "u_weight", "u_lightPositionOnScreen"}},
        {"scatterCombiner.vert",
         "scatterCombiner.frag",
         {"CC_Texture1", "CC_Texture2", "u_uvSize", "u_uvSizeSmall", "u_intensity"}},
        {"texQuadScaled.vert",
         "texQuadScaled.frag",
         {"CC_MVPMatrix", "CC_Texture1", "u_vertexScale", "u_vertexOffset", "u_uvPos", "u_uvSize", "u_opacity"}},
        {"sunVisibility.vert",
         "sunVisibility.frag",
         {"CC_Texture1", "u_sunCenter", "u_sunSize", "u_sun", "u_uvSize"},
         {"a_position"}},
        {"lensFlare.vert",
         "lensFlare.frag",
         {"CC_Texture1", "CC_Texture2", "u_uvSize", "u_uvPos", "u_vertexScale", "u_vertexOffset", "u_visLevel",
          "u_intensity"}},
        {"pointSprite.vert",
         "pointSprite.frag",
         {"CC_MVPMatrix", "CC_Texture1", "u_frameSize_x", "u_frameSize_y", "u_targetWidth"},
         {"a_posUV", "a_color", "a_rotSize"}},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(std::string(p.vertex) + " + " + p.fragment);
        cocos2d::GLProgram* program = passgl::loadProgram(p.vertex, p.fragment);
        // Ends the test at the first program that cannot be loaded, because the checks below go
        // through the pointer.
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->isLinked());
        for (const char* attribute : p.attributes) EXPECT_GE(program->getAttribLocation(attribute), 0) << attribute;
        // GL gives -1 for a name that is not active in the linked program. Declaring a uniform is
        // therefore not enough: one that the shaders never use may be removed by the linker and
        // fail here.
        for (const char* uniform : p.uniforms) EXPECT_GE(program->getUniformLocation(uniform), 0) << uniform;
        // Released in the same turn that loaded it, after the last location has been read.
        passgl::releaseProgram(program);
    }
}

} // namespace
