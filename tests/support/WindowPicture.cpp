#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "cocos2d.h"
#include "renderer/DrawingSetup.h"

namespace testsupport {

void saveWindowPicture(const std::string& repository, const std::string& suite, const std::string& name)
{
    const std::string folder = repository + "/build/screenshots/" + suite;
    std::filesystem::create_directories(folder);
    std::unique_ptr<cocos2d::Image> image(cocos2d::captureFrameImage());
    ASSERT_NE(image, nullptr) << "no picture of the window";
    EXPECT_TRUE(image->saveToFile(folder + "/" + name + ".png", false)) << name;
}

} // namespace testsupport
