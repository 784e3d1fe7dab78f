#pragma once

#include <cstdint>

namespace qz::tools {

// Turns the mouse into the touch stream of the TouchNotifier: the left button is
// touch 0, the right button stands for two touches (1 and 2) at the same spot,
// and the wheel becomes a scroll event with touch id 255. Positions arrive
// already scaled to the stored screen size by the scene layer.
class MouseManager {
public:
    static MouseManager* getInstance();

    virtual ~MouseManager() = default;

    // Button codes are the engine's: 0 left, 1 right; any other button is ignored.
    void onMouseDown(int32_t button, float x, float y);
    void onMouseMove(int32_t button, float x, float y);
    void onMouseUp(int32_t button, float x, float y);
    void onMouseScroll(float scrollX, float scrollY);

private:
    void dispatchForButton(uint8_t type, int32_t button, float x, float y);
};

} // namespace qz::tools
