#pragma once
#include <cstdint>
#include <functional>

namespace cocos2d {

// One unit of drawing queued by a node's draw and run by the renderer after the scene visit.
// Commands run by global order; equal orders keep the order they were queued in.
class RenderCommand {
public:
    enum class Type { UNKNOWN_COMMAND, CUSTOM_COMMAND, GROUP_COMMAND };

    virtual ~RenderCommand() = default;
    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    Type _type;
    float _globalOrder = 0.0f;
};

// A command whose work is a function. Command functions normally call GL, so with no GL
// context they are skipped; a command flagged GL-free runs everywhere.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}
    void init(float globalOrder) { _globalOrder = globalOrder; }

    void setGLFree(bool glFree) { _glFree = glFree; }
    bool isGLFree() const { return _glFree; }
    void execute() const
    {
        if (func) func();
    }

    std::function<void()> func;

private:
    bool _glFree = false;
};

class Renderer;

// Opens a nested queue: the commands queued between Renderer::pushGroup(id) and popGroup()
// run together at the group's place in its parent queue (render textures use this).
class GroupCommand : public RenderCommand {
public:
    GroupCommand() : RenderCommand(Type::GROUP_COMMAND) {}
    // Takes a fresh queue from the renderer; call once per frame before pushing the group.
    void init(float globalOrder);
    int getRenderQueueID() const { return _queueId; }

private:
    int _queueId = -1;
};

} // namespace cocos2d
