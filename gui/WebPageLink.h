#pragma once
// A page of the game's web site (help, privacy policy, the site itself) opened in the desktop's
// browser from a button. The player is told when it cannot be: the game has no address for the
// page, or no browser could be started for it.

#include <string>

class WebPageLink {
public:
    // How long the desktop's answer is waited for; a later answer counts as opened.
    static constexpr float ANSWER_SECONDS = 6.0f;

    // Opens the address; an empty one (no such page in this version) or a refused one is told
    // at once, a desktop that opens no browser a moment later, on the scene then running.
    static void open(const std::string& address);
    // Links still waiting for the desktop's answer.
    static int getWaitingCount();
};
