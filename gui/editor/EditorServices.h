#pragma once
// What the editor's world screens report to the analytics, which live above the screens: the
// composition root installs the functions at start-up. Empty: nothing is reported.

#include <functional>
#include <string>

struct EditorAnalytics {
    // A background chosen in the picker.
    std::function<void(const std::string& backgroundId)> logBackground;
    // A world kept among the player's own (a clone).
    std::function<void(const std::string& title, const std::string& worldId)> logWorld;
    // An author's profile opened; previousLocation names the screen it was opened from.
    std::function<void(const std::string& name, const std::string& id, const std::string& previousLocation)>
        logProfileView;
};

EditorAnalytics& editorAnalytics();
