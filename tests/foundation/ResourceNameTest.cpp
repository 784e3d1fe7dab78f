/*
 * Pins down which resource names isSafeResourceName accepts, alone and with a required prefix.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Strings.h"

using qz::tools::strings::isSafeResourceName;

TEST(ResourceName, NamesThatWouldLeaveTheirFolderAreRefused)
{
    const char* refused[] = {"", "../x", "a/../b", "..", "/etc/passwd", "a\\b", "C:x", "a\tb", "a\x7f"};
    for (const char* name : refused) {
        EXPECT_FALSE(isSafeResourceName(name)) << name;
    }
    // The explicit length keeps the NUL inside the string; built from the bare literal it would
    // end there and arrive as a plain "a".
    EXPECT_FALSE(isSafeResourceName(std::string("a\0b", 3)));
    const char* accepted[] = {"Forest", "Caves_2", "5 - PixelArt Campaign 1", "GeneralScripts/Platformer.script",
                              "a.b",    "名前"};
    for (const char* name : accepted) {
        EXPECT_TRUE(isSafeResourceName(name)) << name;
    }
}

TEST(ResourceName, APrefixMustLeadTheName)
{
    EXPECT_TRUE(isSafeResourceName("GameResources/Graphics/x.pfg", "GameResources/Graphics/"));
    EXPECT_FALSE(isSafeResourceName("GameResources/Sounds/x.pfg", "GameResources/Graphics/"));
    // The prefix matches here, so the refusal comes from the ".." after it.
    EXPECT_FALSE(isSafeResourceName("GameResources/Graphics/../x", "GameResources/Graphics/"));
}
