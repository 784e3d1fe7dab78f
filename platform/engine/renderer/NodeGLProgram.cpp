// The GL program side of Node: a node draws with the program of its program state.
#include "2d/Node.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/RefHelpers.h"

namespace cocos2d {

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* program)
{
    if (!program) {
        setGLProgramState(nullptr);
        return;
    }
    if (_glProgramState && _glProgramState->getGLProgram() == program) return;
    setGLProgramState(GLProgramState::create(program));
}

void Node::setGLProgramState(GLProgramState* state)
{
    if (state == _glProgramState) return;
    Ref* ref = state;
    assignRetained(_glProgramStateRef, ref);
    _glProgramState = state;
}

} // namespace cocos2d
