#pragma once
// In-process stand-in for the Steam client library: the calls the game makes, with the same
// names, backed by a configurable fake (see SteamStub.h). The user is always logged on; no
// controller is connected unless a test injects one.

#include <cstdint>

using uint8 = uint8_t;
using uint32 = uint32_t;
using uint64 = uint64_t;

using ControllerHandle_t = uint64;
using HAuthTicket = uint32;
constexpr HAuthTicket k_HAuthTicketInvalid = 0;
using ControllerActionSetHandle_t = uint64;
using ControllerDigitalActionHandle_t = uint64;
using ControllerAnalogActionHandle_t = uint64;

// Most controllers GetConnectedControllers fills in.
constexpr int STEAM_CONTROLLER_MAX_COUNT = 16;

struct ControllerDigitalActionData_t {
    bool bState;
    bool bActive;
};

enum EControllerSourceMode {
    k_EControllerSourceMode_None = 0,
    k_EControllerSourceMode_Dpad,
    k_EControllerSourceMode_Buttons,
    k_EControllerSourceMode_FourButtons,
    k_EControllerSourceMode_AbsoluteMouse,
    k_EControllerSourceMode_RelativeMouse,
    k_EControllerSourceMode_JoystickMove,
    k_EControllerSourceMode_JoystickMouse,
    k_EControllerSourceMode_JoystickCamera,
    k_EControllerSourceMode_ScrollWheel,
    k_EControllerSourceMode_Trigger,
    k_EControllerSourceMode_TouchMenu,
};

struct ControllerAnalogActionData_t {
    EControllerSourceMode eMode;
    float x, y;
    bool bActive;
};

enum EGamepadTextInputMode { k_EGamepadTextInputModeNormal = 0, k_EGamepadTextInputModePassword = 1 };
enum EGamepadTextInputLineMode {
    k_EGamepadTextInputLineModeSingleLine = 0,
    k_EGamepadTextInputLineModeMultipleLines = 1,
};

enum EFriendFlags {
    k_EFriendFlagNone = 0x00,
    k_EFriendFlagBlocked = 0x01,
    k_EFriendFlagImmediate = 0x04,
    k_EFriendFlagAll = 0xFFFF
};

class CSteamID {
public:
    CSteamID() = default;
    explicit CSteamID(uint64 id) : _id(id) {}
    uint64 ConvertToUint64() const { return _id; }
    bool IsValid() const { return _id != 0; }
    bool operator==(const CSteamID& o) const { return _id == o._id; }
    bool operator!=(const CSteamID& o) const { return _id != o._id; }

private:
    uint64 _id = 0;
};

using SteamAPIWarningMessageHook_t = void (*)(int severity, const char* text);

class ISteamClient {
public:
    virtual ~ISteamClient() = default;
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;
};

class ISteamUser {
public:
    virtual ~ISteamUser() = default;
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;
    // A ticket by which the platform vouches for the logged-on user, for the game's service to
    // check; k_HAuthTicketInvalid (and a length of 0) when none can be made or it does not fit.
    virtual HAuthTicket GetAuthSessionTicket(void* ticket, int maxTicket, uint32* ticketLength) = 0;
};

class ISteamController {
public:
    virtual ~ISteamController() = default;
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual void RunFrame() = 0;
    // Fills `handlesOut` (room for STEAM_CONTROLLER_MAX_COUNT) and returns the count.
    virtual int GetConnectedControllers(ControllerHandle_t* handlesOut) = 0;
    // 0 for a name the controller configuration does not know.
    virtual ControllerActionSetHandle_t GetActionSetHandle(const char* actionSetName) = 0;
    virtual void ActivateActionSet(ControllerHandle_t controller, ControllerActionSetHandle_t actionSet) = 0;
    virtual ControllerActionSetHandle_t GetCurrentActionSet(ControllerHandle_t controller) = 0;
    virtual ControllerDigitalActionHandle_t GetDigitalActionHandle(const char* actionName) = 0;
    virtual ControllerDigitalActionData_t GetDigitalActionData(ControllerHandle_t controller,
                                                               ControllerDigitalActionHandle_t action) = 0;
    virtual ControllerAnalogActionHandle_t GetAnalogActionHandle(const char* actionName) = 0;
    virtual ControllerAnalogActionData_t GetAnalogActionData(ControllerHandle_t controller,
                                                             ControllerAnalogActionHandle_t action) = 0;
};

class ISteamUtils {
public:
    virtual ~ISteamUtils() = default;
    virtual bool ShowGamepadTextInput(EGamepadTextInputMode inputMode, EGamepadTextInputLineMode lineMode,
                                      const char* description, uint32 charMax, const char* existingText) = 0;
    virtual uint32 GetEnteredGamepadTextLength() = 0;
    virtual bool GetEnteredGamepadTextInput(char* text, uint32 cchText) = 0;
    virtual bool GetImageSize(int image, uint32* width, uint32* height) = 0;
    virtual bool GetImageRGBA(int image, uint8* dest, int destBufferSize) = 0;
};

class ISteamFriends {
public:
    virtual ~ISteamFriends() = default;
    virtual const char* GetPersonaName() = 0;
    virtual int GetFriendCount(int friendFlags) = 0;
    virtual CSteamID GetFriendByIndex(int index, int friendFlags) = 0;
    // 0: no picture; -1: the large picture is still loading.
    virtual int GetSmallFriendAvatar(CSteamID friendId) = 0;
    virtual int GetMediumFriendAvatar(CSteamID friendId) = 0;
    virtual int GetLargeFriendAvatar(CSteamID friendId) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
void SteamAPI_SetMiniDumpComment(const char* comment);
void SteamAPI_WriteMiniDump(uint32 exceptionCode, void* exceptionInfo, uint32 buildId);

// The interfaces. Unlike the real library they are never null, so code that runs before
// SteamAPI_Init (or in tests) cannot crash on them.
ISteamClient* SteamClient();
ISteamUser* SteamUser();
ISteamController* SteamController();
ISteamUtils* SteamUtils();
ISteamFriends* SteamFriends();
