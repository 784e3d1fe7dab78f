#pragma once

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

namespace cocos2d {
class ProgressTimer;
}
class Component_Counter;
class Component_EntitySpawner;

// A worker start door (entity type and component "LemmingStart"). Its "EntitySpawner" lets
// the workers out, its "Counter" shows how many are still to come and a bar over the door
// fills towards the next one. In the editor it registers with the level's play-test
// coordinator and shows the play-test tip.
class Component_LemmingStart : public Component, public qz::tools::GlobalListener {
public:
    static constexpr const char* PROGRESS_IMAGE = "GameResources/CollectEffects/LemmingSpawnProgress.png";
    // The tip's text key ("Press to playtest").
    static constexpr const char* PLAYTEST_TIP = "Tooltip/Playtest";

    ~Component_LemmingStart() override;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    static Component_LemmingStart* getFrom(const Entity* entity);

    // Hides the tooltip, enables the spawner, shows the count to come and makes the bar.
    void startSpawning();
    void showPlaytestTip();
    void hidePlaytestTip();

    bool isSpawning() const;
    cocos2d::ProgressTimer* getProgressBar() const { return progressBar; }

private:
    void lookUpParts();
    void makeProgressBar();
    void dropProgressBar();
    void placeProgressBar();

    Component_EntitySpawner* spawner = nullptr;
    Component_Counter* counter = nullptr;
    cocos2d::ProgressTimer* progressBar = nullptr;
    float progressScale = 1.2f;
};
