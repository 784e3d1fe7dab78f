// Programs, program states and textures with the null backend (no GL context).
#include "base/Director.h"
#include "renderer/GLContext.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cocos2d;

namespace {

// The two vec2 uniforms share one declaration, an array and a plain name, so finding u_scale means
// reading past the comma and the brackets. Neither is used in main, so both can only be found by
// their declaration.
const char* kVert = R"(#version 120
attribute vec4 a_position;
uniform mat4 CC_MVPMatrix;
uniform vec2 u_offsets[9], u_scale;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";
// The declaration inside the comment must not count: looking up u_commented has to give -1, just
// like a name that appears nowhere.
const char* kFrag = R"(#version 120
uniform float u_weights[9];
// uniform float u_commented;
void main() { gl_FragColor = vec4(u_weights[0]); }
)";

class NullBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running. The expectations below, such as
        // recorded uniforms and texture name 0, hold for the null backend.
        if (gl::hasContext()) GTEST_SKIP() << "a GL context is current";
    }
};

TEST_F(NullBackend, ProgramKnowsItsDeclaredUniformsAndRecordsValues)
{
    GLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(kVert, kFrag));
    const int offsets = program.getUniformLocation("u_offsets");
    const int scale = program.getUniformLocation("u_scale");
    const int weights = program.getUniformLocation("u_weights");
    EXPECT_GE(offsets, 0);
    EXPECT_GE(scale, 0);
    EXPECT_GE(weights, 0);
    // Two names from one declaration still need separate locations, or setting one would overwrite
    // the record of the other.
    EXPECT_NE(offsets, scale);
    EXPECT_EQ(program.getUniformLocation("u_missing"), -1);
    EXPECT_EQ(program.getUniformLocation("u_commented"), -1);
    EXPECT_EQ(program.getAttribLocation("a_position"), GLProgram::VERTEX_ATTRIB_POSITION);

    // Nine floats go in with a count of 9 and come back as one flat vector in the same order, so a
    // lost or extra element fails the comparison.
    const float w[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    program.setUniformLocationWith1fv(weights, w, 9);
    program.setUniformLocationWith2f(scale, 0.5f, 2.0f);
    ASSERT_NE(program.getRecordedUniform(weights), nullptr);
    EXPECT_EQ(*program.getRecordedUniform(weights), std::vector<float>(w, w + 9));
    EXPECT_EQ(*program.getRecordedUniform(scale), (std::vector<float>{0.5f, 2.0f}));
    program.setUniformLocationWith1f(-1, 3.0f); // missing uniforms are ignored
    EXPECT_EQ(program.getRecordedUniform(-1), nullptr);
}

TEST_F(NullBackend, BuiltinMatricesComeFromTheProjectionStackAndTheGivenModelView)
{
    GLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(kVert, kFrag));
    Director* director = Director::getInstance();
    // The director is shared by the whole process, so the projection is replaced on a pushed level
    // and the pop below brings back the old one.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4 projection = Mat4::scale(2, 3, 1);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    const Mat4 modelView = Mat4::translation(5, 7, 0);
    // The projection is taken from the stack during this call, so the pop has to come after it.
    // The recorded value is read later and must not change with the stack.
    program.setUniformsForBuiltins(modelView);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    const auto* mvp = program.getRecordedUniform(program.getUniformLocation("CC_MVPMatrix"));
    ASSERT_NE(mvp, nullptr);
    // The order matters: the point (1, 1) is first moved to (6, 8) and then scaled to (12, 24).
    // The reverse product would give (7, 10).
    const Mat4 expected = projection * modelView;
    EXPECT_EQ(*mvp, std::vector<float>(expected.m, expected.m + 16));
}

TEST_F(NullBackend, EmptySourcesAndMissingFilesAreRefused)
{
    // Captures the expected complaints, and the last check then requires that something was
    // logged.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GLProgram::createWithByteArrays("", kFrag), nullptr);
    EXPECT_EQ(GLProgram::createWithFilenames("no/such.vert", "no/such.frag"), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(NullBackend, ProgramStateAppliesItsValuesToItsProgram)
{
    auto* program = new GLProgram();
    ASSERT_TRUE(program->initWithByteArrays(kVert, kFrag));
    GLProgramState* state = GLProgramState::create(program);
    ASSERT_NE(state, nullptr);
    // The test holds its own reference to the state until the release below, and another to the
    // program from new.
    state->retain();
    state->setUniformVec2("u_scale", Vec2(3, 4));
    // Neither shader declares this name. Setting and applying it must do no harm, yet it still
    // counts as a stored value, hence the count of 2 below.
    state->setUniformFloat("u_absent", 1.0f);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(*program->getRecordedUniform(program->getUniformLocation("u_scale")), (std::vector<float>{3, 4}));
    EXPECT_EQ(state->getUniformCount(), 2u);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), GLProgramState::getOrCreateWithGLProgram(program));
    state->release();
    program->release();
}

TEST_F(NullBackend, BuiltinProgramsExistWithoutGL)
{
    for (const char* key : {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE,
                            GLProgram::SHADER_NAME_POSITION_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR,
                            GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST}) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        // The second lookup must hand back the same object, not build another.
        EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram(key), program) << key;
    }
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("no such program"), nullptr);
}

TEST_F(NullBackend, TexturesKeepSizesAndCheckTheirInput)
{
    Texture2D texture;
    // 8 × 4 pixels of 4 bytes, 128 in all. The content size of 6 × 3 is smaller than the texture,
    // so maxS is 6 / 8 and maxT is 3 / 4, both 0.75.
    std::vector<unsigned char> data(8 * 4 * 4, 255);
    ASSERT_TRUE(
        texture.initWithData(data.data(), ssize_t(data.size()), Texture2D::PixelFormat::RGBA8888, 8, 4, Size(6, 3)));
    EXPECT_EQ(texture.getPixelsWide(), 8);
    EXPECT_EQ(texture.getPixelsHigh(), 4);
    EXPECT_FLOAT_EQ(texture.getMaxS(), 0.75f);
    EXPECT_FLOAT_EQ(texture.getMaxT(), 0.75f);
    EXPECT_EQ(texture.getName(), 0u);

    testing::internal::CaptureStderr();
    // Columns 6 to 9 would be needed, but the texture ends at 7. The accepted call below starts at
    // 4 and ends exactly at the edge.
    EXPECT_FALSE(texture.updateWithData(data.data(), 6, 0, 4, 4)) << "window beyond the texture";
    EXPECT_FALSE(texture.updateWithData(data.data(), -1, 0, 2, 2));
    EXPECT_TRUE(texture.updateWithData(data.data(), 4, 0, 4, 4));
    Texture2D shortData;
    EXPECT_FALSE(shortData.initWithData(data.data(), 10, Texture2D::PixelFormat::RGBA8888, 8, 4, Size(8, 4)));
    Texture2D alpha;
    // A8 takes one byte per pixel, so 32 bytes are enough here, while the 10 bytes above fall
    // short of 128.
    EXPECT_TRUE(alpha.initWithData(data.data(), 32, Texture2D::PixelFormat::A8, 8, 4, Size(8, 4)));
    testing::internal::GetCapturedStderr();
}

} // namespace
