/*
 * Holds a fixed 16:9 ratio code, set without measuring the screen, and derives the interface scale
 * from the director's visible size.
 */
#include "render/KRVASpectRatio.h"

#include <algorithm>

#include "base/Director.h"
#include "foundation/Log.h"

namespace {

constexpr int32_t kSixteenByNine = 169;

} // namespace

KRVASpectRatio::KRVASpectRatio()
{
    calculateRatio();
}

int32_t KRVASpectRatio::calculateRatio()
{
    qz::tools::log("KRVASpectRatio::calculateRatio 16:9");
    ratio = kSixteenByNine;
    return ratio;
}

float KRVASpectRatio::getScale()
{
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    return scaleFor(visible.width, visible.height);
}

float KRVASpectRatio::scaleFor(float visibleWidth, float visibleHeight)
{
    // The smaller quotient keeps the whole layout visible: 1920 x 1200 gives min(2.22, 2) = 2.
    return std::min(visibleHeight / 540.0f, visibleWidth / 960.0f);
}
