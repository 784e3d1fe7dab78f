/*
 * Turns presses on the curators' buttons into settings on one WorldUpdateCommand and sends it on
 * Ok. setWorld has to come first: it makes the command, binds the buttons and shows the world's
 * state. From then on a toggle's state is read back from its "Selected" marker: a press passes the
 * opposite to the command, flips the marker and enables Ok. The answer reaches the derived screen
 * through onUpdateFinished.
 */
#include "gui/editor/WorldEditorialBar.h"

#include "gui/BaseScene.h"
#include "gui/editor/SaveDialogs.h"
#include "online/WorldUpdateCommand.h"

using namespace cocos2d;

WorldEditorialBar::WorldEditorialBar(std::string prefix)
    : layoutPrefix(std::move(prefix)),
      difficultyButtons(
          {{"easy", "ButtonEasy"}, {"medium", "ButtonMedium"}, {"hard", "ButtonHard"}, {"special", "ButtonSpecial"}})
{
}

// Choices collected in an earlier command are not carried over: the new one is built from the
// given record.
void WorldEditorialBar::setWorld(const WorldModel& world)
{
    // The previous command stays alive through its request while that has not answered.
    command = std::make_shared<WorldUpdateCommand>(world);
    // An answer after the owner has closed no longer reaches this bar.
    command->setCallback(scope().guard([this](bool success) { onUpdateFinished(success); }));
    refresh(world);
}

void WorldEditorialBar::refresh(const WorldModel& world)
{
    const std::string difficulty = world.getDifficulty();
    addTouchCallbackByName(
        path("ButtonOk"), [this] { onOk(); }, nullptr);
    addTouchCallbackByName(
        path("ButtonTop"), [this] { onTop(); }, nullptr);
    addTouchCallbackByName(
        path("ButtonDQ"), [this] { onDailyQuest(); }, nullptr);
    addTouchCallbackByName(
        path("ButtonDelete"), [this] { onDelete(); }, nullptr);
    // Top and Delete stay hidden (their actions stay bound); the daily-quest toggle is the way
    // an editor makes a shared world a daily quest from the game, so it shows.
    for (const char* button : {"ButtonTop", "ButtonDelete"}) {
        if (Node* node = getControl(path(button))) node->setVisible(false);
    }
    if (Node* node = getControl(path("ButtonDQ"))) node->setVisible(true);
    enableOk(false);
    for (const auto& [name, button] : difficultyButtons) {
        // A structured binding cannot be captured by a lambda before C++20, and the handler runs
        // long after the loop, so it keeps its own copy of the name.
        const std::string choice = name;
        addTouchCallbackByName(
            path(button), [this, choice] { onDifficulty(choice); }, nullptr);
    }
    showSelected("ButtonTop", world.featured);
    showSelected("ButtonDQ", world.hasQuest100Tag());
    // "default" means no difficulty and clears all four markers; a value that is neither that nor
    // a key of the map leaves the markers as they are.
    if (difficulty == "default") {
        for (const auto& entry : difficultyButtons) showSelected(entry.second, false);
    } else if (difficultyButtons.count(difficulty) != 0) {
        for (const auto& [name, button] : difficultyButtons) showSelected(button, name == difficulty);
    }
    worldTitle = world.getTitle();
}

bool WorldEditorialBar::isSelected(const std::string& button)
{
    // A layout without the marker counts as not selected.
    Node* marker = getControl(path(button) + "/Selected");
    return marker != nullptr && marker->isVisible();
}

void WorldEditorialBar::showSelected(const std::string& button, bool shown)
{
    if (Node* marker = getControl(path(button) + "/Selected")) marker->setVisible(shown);
}

void WorldEditorialBar::enableOk(bool enabled)
{
    if (auto* ok = getControl<ui::Widget>(path("ButtonOk"))) ok->setEnabled(enabled);
}

void WorldEditorialBar::onTop()
{
    // onOk sends nothing until one of the actions has set this.
    changed = true;
    const bool selected = isSelected("ButtonTop");
    if (command) command->setFeatured(!selected);
    showSelected("ButtonTop", !selected);
    enableOk(true);
}

void WorldEditorialBar::onDailyQuest()
{
    changed = true;
    const bool selected = isSelected("ButtonDQ");
    if (command) command->setSpecialTags(!selected);
    showSelected("ButtonDQ", !selected);
    enableOk(true);
}

void WorldEditorialBar::onDelete()
{
    changed = true;
    const bool selected = isSelected("ButtonDelete");
    if (command) command->setDelete(!selected);
    showSelected("ButtonDelete", !selected);
    enableOk(true);
}

void WorldEditorialBar::onDifficulty(const std::string& name)
{
    const auto found = difficultyButtons.find(name);
    if (found == difficultyButtons.end()) return;
    changed = true;
    const bool selected = isSelected(found->second);
    // Pressing the marked difficulty again removes it: with hard marked, "hard" sets "default" and
    // the loop below clears every marker; with easy marked, it sets "hard" and only ButtonHard
    // stays marked.
    if (command) command->setDifficulty(selected ? "default" : name);
    for (const auto& [other, button] : difficultyButtons) {
        showSelected(button, other == name && !selected);
    }
    enableOk(true);
}

void WorldEditorialBar::onOk()
{
    if (!command || !changed) return;
    // The request goes out before the popup is made, so the update is sent even when there is no
    // scene to show the popup in.
    command->send();
    savingPopup = SavingPopup::create();
    BaseScene* scene = BaseScene::getCurrent();
    if (savingPopup == nullptr || scene == nullptr) {
        savingPopup = nullptr;
        return;
    }
    savingPopup->setWorldName(worldTitle);
    scene->getPopupStack().push(savingPopup);
}

void WorldEditorialBar::closeSavingPopup()
{
    // The pointer is forgotten first, so a second call does nothing, and it is compared with the
    // top before it is used because the popup may be gone by then.
    SavingPopup* popup = savingPopup;
    savingPopup = nullptr;
    BaseScene* scene = BaseScene::getCurrent();
    // Only while it is still the top: otherwise it has gone already (or something covers it).
    if (popup != nullptr && scene != nullptr && scene->getPopupStack().getTop() == popup) popup->close();
}

WorldModel WorldEditorialBar::getUpdatedWorld() const
{
    return command ? command->getWorld() : WorldModel();
}
