#pragma once
#include "2d/Node.h"

namespace cocos2d {

// Draws its children only where its stencil node drew (or, inverted, only where it did not).
// With an alpha threshold below 1, stencil pixels whose alpha is not above the threshold do not
// count. The stencil is not a child: it is visited (and entered) by the clipping node itself.
// Clipping nodes nest, up to 8 levels (one stencil bit each).
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ClippingNode();
    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    bool hasContent() const { return !_children.empty(); }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    void onBeforeVisitStencil();
    void onAfterVisitStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _layerSkipped = false;
};

} // namespace cocos2d
