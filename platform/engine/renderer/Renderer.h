#pragma once
#include "renderer/EngineTypes.h"
#include "renderer/RenderCommand.h"

#include <deque>
#include <vector>

namespace cocos2d {

// Queues the commands of a frame and runs them. The director wraps the scene visit between
// beginFrame() and render():
//  - commands queued during the visit form the scene queue, sorted by global order (stable);
//  - commands queued outside a visit (from a timer, a button callback) wait for the next
//    render() and run right after that frame's scene commands;
//  - group commands run their nested queue at their place.
class Renderer {
public:
    static Renderer* getInstance();

    Renderer();
    ~Renderer();

    // Starts a frame: resets the counters, binds the window framebuffer and clears it (the
    // viewport is the caller's: the director's draw delegate sets the view's).
    void beginFrame();
    // Starts a frame that will not be drawn (discardFrame() ends it): the visit queues as usual,
    // but the window's framebuffer is neither bound nor cleared.
    void beginUndrawnFrame();
    // Sorts and runs the scene queue, then the commands queued outside the visit; then empties
    // the scene queue.
    void render();
    // Drops the scene queue (and its groups); commands waiting from outside a visit stay.
    void clean();
    // Ends a frame that is not drawn (no drawing set up): drops every queued command, those
    // from outside a visit too, so none outlives the node that queued it.
    void discardFrame();

    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueId);
    void pushGroup(int renderQueueId);
    void popGroup();
    int createRenderQueue();
    // A command owned by the renderer, valid until the render() that runs it; for nodes that
    // keep no command of their own.
    CustomCommand* newFrameCommand();
    // Queues a frame command running func at the global order (the usual addCommand rules).
    void addFrameCommand(float globalOrder, std::function<void()> func);

    bool isVisiting() const { return _visiting; }
    bool isRendering() const { return _rendering; }

    void addDrawnBatches(long count) { _drawnBatches += count; }
    void addDrawnVertices(long count) { _drawnVertices += count; }
    long getDrawnBatches() const { return _drawnBatches; }
    long getDrawnVertices() const { return _drawnVertices; }
    // Commands run by the last render() (custom functions and groups), for checks.
    long getExecutedCommands() const { return _executedCommands; }
    size_t getQueuedCommandCount() const;
    size_t getPendingCommandCount() const { return _pending.size(); }

    void setClearColor(const Color4F& colour) { _clearColor = colour; }
    const Color4F& getClearColor() const { return _clearColor; }

private:
    void runQueue(int queueId, int depth);
    void runCommand(RenderCommand* command, int depth);

    std::vector<std::vector<RenderCommand*>> _queues;
    std::vector<int> _groupStack;
    std::vector<RenderCommand*> _pending;
    std::deque<CustomCommand> _framePool;
    size_t _framePoolUsed = 0;
    bool _visiting = false;
    bool _rendering = false;
    long _drawnBatches = 0;
    long _drawnVertices = 0;
    long _executedCommands = 0;
    Color4F _clearColor{0, 0, 0, 1};
};

} // namespace cocos2d
