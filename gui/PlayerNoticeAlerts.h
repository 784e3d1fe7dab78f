#pragma once
// What the player is told about saving: the notices kept since the start (PlayerNotices)
// shown as alerts, and the notice of a choice the player made that could not be saved.

class PopupStack;

class PlayerNoticeAlerts {
public:
    // Shows every waiting notice as an alert on these popups, oldest first, each once.
    static void showWaiting(PopupStack& popups);
    // A save of something the player chose (a setting, the language) failed. The player is
    // told once in this run, and not at all when told at start that nothing can be saved:
    // at once on `popups`, or, without them (the scene is being replaced), by the main menu
    // when it next opens.
    static void tellChoiceNotSaved(PopupStack* popups);
};
