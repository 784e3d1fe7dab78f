#pragma once
#include "base/Ref.h"
#include "renderer/EngineTypes.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

// A linked vertex + fragment shader pair. Attributes a_position, a_color and a_texCoord are
// bound to locations 0, 1 and 2 before linking; every other attribute keeps the location the
// linker gives it. After linking, samplers named CC_Texture0 … CC_Texture4 are set to the
// texture unit of the same number.
//
// Without a GL context (null backend) a program "links" when both sources are present, hands
// out stable fake uniform locations and records the values it is given, so logic code that
// sets uniforms can be tested headless.
class GLProgram : public Ref {
public:
    enum VertexAttrib { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    // Keys of the built-in programs in the program cache.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;      // sprites
    static const char* const SHADER_NAME_POSITION_TEXTURE;            // plain textured quads
    static const char* const SHADER_NAME_POSITION_COLOR;              // layer colours, shapes
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;   // glyphs
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST; // clipping stencils

    static const char* const ATTRIBUTE_NAME_POSITION;       // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;          // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;      // "a_texCoord"
    static const char* const UNIFORM_NAME_P_MATRIX;         // "CC_PMatrix"
    static const char* const UNIFORM_NAME_MV_MATRIX;        // "CC_MVMatrix"
    static const char* const UNIFORM_NAME_MVP_MATRIX;       // "CC_MVPMatrix"
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE; // "CC_alpha_value"
    static constexpr int MAX_SAMPLERS = 5;

    // Reads, compiles and links the two files; null (with the logs printed) on any failure.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    GLProgram() = default;
    ~GLProgram() override;

    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    bool isLinked() const { return _linked; }
    void use();
    unsigned getProgram() const { return _program; }

    int getUniformLocation(const std::string& name) const;
    int getAttribLocation(const std::string& name) const;

    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith1fv(int location, const float* values, unsigned count);
    void setUniformLocationWith2fv(int location, const float* values, unsigned count);
    void setUniformLocationWith3fv(int location, const float* values, unsigned count);
    void setUniformLocationWith4fv(int location, const float* values, unsigned count);
    void setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned count);

    // CC_PMatrix from the projection stack, CC_MVMatrix = modelView, CC_MVPMatrix = P × MV.
    void setUniformsForBuiltins(const Mat4& modelView);
    // Same with the top of the model-view stack.
    void setUniformsForBuiltins();

    const std::string& getVertexShaderLog() const { return _vertexLog; }
    const std::string& getFragmentShaderLog() const { return _fragmentLog; }
    const std::string& getProgramLog() const { return _programLog; }

    // Values last given to a location (any setter), for checks without GL.
    const std::vector<float>* getRecordedUniform(int location) const;

private:
    void record(int location, const float* values, size_t count);
    // A program made before any GL context existed is compiled for real once one exists.
    void ensureCompiled() const;
    void setSamplerUnits();

    unsigned _program = 0;
    bool _linked = false;
    std::string _vertexLog;
    std::string _fragmentLog;
    std::string _programLog;
    std::string _vertexSource;
    std::string _fragmentSource;
    // Without GL: name → fake location.
    mutable std::unordered_map<std::string, int> _fakeLocations;
    std::map<int, std::vector<float>> _recorded;
};

} // namespace cocos2d
