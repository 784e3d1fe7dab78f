// The in-memory RGBA images the weather draws its clouds and bolts into.
#include <gtest/gtest.h>

#include "render/DataTexture.h"

namespace {

constexpr uint32_t kRed = DataTexture::rgba(255, 0, 0, 255);

int countOf(const DataTexture& image, uint32_t color)
{
    int n = 0;
    for (int32_t y = 0; y < image.getHeight(); ++y) {
        for (int32_t x = 0; x < image.getWidth(); ++x) n += image.at(x, y) == color ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(DataTexture, PixelsPackRedInTheLowestByte)
{
    EXPECT_EQ(DataTexture::rgba(1, 2, 3, 4), 0x04030201u);
}

TEST(DataTexture, DrawingStaysInsideTheWindowEvenWhenItReachesBeyond)
{
    auto image = DataTexture::create(8, 6);
    EXPECT_FALSE(image->isDirty());
    image->setWindow(2, 1, 100, 100); // clamped to the storage
    EXPECT_EQ(image->getWindowX1(), 7);
    EXPECT_EQ(image->getWindowY1(), 5);
    EXPECT_EQ(image->getWindowWidth(), 6);
    image->fill(kRed);
    EXPECT_TRUE(image->isDirty());
    EXPECT_EQ(countOf(*image, kRed), 6 * 5);
    EXPECT_EQ(image->at(1, 3), 0u);

    image->setWindow(0, 0, 7, 5);
    image->fill(0u);
    image->setWindow(0, 0, 3, 5);
    image->drawLine(-10, 2, 20, 2, kRed); // a line far beyond both sides
    EXPECT_EQ(countOf(*image, kRed), 4);
    image->drawDisc(3, 2, 30, kRed, kRed);
    EXPECT_EQ(countOf(*image, kRed), 4 * 6);
    EXPECT_EQ(image->pixel(-1, 0), 0u);
    EXPECT_EQ(image->pixel(8, 0), 0u);

    // A window that ends before it starts covers nothing.
    image->setWindow(5, 5, 2, 2);
    image->fill(0u);
    EXPECT_EQ(countOf(*image, kRed), 4 * 6);
}

TEST(DataTexture, LinesJoinTheirEndsAndDiscsFadeOutward)
{
    auto image = DataTexture::create(20, 20);
    image->drawLine(2, 3, 12, 8, kRed);
    EXPECT_EQ(image->at(2, 3), kRed);
    EXPECT_EQ(image->at(12, 8), kRed);
    EXPECT_EQ(countOf(*image, kRed), 11); // one pixel per column along the long axis

    image->fill(0u);
    image->drawDisc(10, 10, 4, DataTexture::rgba(200, 100, 0, 255), DataTexture::rgba(0, 100, 200, 0));
    EXPECT_EQ(image->at(10, 10), DataTexture::rgba(200, 100, 0, 255));
    EXPECT_EQ(image->at(14, 10), DataTexture::rgba(0, 100, 200, 0));          // on the rim: all outer
    EXPECT_EQ(image->at(12, 10), DataTexture::rgba(150, 100, 50, 191));       // b = 1/4
    EXPECT_EQ(image->at(14, 11), 0u);                                         // outside the radius
}

TEST(DataTexture, PremultiplyingScalesColourByAlpha)
{
    auto image = DataTexture::create(2, 1);
    image->at(0, 0) = DataTexture::rgba(255, 128, 10, 128);
    image->at(1, 0) = DataTexture::rgba(255, 255, 255, 0);
    image->premultiplyAlpha();
    EXPECT_EQ(image->at(0, 0), DataTexture::rgba(128, 64, 5, 128));
    EXPECT_EQ(image->at(1, 0), 0u);
}
