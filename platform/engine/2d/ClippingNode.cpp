/*
 * Clips a subtree with the stencil buffer. visit changes no GL state itself: it queues three
 * callbacks around the commands of the stencil and of the content, and they run later, when the
 * renderer executes the frame. The first prepares a stencil bit for the stencil node to write, the
 * second turns that bit into the content's test and pushes it on g_stencilTests, the third pops it
 * and restores the enclosing test. They must run in that order, because the depth of the stack
 * picks the bit and _layerSkipped carries the first callback's decision to the other two.
 */
#include "2d/ClippingNode.h"

#include "renderer/DrawHelpers.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"

#include <utility>
#include <vector>

namespace cocos2d {

namespace {
constexpr size_t kMaxStencilLayers = 8;

// Content test of each open clipping level: stencil & mask must equal ref.
struct StencilTest {
    GLint ref;
    GLuint mask;
};
std::vector<StencilTest> g_stencilTests;
} // namespace

ClippingNode* ClippingNode::create()
{
    return createAutoreleased<ClippingNode>([](ClippingNode* n) { return n->init(); });
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    return createAutoreleased<ClippingNode>([&](ClippingNode* n) { return n->init(stencil); });
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == _stencil) return;
    // Retained before the old stencil is released, so a new stencil that only the old one kept
    // alive survives the swap.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        if (_isTransitionFinished) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Without children nothing is queued, so the stencil leaves no trace of its own.
    if (!_visible || !hasContent()) return;
    if (!_stencil || !renderer) {
        // Nothing to clip against: the content shows as it is.
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // The callbacks capture the bare pointer, so the node has to stay alive until the renderer has
    // run them.
    renderer->addFrameCommand(_globalZOrder, [this]() { onBeforeVisitStencil(); });

    _stencil->visit(renderer, _modelViewTransform, flags);

    renderer->addFrameCommand(_globalZOrder, [this]() { onAfterVisitStencil(); });

    // The content: the normal visit, handed this visit's flags so that a moved clipping node
    // still passes its change on to the children.
    Node::visit(renderer, parentTransform, flags);

    renderer->addFrameCommand(_globalZOrder, [this]() { onAfterVisit(); });
}

void ClippingNode::onBeforeVisitStencil()
{
    _layerSkipped = g_stencilTests.size() >= kMaxStencilLayers;
    if (_layerSkipped) {
        log("clipping nested deeper than %zu levels: drawn unclipped", kMaxStencilLayers);
        // Draw the stencil nowhere.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_NEVER, 0, 0);
        return;
    }
    // The depth of the stack chooses the bit: inside two open levels this is 1 << 2 = 4.
    // onAfterVisitStencil computes the same bit again, since nothing is pushed before then.
    const GLuint bit = 1u << g_stencilTests.size();
    const StencilTest parent = g_stencilTests.empty() ? StencilTest{0, 0} : g_stencilTests.back();

    glEnable(GL_STENCIL_TEST);
    // Clear this level's bit, then set it wherever the stencil draws inside the parents' area.
    glStencilMask(bit);
    glClearStencil(0);
    // glClear obeys the stencil write mask, so the enclosing levels' bits survive.
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    // GL masks both sides of the comparison but writes the unmasked reference. With a parent of
    // ref 1, mask 1 and bit 2, the reference is 3: the test looks at bit 1 only, and GL_REPLACE
    // then sets bit 2 through the write mask.
    glStencilFunc(GL_EQUAL, GLint(GLuint(parent.ref) | bit), parent.mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gl::setStencilAlphaThreshold(_alphaThreshold);
}

void ClippingNode::onAfterVisitStencil()
{
    gl::setStencilAlphaThreshold(1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (_layerSkipped) {
        glStencilFunc(GL_ALWAYS, 0, 0);
        if (g_stencilTests.empty())
            glDisable(GL_STENCIL_TEST);
        else
            glStencilFunc(GL_EQUAL, g_stencilTests.back().ref, g_stencilTests.back().mask);
        return;
    }
    const GLuint bit = 1u << g_stencilTests.size();
    const StencilTest parent = g_stencilTests.empty() ? StencilTest{0, 0} : g_stencilTests.back();
    // The mask always gains the bit, the reference only when not inverted. For parent 1/1 and bit
    // 2 the content test is 3/3, or inverted 1/3: inside the parent, where bit 2 stayed clear.
    StencilTest content{_inverted ? parent.ref : GLint(GLuint(parent.ref) | bit), parent.mask | bit};
    glStencilFunc(GL_EQUAL, content.ref, content.mask);
    g_stencilTests.push_back(content);
}

void ClippingNode::onAfterVisit()
{
    // A skipped level pushed nothing, so popping here would remove the parent's test.
    if (!_layerSkipped && !g_stencilTests.empty()) g_stencilTests.pop_back();
    _layerSkipped = false;
    if (g_stencilTests.empty()) {
        glDisable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
    } else {
        glStencilFunc(GL_EQUAL, g_stencilTests.back().ref, g_stencilTests.back().mask);
    }
    glStencilMask(0xFF);
}

} // namespace cocos2d
