#pragma once
// A fresh director with a headless 1152 x 648 view (design 1152 x 648, fixed height) for each
// test; frames are driven by hand with step().

#include <gtest/gtest.h>

#include "cocos2d.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of dt seconds each (60 Hz by default).
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Makes `scene` the running scene (applied by one frame).
    void runScene(cocos2d::Scene* scene);

    cocos2d::Director* director = nullptr;
    cocos2d::GLViewImpl* view = nullptr;
};

} // namespace testsupport
