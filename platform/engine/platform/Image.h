#pragma once
#include "base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace cocos2d {

// Pixels in memory, RGBA with 8 bits per channel, top row first, straight (not premultiplied)
// alpha. Reads and writes PNG files. Callers that receive an image from a capture own it and
// may free it with delete or release (it is never autoreleased here).
class Image : public Ref {
public:
    Image() = default;
    ~Image() override = default;

    // PNG only; false (with a log line) for a missing, truncated or undecodable file.
    bool initWithImageFile(const std::string& path);
    // PNG bytes in memory.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Raw RGBA8 pixels, top row first. Only 8 bits per component is supported.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                         bool preMulti = false);

    // Writes a PNG (RGB without alpha when isToRGB). The file is written beside the target and
    // renamed over it, so a failed write leaves the previous file in place.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() { return _data.empty() ? nullptr : _data.data(); }
    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    ssize_t getDataLen() const { return ssize_t(_data.size()); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    int getBitPerPixel() const { return 32; }
    const std::string& getFilePath() const { return _filePath; }

    // PNG encoding of RGBA8 pixels (top row first) into memory; empty on failure.
    static std::vector<unsigned char> encodePNG(const unsigned char* rgba, int width, int height, bool withAlpha);

private:
    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    std::string _filePath;
};

} // namespace cocos2d
