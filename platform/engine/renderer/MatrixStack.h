#pragma once
#include "renderer/EngineTypes.h"

#include <vector>

namespace cocos2d {

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

// The model-view, projection and texture matrix stacks that programs read their built-in
// matrices from. The director exposes them (push/pop/load); a stack never pops its last entry.
class MatrixStacks
{
public:
    static MatrixStacks& instance();

    void push(MATRIX_STACK_TYPE type);
    void pop(MATRIX_STACK_TYPE type);
    void loadIdentity(MATRIX_STACK_TYPE type);
    void load(MATRIX_STACK_TYPE type, const Mat4& matrix);
    void multiply(MATRIX_STACK_TYPE type, const Mat4& matrix);
    const Mat4& top(MATRIX_STACK_TYPE type) const;
    size_t depth(MATRIX_STACK_TYPE type) const;
    // Back to one identity entry on each stack.
    void reset();

private:
    MatrixStacks();
    std::vector<Mat4>& stack(MATRIX_STACK_TYPE type);
    const std::vector<Mat4>& stack(MATRIX_STACK_TYPE type) const;

    std::vector<Mat4> _stacks[3];
};

} // namespace cocos2d
