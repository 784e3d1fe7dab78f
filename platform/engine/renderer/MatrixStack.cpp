/*
 * Keeps three stacks of matrices in one process-wide object. Each starts with a single identity
 * and never becomes empty, which is why the code can use back() without a check. A push copies the
 * top, load and multiply change that copy, and a pop brings the earlier matrix back.
 */
#include "renderer/MatrixStack.h"

#include "renderer/RenderLog.h"

namespace cocos2d {

MatrixStacks& MatrixStacks::instance()
{
    static MatrixStacks stacks;
    return stacks;
}

MatrixStacks::MatrixStacks() { reset(); }

void MatrixStacks::reset()
{
    for (auto& s : _stacks)
        s.assign(1, Mat4::IDENTITY);
}

std::vector<Mat4>& MatrixStacks::stack(MATRIX_STACK_TYPE type) { return _stacks[int(type)]; }
const std::vector<Mat4>& MatrixStacks::stack(MATRIX_STACK_TYPE type) const { return _stacks[int(type)]; }

void MatrixStacks::push(MATRIX_STACK_TYPE type)
{
    auto& s = stack(type);
    // push_back() copes with an element of its own vector, even when it has to reallocate.
    s.push_back(s.back());
}

void MatrixStacks::pop(MATRIX_STACK_TYPE type)
{
    auto& s = stack(type);
    if (s.size() <= 1) {
        log("matrix stack %d popped more often than pushed", int(type));
        return;
    }
    s.pop_back();
}

void MatrixStacks::loadIdentity(MATRIX_STACK_TYPE type) { stack(type).back() = Mat4::IDENTITY; }
void MatrixStacks::load(MATRIX_STACK_TYPE type, const Mat4& matrix) { stack(type).back() = matrix; }
void MatrixStacks::multiply(MATRIX_STACK_TYPE type, const Mat4& matrix)
{
    auto& top = stack(type).back();
    // The new matrix goes on the right of the current top; swapping the operands gives another
    // transform.
    top = top * matrix;
}
const Mat4& MatrixStacks::top(MATRIX_STACK_TYPE type) const { return stack(type).back(); }
size_t MatrixStacks::depth(MATRIX_STACK_TYPE type) const { return stack(type).size(); }

} // namespace cocos2d
