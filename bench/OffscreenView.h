#pragma once
// The off-screen drawing surface of the drawing benchmarks: an EGL frame of 1152 x 648 with a
// director drawing into it, made on first use; null where this machine cannot draw off-screen.
#include <cstdlib>
#include <string>

#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "renderer/DrawingSetup.h"

inline cocos2d::GLViewImpl* offscreenView()
{
    static cocos2d::GLViewImpl* view = [] {
        cocos2d::registerEngineDrawing();
        ::setenv("QZ_GL_BACKEND", "egl", 1);
        cocos2d::GLViewImpl* v = cocos2d::GLViewImpl::createWithRect("bench", cocos2d::Rect(0, 0, 1152, 648));
        if (v) {
            v->retain();
            v->setDesignResolutionSize(1152, 648, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
            cocos2d::Director::getInstance()->setOpenGLView(v);
            cocos2d::Director::getInstance()->setProjection();
        }
        return v;
    }();
    return view;
}

// The game's rendering, user and interface settings for a full 1024 x 512 world shown whole in
// the 1152 x 648 frame, with no top bar over it.
inline void useWholeWorldSettings()
{
    device::setScreenSizeInPixels(1152, 648);
    ConfigManager::clearForTesting();
    auto load = [](const std::string& file, const std::string& key) {
        bool failed = false;
        ConfigManager::LoadConfigManagerFile(fs::readFileFromBundle("GameResources/Config/" + file, failed), key);
    };
    load("config_rendering.json", "rendering");
    load("config_rendering_user.json", "rendering-user");
    load("config_ui.json", "ui");
    ConfigManager::get("ui")->addNodeToObject("render-behind-top-bar-pc", qz::tools::JSONNode::newNumber(1));
    ConfigManager::get("rendering")->addNodeToObject("camera-reference-width", qz::tools::JSONNode::newNumber(1024));
    ConfigManager::get("rendering")->addNodeToObject("camera-minZoom-width", qz::tools::JSONNode::newNumber(4096));
}
