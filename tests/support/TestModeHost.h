#pragma once
// A mode host whose answers a test sets and which notes what the modes tell it; installed
// while it lives.

#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "modes/ModeHost.h"

namespace testsupport {

class TestModeHost : public ModeHost {
public:
    TestModeHost() { setModeHost(this); }
    ~TestModeHost() override { setModeHost(nullptr); }
    TestModeHost(const TestModeHost&) = delete;
    TestModeHost& operator=(const TestModeHost&) = delete;

    bool isGameplayRunning() const override { return gameplay; }
    bool isGamePausedByPopup() const override { return pausedByPopup; }
    cocos2d::Node* getSceneControl(const std::string& path) const override
    {
        auto found = controls.find(path);
        return found != controls.end() ? found->second : nullptr;
    }
    // A plain node named after the element while `makeElementIcons` is set.
    cocos2d::Node* createElementIcon(const StringHash& element) const override
    {
        if (!makeElementIcons) return nullptr;
        cocos2d::Node* icon = cocos2d::Node::create();
        icon->setName(element.text());
        return icon;
    }
    void showGameplayKeys(bool platformer) override { keySets.push_back(platformer ? "platformer" : "gameplay"); }
    void setCategoryMode(const std::string& name) override { categoryModes.push_back(name); }
    void showPlaytestExitIcon() override { hudCalls.push_back("showPlaytestExitIcon"); }
    void endPlaytestHud() override { hudCalls.push_back("endPlaytestHud"); }
    void startCreateMusic() override { ++musicStarts; }
    void showBannerMessage(const std::string& text, float seconds, const std::string& id) override
    {
        banners.push_back({text, seconds, id});
    }

    struct Banner {
        std::string text;
        float seconds = 0.0f;
        std::string id;
    };

    bool gameplay = true;
    bool pausedByPopup = false;
    bool makeElementIcons = false;
    std::map<std::string, cocos2d::Node*> controls;
    std::vector<std::string> keySets;
    std::vector<std::string> categoryModes;
    std::vector<std::string> hudCalls;
    int musicStarts = 0;
    std::vector<Banner> banners;
};

} // namespace testsupport
