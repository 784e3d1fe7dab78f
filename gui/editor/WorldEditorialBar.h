#pragma once
// The curators' bar of the online gallery's world detail screens: difficulty (easy, medium,
// hard, special, or none again), "top", daily quest and delete, collected in one update command
// and sent together with Ok. The detail screens derive from it (it shares their popup part) and
// show it only to editors; it finds its controls below its layout prefix in their layout.
//
// Answers come after the owner may have closed: the bar's completions are guarded by the
// owner's scope and do nothing once it has closed; each command lives as long as its request.

#include <map>
#include <memory>
#include <string>

#include "gui/BasePopup.h"
#include "world/WorldModel.h"

class SavingPopup;
class WorldUpdateCommand;

class WorldEditorialBar : public virtual BasePopup {
public:
    explicit WorldEditorialBar(std::string layoutPrefix);

    // A new command for the world, and the controls showing its state.
    void setWorld(const WorldModel& world);
    // The server answered the last Ok.
    virtual void onUpdateFinished(bool success) = 0;
    // Closes the "Saving..." popup Ok opened, if it is still open.
    void closeSavingPopup();
    // The command's record with the changes applied.
    WorldModel getUpdatedWorld() const;

    // ---- actions ----
    void onOk();
    void onTop();
    void onDailyQuest();
    void onDelete();
    void onDifficulty(const std::string& name);

    bool isSelected(const std::string& button);
    bool hasChanged() const { return changed; }
    const std::shared_ptr<WorldUpdateCommand>& getCommand() const { return command; }

private:
    void refresh(const WorldModel& world);
    void showSelected(const std::string& button, bool shown);
    void enableOk(bool enabled);
    std::string path(const std::string& button) const { return layoutPrefix + "/" + button; }

    std::string layoutPrefix;
    std::shared_ptr<WorldUpdateCommand> command;
    bool changed = false;
    std::string worldTitle;
    std::map<std::string, std::string> difficultyButtons;
    SavingPopup* savingPopup = nullptr;
};
