#include "platform/steam/SteamStub.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/Log.h"
#include "foundation/JsonText.h"
#include "foundation/SignedTicket.h"
#include "platform/os/OsSystem.h"

#include <ctime>

namespace steamstub {

namespace {

std::unique_ptr<State>& stateSlot()
{
    static std::unique_ptr<State> slot;
    return slot;
}

std::string configuredTicketKey()
{
    if (const char* key = std::getenv("QZ_STEAM_TICKET_KEY"); key != nullptr && *key != '\0') return key;
    std::ifstream file(platform::os::storageBase() + "/steam_ticket_key.txt");
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::map<std::string, ControllerDigitalActionHandle_t>& actionHandles()
{
    static std::map<std::string, ControllerDigitalActionHandle_t> handles;
    return handles;
}

std::string actionName(ControllerDigitalActionHandle_t handle)
{
    for (const auto& [name, h] : actionHandles())
        if (h == handle) return name;
    return "";
}

bool parseId(const Json::Value& value, uint64& out)
{
    std::string text = value.isString() ? value.asString() : (value.isUInt64() ? std::to_string(value.asUInt64()) : "");
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || v == 0) return false;
    out = v;
    return true;
}

// ---------------------------------------------------------------- the interfaces

class Client : public ISteamClient {
public:
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) override { state().warningHook = hook; }
};

class User : public ISteamUser {
public:
    bool BLoggedOn() override { return state().loggedOn; }
    CSteamID GetSteamID() override { return CSteamID(state().steamId); }
    HAuthTicket GetAuthSessionTicket(void* ticket, int maxTicket, uint32* ticketLength) override
    {
        if (ticketLength != nullptr) *ticketLength = 0;
        const std::string text = qz::tools::ticket::issue(state().ticketKey, std::to_string(state().steamId),
                                                          static_cast<int64_t>(std::time(nullptr)));
        if (text.empty() || ticket == nullptr || ticketLength == nullptr || maxTicket < 0 ||
            text.size() > static_cast<size_t>(maxTicket)) {
            return k_HAuthTicketInvalid;
        }
        std::memcpy(ticket, text.data(), text.size());
        *ticketLength = static_cast<uint32>(text.size());
        return static_cast<HAuthTicket>(++state().ticketsIssued);
    }
};

class Controller : public ISteamController {
public:
    bool Init() override
    {
        ++state().controllerInitCalls;
        return state().controllerInitSucceeds;
    }
    bool Shutdown() override { return true; }
    void RunFrame() override { ++state().runFrameCalls; }
    int GetConnectedControllers(ControllerHandle_t* handlesOut) override
    {
        const auto& controllers = state().controllers;
        int count = static_cast<int>(std::min<size_t>(controllers.size(), STEAM_CONTROLLER_MAX_COUNT));
        if (handlesOut)
            for (int i = 0; i < count; ++i) handlesOut[i] = controllers[static_cast<size_t>(i)];
        return count;
    }
    ControllerActionSetHandle_t GetActionSetHandle(const char* name) override
    {
        if (!name) return 0;
        const auto& sets = state().actionSets;
        auto it = std::find(sets.begin(), sets.end(), name);
        return it == sets.end() ? 0 : static_cast<ControllerActionSetHandle_t>(it - sets.begin() + 1);
    }
    void ActivateActionSet(ControllerHandle_t controller, ControllerActionSetHandle_t set) override
    {
        state().activeActionSets[controller] = set;
    }
    ControllerActionSetHandle_t GetCurrentActionSet(ControllerHandle_t controller) override
    {
        auto it = state().activeActionSets.find(controller);
        return it == state().activeActionSets.end() ? 0 : it->second;
    }
    ControllerDigitalActionHandle_t GetDigitalActionHandle(const char* name) override
    {
        return name && *name ? actionHandle(name) : 0;
    }
    ControllerDigitalActionData_t GetDigitalActionData(ControllerHandle_t controller,
                                                       ControllerDigitalActionHandle_t action) override
    {
        auto it = state().digital.find({controller, actionName(action)});
        return it == state().digital.end() ? ControllerDigitalActionData_t{false, false} : it->second;
    }
    ControllerAnalogActionHandle_t GetAnalogActionHandle(const char* name) override
    {
        return name && *name ? actionHandle(name) : 0;
    }
    ControllerAnalogActionData_t GetAnalogActionData(ControllerHandle_t controller,
                                                     ControllerAnalogActionHandle_t action) override
    {
        auto it = state().analog.find({controller, actionName(action)});
        return it == state().analog.end()
                   ? ControllerAnalogActionData_t{k_EControllerSourceMode_None, 0.0f, 0.0f, false}
                   : it->second;
    }
};

class Utils : public ISteamUtils {
public:
    bool ShowGamepadTextInput(EGamepadTextInputMode mode, EGamepadTextInputLineMode lineMode, const char* description,
                              uint32 charMax, const char* existingText) override
    {
        state().textInputRequests.push_back(
            {mode, lineMode, description ? description : "", charMax, existingText ? existingText : ""});
        // Without a controller overlay nothing is shown.
        return false;
    }
    uint32 GetEnteredGamepadTextLength() override { return static_cast<uint32>(state().enteredGamepadText.size()); }
    bool GetEnteredGamepadTextInput(char* text, uint32 cchText) override
    {
        const std::string& entered = state().enteredGamepadText;
        if (!text || cchText == 0 || entered.size() + 1 > cchText) return false;
        std::memcpy(text, entered.c_str(), entered.size() + 1);
        return true;
    }
    bool GetImageSize(int image, uint32* width, uint32* height) override
    {
        auto it = state().images.find(image);
        if (it == state().images.end() || !width || !height) return false;
        *width = it->second.width;
        *height = it->second.height;
        return true;
    }
    bool GetImageRGBA(int image, uint8* dest, int destBufferSize) override
    {
        auto it = state().images.find(image);
        if (it == state().images.end() || !dest || destBufferSize < 0) return false;
        const Avatar& avatar = it->second;
        size_t needed = static_cast<size_t>(avatar.width) * avatar.height * 4;
        if (static_cast<size_t>(destBufferSize) < needed || avatar.rgba.size() < needed) return false;
        std::memcpy(dest, avatar.rgba.data(), needed);
        return true;
    }
};

class Friends : public ISteamFriends {
public:
    const char* GetPersonaName() override { return state().personaName.c_str(); }
    int GetFriendCount(int) override { return static_cast<int>(state().friends.size()); }
    CSteamID GetFriendByIndex(int index, int) override
    {
        const auto& friends = state().friends;
        if (index < 0 || static_cast<size_t>(index) >= friends.size()) return CSteamID();
        return CSteamID(friends[static_cast<size_t>(index)]);
    }
    int GetSmallFriendAvatar(CSteamID id) override { return avatar(id, 0); }
    int GetMediumFriendAvatar(CSteamID id) override { return avatar(id, 1); }
    int GetLargeFriendAvatar(CSteamID id) override { return avatar(id, 2); }
    void ActivateGameOverlay(const char* dialog) override
    {
        std::string name = dialog ? dialog : "";
        qz::tools::log("[Steam] game overlay \"%s\" (no overlay on this platform)", name.c_str());
        state().overlayDialogs.push_back(name);
    }

private:
    static int avatar(CSteamID id, size_t which)
    {
        auto it = state().avatarHandles.find(id.ConvertToUint64());
        if (it == state().avatarHandles.end() || it->second.size() <= which) return 0;
        return it->second[which];
    }
};

Client g_client;
User g_user;
Controller g_controller;
Utils g_utils;
Friends g_friends;

} // namespace

State& state()
{
    auto& slot = stateSlot();
    if (!slot) {
        slot = std::make_unique<State>();
        slot->steamId = platform::os::configuredSteamId();
        slot->ticketKey = configuredTicketKey();
    }
    return *slot;
}

void reset()
{
    stateSlot().reset();
    actionHandles().clear();
    state();
}

ControllerDigitalActionHandle_t actionHandle(const std::string& name)
{
    auto& handles = actionHandles();
    auto it = handles.find(name);
    if (it != handles.end()) return it->second;
    ControllerDigitalActionHandle_t handle = handles.size() + 1;
    handles[name] = handle;
    return handle;
}

void raiseWarning(int severity, const char* text)
{
    if (state().warningHook) state().warningHook(severity, text ? text : "");
}

bool loadConfigurationText(const std::string& json)
{
    Json::Value root;
    std::string errors;
    if (!qz::tools::parseJsonText(json, &root, &errors) || !root.isObject()) {
        qz::tools::log("[Steam] configuration is not a JSON object: %s", errors.c_str());
        return false;
    }
    State& s = state();
    if (root.isMember("init")) s.initSucceeds = root["init"].asBool();
    if (root.isMember("loggedOn")) s.loggedOn = root["loggedOn"].asBool();
    if (root.isMember("controllerInit")) s.controllerInitSucceeds = root["controllerInit"].asBool();
    if (root.isMember("steamId")) {
        uint64 id = 0;
        if (parseId(root["steamId"], id) && !std::getenv("QZ_STEAM_ID"))
            s.steamId = id;
        else if (!std::getenv("QZ_STEAM_ID"))
            qz::tools::log("[Steam] configuration: steamId is not a decimal id; ignored");
    }
    if (root["personaName"].isString()) s.personaName = root["personaName"].asString();
    if (root["friends"].isArray()) {
        s.friends.clear();
        for (const auto& f : root["friends"]) {
            uint64 id = 0;
            if (parseId(f, id)) s.friends.push_back(id);
        }
    }
    if (root["actionSets"].isArray()) {
        s.actionSets.clear();
        for (const auto& name : root["actionSets"])
            if (name.isString()) s.actionSets.push_back(name.asString());
    }
    if (root["controllers"].isArray()) {
        s.controllers.clear();
        for (const auto& c : root["controllers"])
            if (c.isUInt64() && c.asUInt64() != 0) s.controllers.push_back(c.asUInt64());
    }
    auto handleOf = [](const std::string& key, ControllerHandle_t& out) {
        uint64 h = 0;
        if (!parseId(Json::Value(key), h)) return false;
        out = h;
        return true;
    };
    if (root["digital"].isObject()) {
        for (const auto& key : root["digital"].getMemberNames()) {
            ControllerHandle_t controller = 0;
            if (!handleOf(key, controller)) continue;
            const Json::Value& actions = root["digital"][key];
            if (!actions.isObject()) continue;
            for (const auto& action : actions.getMemberNames()) {
                const Json::Value& v = actions[action];
                if (v.isArray() && v.size() == 2) s.digital[{controller, action}] = {v[0].asBool(), v[1].asBool()};
            }
        }
    }
    if (root["analog"].isObject()) {
        for (const auto& key : root["analog"].getMemberNames()) {
            ControllerHandle_t controller = 0;
            if (!handleOf(key, controller)) continue;
            const Json::Value& actions = root["analog"][key];
            if (!actions.isObject()) continue;
            for (const auto& action : actions.getMemberNames()) {
                const Json::Value& v = actions[action];
                if (v.isArray() && v.size() == 3)
                    s.analog[{controller, action}] = {k_EControllerSourceMode_JoystickMove, v[0].asFloat(),
                                                      v[1].asFloat(), v[2].asBool()};
            }
        }
    }
    return true;
}

bool loadConfigurationFromEnvironment()
{
    const char* path = std::getenv("QZ_STEAM_STUB");
    if (!path || !*path) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        qz::tools::log("[Steam] configuration file %s cannot be read; using the defaults", path);
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadConfigurationText(text);
}

} // namespace steamstub

using steamstub::state;

bool SteamAPI_Init()
{
    steamstub::State& s = state();
    ++s.initCalls;
    if (s.initCalls == 1) steamstub::loadConfigurationFromEnvironment();
    s.initialised = s.initSucceeds;
    return s.initialised;
}

void SteamAPI_Shutdown()
{
    steamstub::State& s = state();
    ++s.shutdownCalls;
    s.initialised = false;
}

void SteamAPI_RunCallbacks() {}

void SteamAPI_SetMiniDumpComment(const char* comment)
{
    state().miniDumpComments.push_back(comment ? comment : "");
}

void SteamAPI_WriteMiniDump(uint32 exceptionCode, void*, uint32)
{
    // No dump is written on this platform; the code is logged.
    qz::tools::log("[Steam] crash 0x%08x (no minidump on this platform)", exceptionCode);
    state().miniDumpCodes.push_back(exceptionCode);
}

ISteamClient* SteamClient()
{
    return &steamstub::g_client;
}
ISteamUser* SteamUser()
{
    return &steamstub::g_user;
}
ISteamController* SteamController()
{
    return &steamstub::g_controller;
}
ISteamUtils* SteamUtils()
{
    return &steamstub::g_utils;
}
ISteamFriends* SteamFriends()
{
    return &steamstub::g_friends;
}
