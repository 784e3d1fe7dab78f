#pragma once
// What the main menu needs from parts of the game that plug into it: each is a function that
// the owning part installs at start-up. Until then the menu does without (each entry says
// what happens while it is empty).

#include <functional>
#include <string>

struct MainMenuServices {
    // Asks the messaging service for a page of the player's messages. Empty: nothing asked.
    std::function<void(int page, int perPage)> requestMessages;
    // Whether a campaign is unlocked in the profile. Empty: none is.
    std::function<bool(const std::string& campaign)> isCampaignUnlocked;
    // Reports the screen a custom action opened and where from (id, previous location).
    // Empty: nothing reported.
    std::function<void(const std::string& id, const std::string& from)> logScreenFrom;
    // Parts of the program above the menu, installed by the composition root: the analytics
    // of a tutorial step, the window's full-screen switch, ending the game mode left behind, and
    // the menu's keyboard lighting. Empty: nothing (the step is still logged).
    std::function<void(const std::string& step)> logTutorialStep;
    std::function<void()> toggleFullscreen;
    std::function<void()> destroyGameMode;
    std::function<void()> showKeyboardLighting;
};

MainMenuServices& mainMenuServices();
