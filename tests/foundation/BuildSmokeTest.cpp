#include <gtest/gtest.h>

namespace pixelworld_build {
int libraryStub();
}

TEST(BuildSmoke, LibrariesLink)
{
    EXPECT_EQ(pixelworld_build::libraryStub(), 0);
}
