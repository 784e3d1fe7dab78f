/*
 * Checks in-memory pictures from creation to GPU texture. A DataTexture rounds its size up to
 * powers of two for storage and then works through a window, a rectangle with inclusive corners
 * that decides how texels are packed in the buffer and where drawing may land. Writing marks the
 * picture dirty and an upload clears that mark. Tests set a window first, then fill or draw, and
 * mostly judge the result by counting texels of one colour inside the current window.
 * AlphaDataTexture is checked last as the one-byte, windowless counterpart.
 */
#include <gtest/gtest.h>

#include "pictures/DataTexture.h"
#include "renderer/Texture2D.h"

namespace {

constexpr uint32_t kRed = DataTexture::rgba(255, 0, 0, 255);

// Texels of the window holding the value.
int countOf(const DataTexture& image, uint32_t value)
{
    // Both loops use <= because the window's maximum is its last texel, not one past it.
    // Coordinates are those of the whole picture, so a window starting at (10, 20) is read from
    // at(10, 20).
    int n = 0;
    for (uint32_t y = image.getWindowMinY(); y <= image.getWindowMaxY(); ++y) {
        for (uint32_t x = image.getWindowMinX(); x <= image.getWindowMaxX(); ++x) {
            n += image.at(x, y) == value ? 1 : 0;
        }
    }
    return n;
}

TEST(DataTexture, StorageIsAPowerOfTwoAndTheFirstWindowIsAllOfIt)
{
    struct Case {
        uint32_t v, expected;
    };
    // Zero still gives one texel, exact powers stay as they are, and anything between goes up: 17
    // becomes 32.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{16, 16}, Case{17, 32}, Case{1000, 1024}, Case{1024, 1024}}) {
        EXPECT_EQ(DataTexture::powerOfTwo(c.v), c.expected) << c.v;
    }
    // 17 x 5 is stored as 32 x 8, so the first window ends at (31, 7) and holds 256 texels, while
    // getWidth() keeps the requested 17.
    auto image = DataTexture::create(17, 5);
    EXPECT_EQ(image->getWidth(), 17u);
    EXPECT_EQ(image->getStorageWidth(), 32u);
    EXPECT_EQ(image->getStorageHeight(), 8u);
    EXPECT_EQ(image->getStorageWidthLog2(), 5u);
    EXPECT_EQ(image->getWindowMaxX(), 31u);
    EXPECT_EQ(image->getWindowMaxY(), 7u);
    EXPECT_EQ(image->getWindowWidth() * image->getWindowHeight(), 256u);
    // Red is the lowest byte and alpha the highest.
    EXPECT_EQ(DataTexture::rgba(1, 2, 3, 4), 0x04030201u);
}

TEST(DataTexture, TheBufferIsLaidOutForTheWindow)
{
    auto image = DataTexture::create(64, 32);
    // Inclusive corners: columns 10 to 12 and rows 20 to 21 make 3 x 2 = 6 texels.
    image->setWindow(10, 20, 12, 21);
    EXPECT_EQ(image->getWindowWidth(), 3u);
    EXPECT_EQ(image->getWindowHeight(), 2u);
    // Cleared first so that the mark seen below can only come from fill().
    image->setDirty(false);
    image->fill(kRed);
    EXPECT_TRUE(image->isDirty());
    EXPECT_EQ(countOf(*image, kRed), 6);
    // The six texels are the first six words, row by row from the window's corner.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->data()[i], kRed) << i;
    EXPECT_EQ(image->data()[6], 0u);
    // The window's width is the row stride: (21 - 20) * 3 + (12 - 10) = 5, the word checked next.
    image->at(12, 21) = 7u;
    EXPECT_EQ(image->data()[5], 7u);
    EXPECT_EQ(image->pixel(9, 20), 0u) << "outside the window";
    EXPECT_EQ(image->pixel(11, 20), kRed);

    // clear() takes one byte and repeats it through the four bytes of a texel.
    image->clear(0x11);
    EXPECT_EQ(image->at(10, 20), 0x11111111u);

    // A window reaching past the storage is cut to it, and filling it stays in the buffer.
    image->setWindow(60, 30, 1000, 1000);
    EXPECT_EQ(image->getWindowMaxX(), 63u);
    EXPECT_EQ(image->getWindowMaxY(), 31u);
    // A start past the storage is pulled back to the last column, 63, so the window keeps one
    // texel rather than becoming empty.
    image->setWindow(5000, 5000, 6000, 6000);
    EXPECT_EQ(image->getWindowMinX(), 63u);
    EXPECT_EQ(image->getWindowWidth(), 1u);
    image->setWindow(0, 0, 100000, 100000);
    image->fill(kRed);
    EXPECT_EQ(countOf(*image, kRed), 64 * 32);
    image->setWindow(20, 10, 5, 3); // ends before it starts: one texel
    EXPECT_EQ(image->getWindowWidth(), 1u);
    EXPECT_EQ(image->getWindowHeight(), 1u);
}

TEST(DataTexture, LinesAndDiscsStayInsideTheWindow)
{
    struct Case {
        const char* name;
        uint32_t x0, y0, x1, y1; // window
        int lx0, ly0, lx1, ly1;  // line
        int lineTexels;
        int cx, cy, radius; // disc
        int discTexels;
    };
    // A radius 2 disc covers rows of 1, 3, 5, 3 and 1 texels, 13 in all. Centred on the window's
    // corner, only the quarter with 3 + 2 + 1 = 6 remains. The cut line keeps x = 0 to 5 of its
    // run from -4 to 10.
    const Case cases[] = {
        {"inside", 0, 0, 31, 31, 0, 0, 3, 1, 4, 10, 10, 2, 13},
        {"cut", 0, 0, 5, 5, -4, 2, 10, 2, 6, 0, 0, 2, 6},
        {"beyond", 10, 10, 20, 20, 0, 0, 5, 0, 0, -10, -10, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = DataTexture::create(32, 32);
        image->setWindow(c.x0, c.y0, c.x1, c.y1);
        image->fill(0);
        image->drawLine(c.lx0, c.ly0, c.lx1, c.ly1, kRed);
        EXPECT_EQ(countOf(*image, kRed), c.lineTexels);
        // Wipes the line, which would otherwise be counted with the disc.
        image->fill(0);
        image->drawDisc(c.cx, c.cy, c.radius, kRed, kRed);
        EXPECT_EQ(countOf(*image, kRed), c.discTexels);
    }
    // The disc's centre has the centre colour; towards the rim the edge colour takes over.
    auto image = DataTexture::create(20, 20);
    image->drawDisc(10, 10, 4, DataTexture::rgba(200, 100, 0, 255), DataTexture::rgba(0, 100, 200, 0));
    EXPECT_EQ(image->at(10, 10), DataTexture::rgba(200, 100, 0, 255));
    EXPECT_EQ(image->at(14, 10), DataTexture::rgba(0, 100, 200, 0));
    // Distance 2 of radius 4 gives t = (2/4)^2. Red is 200 - 50 = 150, blue 0 + 50, and alpha 255
    // * 3/4 = 191.25, cut to 191.
    EXPECT_EQ(image->at(12, 10), DataTexture::rgba(150, 100, 50, 191)); // t = 1/4
}

TEST(DataTexture, PremultiplyingScalesColourByAlpha)
{
    auto image = DataTexture::create(2, 1);
    // 200 * 128 / 255 is about 100.4, stored as 100. Alpha itself is kept, and alpha 0 turns any
    // colour black.
    image->at(0, 0) = DataTexture::rgba(200, 100, 50, 128);
    image->at(1, 0) = DataTexture::rgba(255, 255, 255, 0);
    image->premultiplyAlpha();
    EXPECT_EQ(image->at(0, 0), DataTexture::rgba(100, 50, 25, 128));
    EXPECT_EQ(image->at(1, 0), DataTexture::rgba(0, 0, 0, 0));
}

TEST(DataTexture, ClonesAndCopiesCarryTheWindow)
{
    auto image = DataTexture::create(40, 20);
    image->setWindow(4, 2, 9, 5);
    image->fill(kRed);
    // Marks the window's last texel, which lands elsewhere if a copy loses the window or its row
    // stride.
    image->at(9, 5) = 3u;
    image->setDirty(false);

    std::unique_ptr<DataTexture> copy = image->clone();
    EXPECT_EQ(copy->getWindowMinX(), 4u);
    EXPECT_EQ(copy->getWindowMaxY(), 5u);
    EXPECT_EQ(copy->at(9, 5), 3u);
    EXPECT_EQ(copy->at(4, 2), kRed);
    EXPECT_EQ(copy->getWidth(), 40u);

    // A target of another size takes this size first.
    auto other = DataTexture::create(3, 3);
    // The 3 x 3 target becomes 40 x 20, stored 64 wide, and takes the window of columns 4 to 9. It
    // ends dirty although the source was marked clean.
    image->copyTo(*other);
    EXPECT_EQ(other->getStorageWidth(), 64u);
    EXPECT_EQ(other->getWindowWidth(), 6u);
    EXPECT_EQ(other->at(9, 5), 3u);
    EXPECT_TRUE(other->isDirty());
}

TEST(DataTexture, AnUploadMakesTheTextureOnceAndClearsTheMark)
{
    auto image = DataTexture::create(17, 5);
    EXPECT_FALSE(image->hasTexture());
    image->fill(kRed);
    image->upload();
    ASSERT_TRUE(image->hasTexture());
    cocos2d::Texture2D* texture = image->getTexture();
    // The texture has the storage size, 32 x 8, not the requested 17 x 5.
    EXPECT_EQ(texture->getPixelsWide(), 32);
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    EXPECT_FALSE(image->isDirty());
    image->setWindow(1, 1, 2, 2);
    image->fill(0);
    image->uploadToUnit(2);
    EXPECT_EQ(image->getTexture(), texture) << "later uploads update the same texture";
}

TEST(AlphaDataTexture, IsOneByteATexelAndUploadsWhole)
{
    auto mask = AlphaDataTexture::create(100, 60);
    EXPECT_EQ(mask->getStorageWidth(), 128u);
    EXPECT_EQ(mask->getStorageHeight(), 64u);
    EXPECT_TRUE(mask->isDirty());
    mask->fill(9);
    mask->at(99, 59) = 200;
    // Rows are a full storage width apart, 128 bytes, since there is no window to pack them by.
    EXPECT_EQ(mask->data()[59 * 128 + 99], 200);
    EXPECT_EQ(mask->data()[0], 9);
    mask->upload();
    EXPECT_FALSE(mask->isDirty());
    EXPECT_EQ(mask->getTexture()->getPixelFormat(), cocos2d::Texture2D::PixelFormat::A8);
}

} // namespace
