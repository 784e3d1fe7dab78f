/*
 * Writes images to PNG files and reads them back to check that pixels, row order and alpha
 * survive, then feeds the loader damaged files and bad raw data. Most tests start from a generated
 * RGBA pattern, pass it to an Image with initWithRawData, save it, and load it into a second Image
 * for comparison. Each file test works in a temporary folder of its own, which is removed
 * afterwards.
 */
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using cocos2d::Image;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder name, so tests of this class do not share files.
        dir = std::filesystem::temp_directory_path() /
              ("image_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Fills tightly packed RGBA rows in which each channel depends on the position in its own way,
    // so swapped channels, axes or rows show up. Pixel (4, 2) is 160, 60, 102, 247. Values past
    // 255 wrap: x = 7 gives 280, stored as 24.
    static std::vector<unsigned char> pattern(int w, int h)
    {
        std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = static_cast<unsigned char>(x * 40);
                p[1] = static_cast<unsigned char>(y * 30);
                p[2] = static_cast<unsigned char>((x + y) * 17);
                p[3] = static_cast<unsigned char>(255 - x * y);
            }
        return rgba;
    }

    std::filesystem::path dir;
};

TEST_F(ImageFiles, PngWithAlphaReadsBackIdentical)
{
    const int w = 5, h = 3;
    auto pixels = pattern(w, h);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), w, h, 8));
    // The second argument decides about alpha: false keeps it, while the default used in the next
    // test drops it.
    ASSERT_TRUE(image.saveToFile(path("a.png"), false));

    Image back;
    ASSERT_TRUE(back.initWithImageFile(path("a.png")));
    EXPECT_EQ(back.getWidth(), w);
    EXPECT_EQ(back.getHeight(), h);
    EXPECT_TRUE(back.hasAlpha());
    ASSERT_EQ(back.getDataLen(), ssize_t(pixels.size()));
    EXPECT_EQ(std::vector<unsigned char>(back.getData(), back.getData() + back.getDataLen()), pixels);
    // The temporary file of the safe write is gone.
    EXPECT_FALSE(std::filesystem::exists(path("a.png.tmp")));
}

TEST_F(ImageFiles, RgbSaveDropsAlphaAndKeepsColours)
{
    const int w = 4, h = 4;
    auto pixels = pattern(w, h);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), w, h, 8));
    ASSERT_TRUE(image.saveToFile(path("rgb.png")));

    Image back;
    ASSERT_TRUE(back.initWithImageFile(path("rgb.png")));
    EXPECT_FALSE(back.hasAlpha());
    for (int i = 0; i < w * h; ++i) {
        // The loaded image still has four bytes per pixel although the file holds no alpha; the
        // fourth byte is filled with 255. The source had lower values there, 246 at (3, 3) for
        // instance, so the check does tell the two apart.
        const unsigned char* p = back.getData() + i * 4;
        EXPECT_EQ(p[0], pixels[size_t(i) * 4]);
        EXPECT_EQ(p[1], pixels[size_t(i) * 4 + 1]);
        EXPECT_EQ(p[2], pixels[size_t(i) * 4 + 2]);
        EXPECT_EQ(p[3], 255) << "pixel " << i;
    }
}

TEST_F(ImageFiles, TopRowStaysFirst)
{
    // Row 0 red, row 1 blue: the order survives a write and a read.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels, sizeof pixels, 1, 2, 8));
    ASSERT_TRUE(image.saveToFile(path("rows.png"), false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path("rows.png")));
    EXPECT_EQ(back.getData()[0], 255);
    // Each row is one pixel of four bytes, so index 6 is the blue byte of the second row. A
    // flipped image would have 0 at both places checked.
    EXPECT_EQ(back.getData()[6], 255);
}

TEST_F(ImageFiles, BrokenFilesAreRefused)
{
    const int w = 8, h = 8;
    auto pixels = pattern(w, h);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), w, h, 8));
    ASSERT_TRUE(image.saveToFile(path("good.png"), false));
    std::ifstream in(path("good.png"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The corruption loop below starts at byte 40 and subtracts 12 from an unsigned size, so a
    // shorter file would leave nothing to damage or wrap around.
    ASSERT_GT(bytes.size(), 40u);

    auto write = [&](const std::string& name, const std::vector<char>& content) {
        std::ofstream out(path(name), std::ios::binary);
        out.write(content.data(), std::streamsize(content.size()));
        return path(name);
    };
    std::vector<char> truncated(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    std::vector<char> corrupted = bytes;
    // Inverts the middle of the file only. The signature and the header chunk at the front and the
    // 12-byte end chunk stay intact, so the file still looks like a PNG and the damage is met only
    // while the rest is read.
    for (size_t i = 40; i < corrupted.size() - 12; ++i) corrupted[i] = char(~corrupted[i]);
    std::vector<char> notPng = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};

    const std::string cases[] = {write("truncated.png", truncated), write("corrupt.png", corrupted),
                                 write("text.png", notPng), write("empty.png", {}), path("missing.png")};
    for (const auto& file : cases) {
        Image broken;
        // Captured anew for each file, so every refusal has to log something of its own.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(broken.initWithImageFile(file)) << file;
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(logged.empty()) << "no log line for " << file;
        // A failed load must leave no pixels behind, not even those decoded before the damage was
        // reached.
        EXPECT_EQ(broken.getData(), nullptr) << file;
    }
}

TEST(Image, RawDataIsChecked)
{
    std::vector<unsigned char> pixels(2 * 2 * 4, 7);
    Image image;
    // A 2 by 2 RGBA image needs 2 * 2 * 4 = 16 bytes, so 15 is one short. Each refused call has a
    // single wrong argument, and the same object must still accept correct data afterwards.
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 15, 2, 2, 8)) << "too short";
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 16, 2, 2, 16)) << "16 bits";
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 16, 0, 2, 8)) << "zero width";
    EXPECT_FALSE(image.initWithRawData(nullptr, 16, 2, 2, 8)) << "no data";
    EXPECT_TRUE(image.initWithRawData(pixels.data(), 16, 2, 2, 8));
    EXPECT_FALSE(image.saveToFile("/nonexistent-folder/x.png")) << "unwritable folder";
}

} // namespace
