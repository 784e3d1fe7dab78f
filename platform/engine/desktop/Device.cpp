/*
 * Holds the screen's dots per inch; non-positive values are ignored.
 */
#include "desktop/Device.h"

namespace cocos2d {

namespace {
int g_dpi = 96;
}

int Device::getDPI()
{
    return g_dpi;
}

void Device::setDPI(int dpi)
{
    if (dpi > 0) g_dpi = dpi;
}

} // namespace cocos2d
