#pragma once
#include "base/Ref.h"
#include "renderer/EngineTypes.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class GLProgram;
class Texture2D;

// A program together with uniform values to apply each time it is used. Values are set by name
// and applied after the built-in matrices when the node that owns the state draws.
class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    // One shared state per program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Forgets the shared states (they stay alive while someone holds them).
    static void purgeSharedStates();

    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }
    void setGLProgram(GLProgram* program);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformFloatv(const std::string& name, const float* values, unsigned count);
    void setUniformVec2v(const std::string& name, const float* values, unsigned count);
    // Binds the texture to the unit when the state is applied; the sampler uniform gets the unit.
    void setUniformTexture(const std::string& name, Texture2D* texture, int unit = 1);

    // Uses the program, sets the built-in matrices for the model-view and every stored value.
    void apply(const Mat4& modelView);
    void applyUniforms();

    // Stored value of a uniform (floats), or null.
    const std::vector<float>* getUniformValue(const std::string& name) const;
    size_t getUniformCount() const { return _values.size(); }

private:
    enum class Kind { Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };
    struct Value {
        Kind kind;
        std::vector<float> data;
        unsigned count = 1;
        Texture2D* texture = nullptr;
    };
    explicit GLProgramState(GLProgram* program);
    void store(const std::string& name, Kind kind, const float* values, size_t n, unsigned count);

    GLProgram* _program = nullptr;
    std::unordered_map<std::string, Value> _values;
};

} // namespace cocos2d
