#pragma once
// The root of a tree that the director runs and draws.

#include "2d/Node.h"

namespace cocos2d {

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    Scene();
    bool init() override;
    virtual bool initWithSize(const Size& size);
    std::string getDescription() const override;
};

} // namespace cocos2d
