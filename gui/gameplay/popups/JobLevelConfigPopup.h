#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "gui/BasePopup.h"
#include "ui/UIText.h"

class GameMode;
class GameModeCreate;

// A number shown in a layout with a "more" and a "less" button: "ButtonMore" and "ButtonLess"
// step it by `step` within [min, max]; "Container/Value" shows it. A step that changes the value
// tells the change callback, then shows the new value. A stepper with nothing to set has both
// buttons disabled and shows "-".
template <class T>
class ValueStepper {
public:
    // Takes the node and the values; the first value is shown as it is, even outside the bounds.
    void init(cocos2d::Node* node, T first, T lowest, T highest, T by)
    {
        root = node;
        value = first;
        min = lowest;
        max = highest;
        step = by;
        valueLabel = findLabel();
        disabled = false;
        showValue();
        for (auto* button : {moreButton(), lessButton()}) {
            if (button == nullptr) continue;
            button->setTouchEnabled(true);
            button->setEnabled(true);
            button->setBright(true);
        }
        if (auto* more = moreButton()) more->addClickEventListener([this](cocos2d::Ref*) { increase(); });
        if (auto* less = lessButton()) less->addClickEventListener([this](cocos2d::Ref*) { decrease(); });
    }
    // Nothing to set: the buttons are disabled and the value reads "-".
    void disable(cocos2d::Node* node)
    {
        root = node;
        valueLabel = findLabel();
        if (valueLabel != nullptr) valueLabel->setString("-");
        for (auto* button : {moreButton(), lessButton()}) {
            if (button == nullptr) continue;
            button->setEnabled(false);
            button->setBright(false);
        }
        disabled = true;
    }

    void increase() { change(std::min<T>(value + step, max)); }
    void decrease() { change(std::max<T>(value - step, min)); }

    T getValue() const { return value; }
    bool isDisabled() const { return disabled; }
    cocos2d::ui::Text* getLabel() const { return valueLabel; }
    std::function<void(T)> onChange;

private:
    cocos2d::ui::Text* findLabel() const
    {
        cocos2d::Node* container = root != nullptr ? root->getChildByName("Container") : nullptr;
        return container != nullptr ? dynamic_cast<cocos2d::ui::Text*>(container->getChildByName("Value")) : nullptr;
    }
    cocos2d::ui::Widget* moreButton() const
    {
        return root != nullptr ? dynamic_cast<cocos2d::ui::Widget*>(root->getChildByName("ButtonMore")) : nullptr;
    }
    cocos2d::ui::Widget* lessButton() const
    {
        return root != nullptr ? dynamic_cast<cocos2d::ui::Widget*>(root->getChildByName("ButtonLess")) : nullptr;
    }
    void change(T next)
    {
        if (disabled || next == value) return;
        value = next;
        if (onChange) onChange(value);
        showValue();
    }
    void showValue()
    {
        if (valueLabel != nullptr) valueLabel->setString(qz::tools::strings::Formatter("#1").format(value));
    }

    cocos2d::Node* root = nullptr;
    cocos2d::ui::Text* valueLabel = nullptr;
    T value{}, min{}, max{}, step{};
    bool disabled = false;
};

using IntValueStepper = ValueStepper<int32_t>;
using FloatValueStepper = ValueStepper<float>;

// The settings of a world of workers, for its author: how many workers the starts let out
// (1 to 100), how many must reach the finish (1 to 100), how many seconds apart they come
// (1 to 5), and which of the eight jobs the level offers. Every change is written into the world
// at once: the values into the starts' spawners and counters and the level's conditions, the
// jobs into the editor's lock set of the world (a job the player has not bought yet is offered
// for sale). A value whose components are missing has a disabled stepper; outside the editor
// the job buttons are disabled.
class JobLevelConfigPopup : public BasePopup {
public:
    // The jobs in their order: container name below "center/MainPanel/HumanJobsPanel/" and the
    // element that stands for the job.
    struct Job {
        const char* container;
        const char* element;
    };
    static const Job JOBS[8];
    // The configuration path of the rules page (an https address).
    static const char* const RULES_ADDRESS;

    static JobLevelConfigPopup* create();

    // Fails without a current game mode.
    bool init() override;
    const std::string& layoutName() override;
    void setup() override;

    void setupValues();
    void setupJobs();
    void showJobEnabled(const std::string& job);
    void showJobDisabled(const std::string& job);
    void showJobPrice(const std::string& job);
    void buyJob(const std::string& job);
    void openRules();

    IntValueStepper& getSpawnStepper() { return spawnStepper; }
    IntValueStepper& getSurviveStepper() { return surviveStepper; }
    FloatValueStepper& getTimeStepper() { return timeStepper; }
    cocos2d::Node* getJobContainer(const std::string& job) const;

private:
    // The job button's binding; `tap` runs on a release.
    void bindJob(const std::string& job, std::function<void()> tap);
    GameModeCreate* editor() const;

    GameMode* gameMode = nullptr;
    IntValueStepper spawnStepper;
    IntValueStepper surviveStepper;
    FloatValueStepper timeStepper;
    std::map<StringHash, cocos2d::Node*> jobContainers;
};
