#pragma once

#include <string>
#include <vector>

#include "foundation/InstalledHost.h"
#include "foundation/StringHash.h"

// What the worker components need of the game above them, told instead of asked: the editor's
// play test, the gameplay scene's quick bar, finished-workers counter, jobs button and banner
// messages, and the editor's element locks. The launch installs the game's host
// (app/GameWorkerHost.h); until then, and in tests that install none, every answer is the one
// of this base: no play test, no gameplay scene, nothing shown.
class WorkerHost : public InstalledHost<WorkerHost> {
public:
    virtual ~WorkerHost() = default;

    // ---- the editor
    // Whether the editor's play test runs.
    virtual bool isPlaytesting() const { return false; }
    // Starts the editor's play test with the general script "GeneralScripts/<name>.script".
    virtual void startPlaytest(const std::string& /*scriptName*/) {}
    // When the editor's locks list the locked elements, they are reset to list the unlocked
    // ones and the elements are unlocked, except those the player has not unlocked and the
    // store sells.
    virtual void unlockForEditor(const std::vector<std::string>& /*elements*/) {}

    // ---- the gameplay scene
    // Whether a gameplay scene runs.
    virtual bool hasGameplay() const { return false; }
    virtual bool isQuickBarShown() const { return false; }
    // Clears the quick bar and shows the elements on it.
    virtual void showQuickBar(const std::vector<std::string>& /*elements*/) {}
    // The element the player's board tool lays now ("" while it erases or lays none).
    virtual StringHash heldPowder() const { return StringHash(""); }
    // Hides and clears the quick bar.
    virtual void hideQuickBar() {}
    // Lends one of the scene's finished-workers counters with its icon; a handle, or null.
    virtual void* acquireFinishCounter(const std::string& /*icon*/) { return nullptr; }
    virtual void setFinishCounterText(void* /*counter*/, const std::string& /*text*/) {}
    virtual void releaseFinishCounter(void* /*counter*/) {}
    // Lends the scene's jobs-configuration button; a handle, or null.
    virtual void* acquireJobsButton() { return nullptr; }
    virtual void releaseJobsButton(void* /*button*/) {}
    // A banner message with the localised text of the key, for the seconds, unique under the id.
    virtual void pushBanner(const std::string& /*textKey*/, float /*seconds*/, const std::string& /*id*/) {}
    virtual void removeBanner(const std::string& /*id*/) {}
};
