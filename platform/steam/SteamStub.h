#pragma once
// The state behind the Steam stand-in. Tests set it directly; the game reads a JSON file named
// by QZ_STEAM_STUB, if any, when SteamAPI_Init runs:
//   {"init": true, "loggedOn": true, "controllerInit": true, "steamId": "<decimal>",
//    "personaName": "Player", "friends": ["<decimal>", ...],
//    "actionSets": ["Default", ...], "controllers": [<handle>, ...],
//    "digital": {"<handle>": {"<action>": [state, active]}},
//    "analog": {"<handle>": {"<action>": [x, y, active]}}}
// Without a file or id setting the player's id comes from the OS layer's setting. The key the
// user's tickets are signed with (shared with the game's service) comes from QZ_STEAM_TICKET_KEY,
// else the first line of "steam_ticket_key.txt" in the storage base; without one no ticket is
// made.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/steam/steam_api.h"

namespace steamstub {

struct Avatar {
    uint32 width = 0, height = 0;
    std::vector<uint8> rgba;
};

struct State {
    // Failure switches for the start-up paths.
    bool initSucceeds = true;
    bool loggedOn = true;
    bool controllerInitSucceeds = true;

    uint64 steamId = 0;
    std::string personaName = "Player";
    std::string ticketKey;
    int ticketsIssued = 0;
    std::vector<uint64> friends;
    // Avatar picture handles per friend (small, medium, large); 0 none, -1 loading.
    std::map<uint64, std::vector<int>> avatarHandles;
    std::map<int, Avatar> images;

    // Action-set names the controller configuration knows.
    std::vector<std::string> actionSets = {"Default", "Brainiac", "ArcadeScreen"};
    std::vector<ControllerHandle_t> controllers;
    std::map<std::pair<ControllerHandle_t, std::string>, ControllerDigitalActionData_t> digital;
    std::map<std::pair<ControllerHandle_t, std::string>, ControllerAnalogActionData_t> analog;
    std::string enteredGamepadText;

    // What the game did, for tests.
    bool initialised = false;
    int initCalls = 0;
    int shutdownCalls = 0;
    int controllerInitCalls = 0;
    int runFrameCalls = 0;
    std::map<ControllerHandle_t, ControllerActionSetHandle_t> activeActionSets;
    struct TextInputRequest {
        EGamepadTextInputMode mode;
        EGamepadTextInputLineMode lineMode;
        std::string description;
        uint32 maxChars;
        std::string existingText;
    };
    std::vector<TextInputRequest> textInputRequests;
    std::vector<std::string> overlayDialogs;
    std::vector<std::string> miniDumpComments;
    std::vector<uint32> miniDumpCodes;
    SteamAPIWarningMessageHook_t warningHook = nullptr;
};

// The live state (created with defaults on first use).
State& state();
// Back to the defaults, with the id and file settings read again.
void reset();
// Reads the JSON file named by QZ_STEAM_STUB into the state; false (and a log line) when the
// file is missing or broken. Without the variable nothing happens and the answer is true.
bool loadConfigurationFromEnvironment();
bool loadConfigurationText(const std::string& json);
// Handle of an action name as the controller interface hands it out.
ControllerDigitalActionHandle_t actionHandle(const std::string& name);
// Sends a warning through the installed hook, as the client library would.
void raiseWarning(int severity, const char* text);

} // namespace steamstub
