/*
 * Gives the overlay its layout name and stops its touch listener from swallowing touches.
 */
#include "gui/OverlayPopup.h"
#include "base/EventListener.h"

const std::string& OverlayPopup::layoutName()
{
    static const std::string name = "Overlay";
    return name;
}

void OverlayPopup::setup()
{
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
}
