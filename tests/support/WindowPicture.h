#pragma once

#include <string>

namespace testsupport {

// Saves the picture of the window's framebuffer as <repository>/build/screenshots/<suite>/<name>.png.
// Fails the running test when there is no picture to save or it cannot be written.
void saveWindowPicture(const std::string& repository, const std::string& suite, const std::string& name);

} // namespace testsupport
