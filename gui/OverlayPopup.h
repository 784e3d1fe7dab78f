#pragma once

#include "gui/BasePopup.h"

// The overlay every scene keeps above its layout (not on the popup stack). It never
// blocks input: its touch listener claims touches without swallowing them.
class OverlayPopup : public BasePopup {
public:
    static OverlayPopup* create() { return createPopup<OverlayPopup>(); }

    const std::string& layoutName() override;
    void setup() override;
};
