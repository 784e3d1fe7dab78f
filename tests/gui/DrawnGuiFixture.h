#pragma once
// A GUI test drawn in a window of the game's design size: the window (off-screen by default),
// the director, a throw-away storage and the GUI's resources. Tests skip where no window opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FileUtils.h"
#include "foundation/Localization.h"
#include "platform/RenderFixture.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"

namespace guitest {

class DrawnGuiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1152;
    static constexpr int kHeight = 648;

    // Opens the window on `backend` ("egl": off-screen, "glfw": a window) with a fresh director
    // and storage. False when this machine cannot; `whyNot` then says what the attempt logged.
    bool openWindow(const char* title, const char* backend = "egl")
    {
        repository = std::filesystem::current_path().string();
        cocos2d::Director::destroyInstance();
        view = render_test::openTestView(backend, title, kWidth, kHeight, whyNot);
        if (view == nullptr) return false;
        storage = std::make_unique<testsupport::TempStorage>();
        director = cocos2d::Director::getInstance();
        return true;
    }

    // Search paths (the GUI test data when asked, the repository, the GUI folder) and English texts.
    void useGuiResources(bool withTestData)
    {
        cocos2d::FileUtils::destroyInstance();
        if (withTestData) cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/tests/gui/data");
        cocos2d::FileUtils::getInstance()->addSearchPath(repository);
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
    }

    // Drops the director, the released nodes, the search paths and the window; the storage
    // stays until the test lets it go.
    void closeWindow()
    {
        if (view == nullptr) return;
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::FileUtils::destroyInstance();
        view->release();
        view = nullptr;
    }

    // A left click at the middle of a node through the window's input queue, then `frames`
    // frames for what it opens or closes.
    void clickNode(cocos2d::Node* node, int frames = 60)
    {
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 at = node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        const float x = at.x * view->getScaleX();
        const float y = float(kHeight) - at.y * view->getScaleY();
        view->injectCursorMove(x, y);
        view->injectMouseButton(0, true, x, y);
        director->stepFrame(1.0f / 60.0f);
        view->injectMouseButton(0, false, x, y);
        director->stepFrames(frames, 1.0f / 60.0f);
    }

    void saveScreenshot(const std::string& suite, const std::string& name)
    {
        testsupport::saveWindowPicture(repository, suite, name);
    }

    // The window pixels a node draws in the scene as it stands: those whose colour changes (by
    // more than 12 over the three channels) when the node is hidden. 0 when nothing of it shows.
    int pixelsDrawnBy(cocos2d::Node* node, cocos2d::Scene* scene)
    {
        const auto frame = [&] {
            render_test::drawScene(director, scene);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
            return cocos2d::gl::readPixels(0, 0, kWidth, kHeight);
        };
        const bool visible = node->isVisible();
        const std::vector<uint8_t> shown = frame();
        node->setVisible(false);
        const std::vector<uint8_t> hidden = frame();
        node->setVisible(visible);
        int drawn = 0;
        for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4)
            drawn += std::abs(shown[i] - hidden[i]) + std::abs(shown[i + 1] - hidden[i + 1]) +
                         std::abs(shown[i + 2] - hidden[i + 2]) >
                     12;
        return drawn;
    }

    std::string repository;
    std::string whyNot;
    cocos2d::GLViewImpl* view = nullptr;
    cocos2d::Director* director = nullptr;
    std::unique_ptr<testsupport::TempStorage> storage;
};

} // namespace guitest
