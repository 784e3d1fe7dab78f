#pragma once
// The off-screen drawing surface of the drawing benchmarks: an EGL frame of 1152 x 648 with a
// director drawing into it, made on first use; null where this machine cannot draw off-screen.
#include <cstdlib>

#include "base/Director.h"
#include "desktop/GLViewImpl.h"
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
