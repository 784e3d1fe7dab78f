/*
 * Wraps the Steam client's user, friends and avatar calls and passes their results to the
 * registered listeners before the call returns. login fills the user id that downloadPictureToPath
 * relies on, so it has to come first; friends and other players' pictures do not need it. Picture
 * requests report through tellPicture exactly once, whether they succeed or fail.
 */
#include "online/SocialGaming.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>

#include "foundation/Log.h"
#include "platform/Image.h"
#include "platform/steam/steam_api.h"

namespace qz::sdk {

namespace {

constexpr int kImmediateFriends = 4;

std::string idText(uint64 id)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIu64, static_cast<uint64_t>(id));
    return text;
}

// The Steam id a decimal text names; false for anything else.
bool parseId(const std::string& text, uint64& id)
{
    // strtoull by itself would take leading blanks and a sign, so only digits get through. A
    // 64-bit id has at most 20 digits, but 20 digits can still exceed 18446744073709551615;
    // strtoull then sets errno, which is why it is cleared first.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0) return false;
    id = static_cast<uint64>(value);
    return true;
}

} // namespace

SocialGaming* SocialGaming::getInstance()
{
    static SocialGaming* instance = new SocialGaming();
    return instance;
}

SocialGaming::~SocialGaming() = default;

void SocialGaming::init()
{
    qz::tools::log("Steam init");
}

void SocialGaming::login()
{
    userId = idText(SteamUser()->GetSteamID().ConvertToUint64());
    const char* name = SteamFriends()->GetPersonaName();
    userName = name != nullptr ? name : "";
    qz::tools::log("Steam login (id:%s username:%s)", userId.c_str(), userName.c_str());
    // Set before the listeners are told, so that one reading loginState inside onLoggedIn already
    // finds LOGGED_IN.
    loginState = LOGGED_IN;
    // The loop runs over a copy, so a listener may register or unregister from inside its callback
    // without upsetting the iteration. One added now first hears the next event.
    const std::vector<Listener*> current = listeners;
    for (Listener* listener : current) {
        if (listener != nullptr) listener->onLoggedIn(true);
    }
}

void SocialGaming::requestFriends()
{
    std::vector<std::string> ids;
    // Count and index must use the same flag, because the index runs over the friends that flag
    // selects.
    const int count = SteamFriends()->GetFriendCount(kImmediateFriends);
    for (int i = 0; i < count; ++i) {
        ids.push_back(idText(SteamFriends()->GetFriendByIndex(i, kImmediateFriends).ConvertToUint64()));
    }
    const std::vector<Listener*> current = listeners;
    for (Listener* listener : current) {
        if (listener != nullptr) listener->onFriendsList(ids);
    }
}

void SocialGaming::downloadPictureToPath(const std::string& path)
{
    qz::tools::log("Steam downloadPictureToPath");
    // Before login the id is empty; parseId refuses it and the listeners hear "Not a player id".
    downloadPictureForPlayerToPath(userId, path);
}

void SocialGaming::tellPicture(bool ok, const std::string& playerId, const std::string& error)
{
    const std::vector<Listener*> current = listeners;
    for (Listener* listener : current) {
        if (listener != nullptr) listener->onPictureDownloaded(ok, playerId, error);
    }
}

void SocialGaming::downloadPictureForPlayerToPath(const std::string& playerId, const std::string& imagePath)
{
    qz::tools::log("Steam downloadPictureForPlayerToPath:: playerId:%s, imagePath:%s", playerId.c_str(),
                   imagePath.c_str());
    uint64 id = 0;
    if (!parseId(playerId, id)) {
        tellPicture(false, playerId, "Not a player id");
        return;
    }
    const CSteamID steamId(id);
    // Steam returns an image handle, 0 for no avatar and, for the large one, -1 while it is still
    // loading. With small 3, medium 7 and large -1 the request goes on and image becomes 7.
    const int small = SteamFriends()->GetSmallFriendAvatar(steamId);
    const int medium = SteamFriends()->GetMediumFriendAvatar(steamId);
    const int large = SteamFriends()->GetLargeFriendAvatar(steamId);
    if (small == 0 && medium == 0 && large == 0) {
        tellPicture(false, playerId, "No image has been set");
        return;
    }
    // The largest picture Steam already has.
    const int image = large > 0 ? large : (medium > 0 ? medium : small);
    uint32 width = 0;
    uint32 height = 0;
    bool written = false;
    // The 4096 limit bounds the buffer at 4096 x 4096 x 4 = 67108864 bytes, which also fits the
    // int casts below.
    if (image > 0 && SteamUtils()->GetImageSize(image, &width, &height) && width > 0 && height > 0 && width <= 4096 &&
        height <= 4096) {
        // Four bytes a pixel, widened before multiplying: 184 x 184 needs 135424 bytes.
        std::vector<uint8> rgba(static_cast<size_t>(width) * height * 4);
        if (SteamUtils()->GetImageRGBA(image, rgba.data(), static_cast<int>(rgba.size()))) {
            cocos2d::Image picture;
            written = picture.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), static_cast<int>(width),
                                              static_cast<int>(height), 8) &&
                      picture.saveToFile(imagePath, false);
        }
    }
    if (large == -1) qz::tools::log("Large image needs downloading");
    if (!written) {
        qz::tools::log("[SocialGaming::downloadPictureForPlayerToPath] no picture written for %s", playerId.c_str());
        tellPicture(false, playerId, "The image could not be written");
        return;
    }
    tellPicture(true, playerId, std::string());
}

void SocialGaming::addListener(Listener* listener)
{
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
    listeners.push_back(listener);
}

void SocialGaming::removeListener(Listener* listener)
{
    if (listener == nullptr) return;
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

void SocialGaming::reset()
{
    listeners.clear();
    userId.clear();
    userName.clear();
    loginState = LOGGED_OUT;
}

std::string SocialGaming::getAuthTicket() const
{
    char ticket[1024];
    uint32 length = 0;
    if (SteamUser() == nullptr ||
        SteamUser()->GetAuthSessionTicket(ticket, sizeof(ticket), &length) == k_HAuthTicketInvalid) {
        qz::tools::log("[SocialGaming::getAuthTicket] Steam made no ticket");
        return std::string();
    }
    // A ticket is binary and may contain zero bytes, so the string is built with its length and
    // must not be handled as C text.
    return std::string(ticket, length);
}

} // namespace qz::sdk
