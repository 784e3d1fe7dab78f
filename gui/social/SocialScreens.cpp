/*
 * Connects screen names with functions that build the social popups, so that other code can open
 * them by name with one loosely typed argument. Each maker checks the type and content of its
 * argument before it creates a screen; the ones for profiles and messages return nullptr when they
 * cannot use it. registerSocialScreens enters the makers in the screen registry and then sets the
 * main menu's message hook.
 */
#include "gui/social/SocialScreens.h"

#include <map>
#include <string>

#include "gui/ScreenFactory.h"
#include "gui/menu/MainMenuServices.h"
#include "gui/social/AddFriendsPopup.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"

namespace {

// A profile is opened with a text map holding at least "id", or with the id alone.
BasePopup* makeProfile(const qz::tools::Any& argument)
{
    if (const auto* data = argument.getIf<std::map<std::string, std::string>>()) {
        const auto id = data->find("id");
        if (id == data->end() || id->second.empty()) return nullptr;
        // The whole map is handed on, so further entries such as "name" reach the screen too. A
        // map with only a "name" has already been refused above.
        return ProfileScreen::create(*data);
    }
    if (const std::string* id = argument.getIf<std::string>()) {
        if (id->empty()) return nullptr;
        return ProfileScreen::create({{"id", *id}});
    }
    return nullptr;
}

// A new message to {"id", "name"}, or the answer to a received message.
BasePopup* makeCompose(const qz::tools::Any& argument)
{
    if (const auto* data = argument.getIf<std::map<std::string, std::string>>()) {
        const auto id = data->find("id");
        const auto name = data->find("name");
        if (id == data->end() || id->second.empty()) return nullptr;
        // Only the id is required; without a "name" entry the screen gets an empty name.
        return MessageComposeScreen::create(id->second, name != data->end() ? name->second : std::string());
    }
    if (const auto* message = argument.getIf<qz::api::requests::messaging::MessagePtr>())
        return MessageComposeScreen::createReply(*message);
    return nullptr;
}

// The argument must hold exactly this pair of a number and a message pointer. Another type or a
// null message gives nullptr, so setMessage is not called without a message.
BasePopup* makeDetail(const qz::tools::Any& argument)
{
    using Shown = std::pair<int32_t, qz::api::requests::messaging::MessagePtr>;
    const Shown* shown = argument.getIf<Shown>();
    if (shown == nullptr || shown->second == nullptr) return nullptr;
    MessageDetailScreen* screen = MessageDetailScreen::create();
    if (screen != nullptr) screen->setMessage(shown->first, shown->second);
    return screen;
}

} // namespace

void registerSocialScreens()
{
    const std::pair<const char*, screens::Maker> makers[] = {
        {"SocialMainScreen", [](const qz::tools::Any&) -> BasePopup* { return SocialMainScreen::create(); }},
        {"ProfileScreen", makeProfile},
        {"FollowUserScreen", [](const qz::tools::Any&) -> BasePopup* { return FollowUserScreen::create(); }},
        {"UnfollowScreen", [](const qz::tools::Any&) -> BasePopup* { return UnfollowScreen::create(); }},
        {"MessageSentScreen", [](const qz::tools::Any&) -> BasePopup* { return MessageSentScreen::create(); }},
        {"MessageComposeScreen", makeCompose},
        {"MessageDetailScreen", makeDetail},
        {"AddFriendsPopup", [](const qz::tools::Any&) -> BasePopup* { return AddFriendsPopup::create(); }},
        {"LeaderboardScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             const int32_t* board = argument.getIf<int32_t>();
             // An argument that is not an int32_t, or none, opens board 0.
             return LeaderboardScreen::create(board != nullptr ? *board : 0);
         }},
    };
    for (const auto& [name, maker] : makers) {
        // A name that is already registered keeps its first maker, so a screen registered earlier
        // under one of these names is not replaced.
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
    // Opening the hub from the menu refills the inbox's cache with the newest messages first.
    mainMenuServices().requestMessages = [](int, int) { InboxViewController::prefetch(); };
}
