/*
 * Collects the commands of a frame in queues and runs them in render(). While a frame is being
 * visited or a group is open, a command goes to the queue on top of the group stack; otherwise it
 * waits in the pending list. Queue 0 is the scene, and higher numbers belong to groups and last
 * until clean(). The queues hold plain pointers, so a command must stay alive until it has been
 * run or dropped.
 */
#include "renderer/Renderer.h"

#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/RenderLog.h"

#include <algorithm>

namespace cocos2d {

namespace {
// Groups deeper than this are a loop in the caller, not a scene.
constexpr int kMaxGroupDepth = 64;
} // namespace

Renderer* Renderer::getInstance()
{
    static Renderer renderer;
    return &renderer;
}

Renderer::Renderer()
{
    // Queue 0 and the bottom stack entry that names it must always exist; clean() keeps both.
    _queues.emplace_back();
    _groupStack.push_back(0);
}

Renderer::~Renderer() = default;

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    _queueId = Renderer::getInstance()->createRenderQueue();
}

int Renderer::createRenderQueue()
{
    _queues.emplace_back();
    // The id is the index of the new queue, so the first group after a clean() gets 1.
    return int(_queues.size()) - 1;
}

CustomCommand* Renderer::newFrameCommand()
{
    // Pointers to pool entries sit in the queues, and a deque leaves existing elements in place
    // when it grows at the end. Entries are reused, hence the reset of function and flag below.
    if (_framePoolUsed == _framePool.size()) _framePool.emplace_back();
    CustomCommand* command = &_framePool[_framePoolUsed++];
    command->func = nullptr;
    command->setGLFree(false);
    return command;
}

void Renderer::addFrameCommand(float globalOrder, std::function<void()> func)
{
    CustomCommand* command = newFrameCommand();
    command->init(globalOrder);
    command->func = std::move(func);
    addCommand(command);
}

size_t Renderer::getQueuedCommandCount() const
{
    size_t count = 0;
    for (const auto& queue : _queues) count += queue.size();
    return count;
}

void Renderer::beginFrame()
{
    beginUndrawnFrame();
    if (!gl::hasContext()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, gl::defaultFramebuffer());
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    // glClear() obeys the write masks, so a depth or stencil mask left closed by earlier drawing
    // would keep old contents in those buffers.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::beginUndrawnFrame()
{
    _visiting = true;
    _drawnBatches = 0;
    _drawnVertices = 0;
}

void Renderer::discardFrame()
{
    clean();
    // Pending commands may come from the frame pool, so they must go before its entries are handed
    // out again.
    _pending.clear();
    _groupStack.assign(1, 0);
    _visiting = false;
    _framePoolUsed = 0;
}

void Renderer::addCommand(RenderCommand* command)
{
    if (!command) return;
    if (_groupStack.size() > 1 || _visiting)
        addCommand(command, _groupStack.back());
    else
        _pending.push_back(command);
}

void Renderer::addCommand(RenderCommand* command, int renderQueueId)
{
    if (!command || renderQueueId < 0 || size_t(renderQueueId) >= _queues.size()) {
        log("render command for an unknown queue %d dropped", renderQueueId);
        return;
    }
    _queues[size_t(renderQueueId)].push_back(command);
}

void Renderer::pushGroup(int renderQueueId)
{
    if (renderQueueId < 0 || size_t(renderQueueId) >= _queues.size()) {
        log("render group %d does not exist", renderQueueId);
        return;
    }
    _groupStack.push_back(renderQueueId);
}

void Renderer::popGroup()
{
    if (_groupStack.size() > 1)
        _groupStack.pop_back();
    else
        log("render group popped more often than pushed");
}

void Renderer::clean()
{
    // This destroys the group queues, so ids given out earlier are no longer valid and a
    // GroupCommand needs init() again.
    _queues.resize(1);
    _queues[0].clear();
    _groupStack.assign(1, 0);
}

void Renderer::render()
{
    // Cleared before anything runs, so that a command queued by a running one, with no group open,
    // lands in the pending list.
    _visiting = false;
    _rendering = true;
    _executedCommands = 0;
    if (_groupStack.size() > 1) {
        log("a render group was left open during the visit");
        _groupStack.assign(1, 0);
    }
    // Commands queued from outside a visit run after this frame's scene; anything they queue
    // themselves waits for the next frame.
    std::vector<RenderCommand*> pending;
    // Taking the list out first keeps the loop below unaffected by commands added while it runs.
    pending.swap(_pending);

    runQueue(0, 0);
    for (RenderCommand* command : pending) runCommand(command, 0);

    _rendering = false;
    clean();
    _framePoolUsed = 0;
}

void Renderer::runQueue(int queueId, int depth)
{
    // A group queued inside itself would recurse without end. The scene runs at depth 0, and a
    // queue at depth 65 is dropped.
    if (depth > kMaxGroupDepth) {
        log("render groups nested deeper than %d: loop dropped", kMaxGroupDepth);
        return;
    }
    // Copy: a command may queue more commands while running.
    std::vector<RenderCommand*> queue = _queues[size_t(queueId)];
    // Stability matters: commands queued as A (1), B (0), C (0) run as B, C, A.
    std::stable_sort(queue.begin(), queue.end(), [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    });
    for (RenderCommand* command : queue) runCommand(command, depth);
}

void Renderer::runCommand(RenderCommand* command, int depth)
{
    switch (command->getType()) {
    case RenderCommand::Type::CUSTOM_COMMAND: {
        auto* custom = static_cast<CustomCommand*>(command);
        if (gl::hasContext() || custom->isGLFree()) {
            ++_executedCommands;
            custom->execute();
        }
        break;
    }
    case RenderCommand::Type::GROUP_COMMAND: {
        auto* group = static_cast<GroupCommand*>(command);
        const int id = group->getRenderQueueID();
        // Rejects -1, the id of a group that was never initialised, and 0, since running the scene
        // queue from within itself would loop.
        if (id > 0 && size_t(id) < _queues.size()) {
            ++_executedCommands;
            runQueue(id, depth + 1);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace cocos2d
