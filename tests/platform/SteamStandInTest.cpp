#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdk/MiniDmpSender.h"
#include "platform/steam/SteamStub.h"
#include "platform/steam/steam_api.h"

namespace {

class SteamStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("QZ_STEAM_STUB");
        ::unsetenv("QZ_STEAM_ID");
        // Comes after the variables are unset, so that a reset which consults the environment
        // finds neither setting.
        steamstub::reset();
    }
    void TearDown() override
    {
        ::unsetenv("QZ_STEAM_STUB");
        ::unsetenv("QZ_STEAM_ID");
        steamstub::reset();
    }
};

// Global because the warning hook is a plain function pointer with no context argument; a test
// that uses it clears it first.
std::vector<std::string> g_warnings;
void collectWarning(int, const char* text)
{
    // Copies the text, so the entry outlives the caller's buffer; a null pointer would be
    // undefined behaviour here.
    g_warnings.push_back(text);
}

TEST_F(SteamStandIn, StartsLoggedOnWithAStableIdAndNoControllers)
{
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(SteamUser()->BLoggedOn());
    uint64 id = SteamUser()->GetSteamID().ConvertToUint64();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(SteamUser()->GetSteamID().ConvertToUint64(), id);
    EXPECT_TRUE(SteamController()->Init());
    // GetConnectedControllers receives just a pointer and no length, so the array has room for the
    // maximum count.
    ControllerHandle_t handles[STEAM_CONTROLLER_MAX_COUNT];
    EXPECT_EQ(SteamController()->GetConnectedControllers(handles), 0);
    SteamAPI_Shutdown();
    EXPECT_EQ(steamstub::state().shutdownCalls, 1);
}

TEST_F(SteamStandIn, IdComesFromTheEnvironmentSetting)
{
    ::setenv("QZ_STEAM_ID", "76561198012345678", 1);
    // SetUp already reset the stub while the variable was absent; this second reset runs with the
    // new value in place.
    steamstub::reset();
    SteamAPI_Init();
    EXPECT_EQ(SteamUser()->GetSteamID().ConvertToUint64(), 76561198012345678ULL);
}

TEST_F(SteamStandIn, FailureSwitchesDriveTheStartUpPaths)
{
    // Each row turns one switch off and expects the other two results to stay true, which shows
    // that the switches are independent.
    struct Case {
        const char* json;
        bool init, loggedOn, controller;
    };
    for (Case c : {Case{R"({"init": false})", false, true, true}, Case{R"({"loggedOn": false})", true, false, true},
                   Case{R"({"controllerInit": false})", true, true, false}}) {
        // Clears the switch set by the previous row; otherwise the first row's failed init could
        // still be in force in the second.
        steamstub::reset();
        ASSERT_TRUE(steamstub::loadConfigurationText(c.json));
        EXPECT_EQ(SteamAPI_Init(), c.init) << c.json;
        EXPECT_EQ(SteamUser()->BLoggedOn(), c.loggedOn) << c.json;
        EXPECT_EQ(SteamController()->Init(), c.controller) << c.json;
    }
}

TEST_F(SteamStandIn, ConfigurationFileInjectsControllersAndActionData)
{
    std::string path = ::testing::TempDir() + "steam_stub_test.json";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The ID is written as a string because it exceeds 2^53, beyond which a JSON number held
        // as a double loses exact integers. The analog entry reads as x, y, active.
        std::fputs(R"({"steamId": "76561198000000042", "personaName": "Tester", "controllers": [7],
                       "digital": {"7": {"menu_select": [true, true]}},
                       "analog": {"7": {"Navigation": [0.5, -1.0, true]}}})",
                   f);
        // Closing flushes the buffered text, which must be on disk before the stub opens the file.
        std::fclose(f);
    }
    ::setenv("QZ_STEAM_STUB", path.c_str(), 1);
    steamstub::reset();
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_EQ(SteamUser()->GetSteamID().ConvertToUint64(), 76561198000000042ULL);
    EXPECT_STREQ(SteamFriends()->GetPersonaName(), "Tester");

    ControllerHandle_t handles[STEAM_CONTROLLER_MAX_COUNT];
    ASSERT_EQ(SteamController()->GetConnectedControllers(handles), 1);
    EXPECT_EQ(handles[0], 7u);
    auto select = SteamController()->GetDigitalActionHandle("menu_select");
    auto cancel = SteamController()->GetDigitalActionHandle("menu_cancel");
    EXPECT_NE(select, 0u);
    EXPECT_NE(select, cancel);
    EXPECT_EQ(SteamController()->GetDigitalActionHandle("menu_select"), select);
    EXPECT_TRUE(SteamController()->GetDigitalActionData(7, select).bState);
    // menu_cancel is absent from the configuration, so its data reads as inactive although
    // controller 7 exists.
    EXPECT_FALSE(SteamController()->GetDigitalActionData(7, cancel).bActive);
    auto nav = SteamController()->GetAnalogActionData(7, SteamController()->GetAnalogActionHandle("Navigation"));
    EXPECT_FLOAT_EQ(nav.x, 0.5f);
    EXPECT_FLOAT_EQ(nav.y, -1.0f);
    EXPECT_TRUE(nav.bActive);
    std::remove(path.c_str());
}

TEST_F(SteamStandIn, BrokenOrMissingConfigurationKeepsTheDefaults)
{
    uint64 defaultId = steamstub::state().steamId;
    EXPECT_FALSE(steamstub::loadConfigurationText("{not json"));
    // Nesting 5000 levels deep has to end in a refusal rather than exhaust the stack of a
    // recursive parser.
    EXPECT_FALSE(steamstub::loadConfigurationText("{\"controllers\": " + std::string(5000, '[')));
    // Well-formed JSON counts as loaded even when its values are unusable: "12ab" leaves the ID
    // alone, and controllers 0 and -3 are dropped.
    EXPECT_TRUE(steamstub::loadConfigurationText(R"({"steamId": "12ab", "controllers": [0, -3]})"));
    EXPECT_EQ(steamstub::state().steamId, defaultId);
    EXPECT_TRUE(steamstub::state().controllers.empty());
    ::setenv("QZ_STEAM_STUB", "/nonexistent/steam.json", 1);
    EXPECT_FALSE(steamstub::loadConfigurationFromEnvironment());
    EXPECT_TRUE(SteamAPI_Init());
}

TEST_F(SteamStandIn, ActionSetsKnownByNameAndActivationRecorded)
{
    SteamAPI_Init();
    auto def = SteamController()->GetActionSetHandle("Default");
    auto arcade = SteamController()->GetActionSetHandle("ArcadeScreen");
    EXPECT_NE(def, 0u);
    EXPECT_NE(arcade, def);
    EXPECT_EQ(SteamController()->GetActionSetHandle("Unknown"), 0u);
    // Controller 3 was not injected; the active set is recorded for its handle all the same.
    SteamController()->ActivateActionSet(3, arcade);
    EXPECT_EQ(SteamController()->GetCurrentActionSet(3), arcade);
}

TEST_F(SteamStandIn, TextInputOverlayWarningsAndMinidumpsAreRecorded)
{
    SteamAPI_Init();
    g_warnings.clear();
    SteamClient()->SetWarningMessageHook(&collectWarning);
    steamstub::raiseWarning(1, "low disk");
    EXPECT_EQ(g_warnings, std::vector<std::string>{"low disk"});

    SteamUtils()->ShowGamepadTextInput(k_EGamepadTextInputModeNormal, k_EGamepadTextInputLineModeSingleLine, "", 32,
                                       "");
    ASSERT_EQ(steamstub::state().textInputRequests.size(), 1u);
    EXPECT_EQ(steamstub::state().textInputRequests[0].maxChars, 32u);
    SteamFriends()->ActivateGameOverlay("OfficialGameGroup");
    EXPECT_EQ(steamstub::state().overlayDialogs, std::vector<std::string>{"OfficialGameGroup"});

    SteamAPI_SetMiniDumpComment("Minidump comment\n");
    SteamAPI_WriteMiniDump(0xC0000005, nullptr, 0);
    EXPECT_EQ(steamstub::state().miniDumpComments.size(), 1u);
    EXPECT_EQ(steamstub::state().miniDumpCodes, std::vector<uint32>{0xC0000005});
}

TEST_F(SteamStandIn, FriendsAndAvatarsAreEmptyUnlessInjected)
{
    SteamAPI_Init();
    EXPECT_EQ(SteamFriends()->GetFriendCount(k_EFriendFlagImmediate), 0);
    EXPECT_FALSE(SteamFriends()->GetFriendByIndex(0, k_EFriendFlagImmediate).IsValid());

    auto& s = steamstub::state();
    s.friends = {111, 222};
    // Handles stand in the order small, medium, large, so the queries below give 0, 5 and -1, and
    // just the medium one names an injected image.
    s.avatarHandles[222] = {0, 5, -1};
    // Two by one pixels at four bytes each make 8 bytes, so a 4-byte buffer is refused and an
    // 8-byte one is filled to its last value.
    s.images[5] = {2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(SteamFriends()->GetFriendByIndex(1, k_EFriendFlagImmediate).ConvertToUint64(), 222u);
    CSteamID friendId(222);
    EXPECT_EQ(SteamFriends()->GetSmallFriendAvatar(friendId), 0);
    EXPECT_EQ(SteamFriends()->GetLargeFriendAvatar(friendId), -1);
    int image = SteamFriends()->GetMediumFriendAvatar(friendId);
    uint32 w = 0, h = 0;
    ASSERT_TRUE(SteamUtils()->GetImageSize(image, &w, &h));
    EXPECT_EQ(w * h, 2u);
    uint8 small[4];
    EXPECT_FALSE(SteamUtils()->GetImageRGBA(image, small, sizeof(small))); // buffer too small
    uint8 pixels[8];
    ASSERT_TRUE(SteamUtils()->GetImageRGBA(image, pixels, sizeof(pixels)));
    EXPECT_EQ(pixels[7], 8);
}

TEST(CrashReporter, KeepsItsSettingsAndSendsNothing)
{
    auto* sender = new MiniDmpSender("database", "application", "1.2", nullptr, 4);
    sender->setDefaultUserName("A Player");
    sender->setDefaultUserEmail("player@example.invalid");
    EXPECT_EQ(MiniDmpSender::instance(), sender);
    EXPECT_EQ(sender->version(), "1.2");
    EXPECT_EQ(sender->appIdentifier(), "");
    EXPECT_EQ(sender->flags(), 4u);
    EXPECT_EQ(sender->defaultUserName(), "A Player");
    // The destructor also clears the instance pointer, which would otherwise dangle for later
    // users.
    delete sender;
    EXPECT_EQ(MiniDmpSender::instance(), nullptr);
}

} // namespace
