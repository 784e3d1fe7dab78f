#pragma once
// Facts about the screen the engine needs.

namespace cocos2d {

class Device {
public:
    // Dots per inch of the screen: 96 unless set.
    static int getDPI();
    static void setDPI(int dpi);
};

} // namespace cocos2d
