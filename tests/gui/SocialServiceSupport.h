#pragma once
// The social screens against the real service on loopback: the game's REST client logged in as
// one player (the viewer), more players who speak to the service directly, and the engine with
// a scene whose popups the tests push. pump() runs frames as the game's ticks do: the engine's
// frame, the REST client's update (answers delivered on this thread) and the named events.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cocos2d.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Task.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/social/ProfileWorlds.h"
#include "gui/social/SocialMainScreen.h"
#include "gui/social/SocialScreens.h"
#include "online/OnlineManager.h"
#include "online/SocialProfileManager.h"
#include "online/api/Api.h"
#include "server/ServiceOptions.h"
#include "support/RestClientHarness.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"

namespace socialtest {

// The viewer's online state as the screens ask for it; tasks (avatar downloads) are dropped.
class ViewerOnline : public OnlineManager {
public:
    bool isLoggedIn() const override { return online; }
    bool isAccountCreated() const override { return true; }
    std::string getUserId() const override { return qz::api::getKivId(); }
    bool promptAccountCreation() override { return false; }
    void addTask(qz::tools::Task* task) override { delete task; }
    bool online = true;
};

class HostScene : public BaseScene {
public:
    static HostScene* create() { return createScene<HostScene>(); }
    const std::string& layoutName() override
    {
        static const std::string name = "EmptyScene";
        return name;
    }
    void customAction(const ActionParams&) override {}
};

// One world the way the game shares it (saved in the player's list, then published under the
// same id), with `picture` as its thumbnail; its id, empty when a step failed.
inline std::string shareWorld(testsupport::ServiceClient& player, const std::string& title, const std::string& picture)
{
    const testsupport::ServiceReply map = player.upload(title + ".map", "map of " + title);
    const testsupport::ServiceReply image = player.upload(title + ".png", picture, "image/png");
    if (!map.ok() || !image.ok()) return std::string();
    auto body = [&](int shared) {
        return "{\"title\":" + testsupport::jsonText(title) + ",\"blob\":" + testsupport::jsonText(map.text("path")) +
               ",\"image\":" + testsupport::jsonText(image.text("path")) +
               ",\"tags\":[],\"public\":" + std::to_string(shared) + ",\"revision\":2,\"version\":\"1.0.0(1)\"}";
    };
    auto query = [](const std::string& entity, const std::string& rest) {
        return "{\"action\":\"create\",\"entity\":\"" + entity + "\",\"game_version\":\"1.0.0(1)\"," + rest + "}";
    };
    const std::string id = player.post("/query", query("world", "\"body\":" + body(0))).text("_id");
    if (id.empty()) return id;
    const testsupport::ServiceReply shared =
        player.post("/query", query("public_worlds", "\"id\":" + testsupport::jsonText(id) + ",\"body\":" + body(1)));
    return shared.status == 200 ? id : std::string();
}

class SocialService {
public:
    // repository: the source tree (layouts, texts); headless: a view without a window (the
    // drawn tests make their own window first and pass false).
    SocialService(const std::string& repository, const testsupport::ServiceProcess& service, bool headless)
        : repository(repository), service(service)
    {
        harness = std::make_unique<testsupport::RestClientHarness>(service.baseUrl());
        harness->storage.writeBundleFile(
            qz::api::CONFIG_FILE,
            "{\"base-url\": " + testsupport::jsonText(service.baseUrl()) +
                ", \"handshake-salt\": " + testsupport::jsonText(service::defaultHandshakeSalt()) +
                ", \"kivid-passphrase\": " + testsupport::jsonText(service::defaultKividPassphrase()) + "}");
        harness->newRun();
        loggedIn = harness->login() == qz::api::AuthStatus::Authorized;
        if (headless) {
            cocos2d::Director::destroyInstance();
            director = cocos2d::Director::getInstance();
            view = cocos2d::GLViewImpl::createHeadless("social", cocos2d::Size(1152, 648));
            director->setOpenGLView(view);
            view->setDesignResolutionSize(1152, 648, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
            cocos2d::FileUtils::destroyInstance();
            cocos2d::FileUtils::getInstance()->addSearchPath(repository);
            cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        }
        director = cocos2d::Director::getInstance();
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        OnlineManager::setInstance(&online);
        SocialProfileManager::getInstance();
        screens::clearRegistry();
        registerSocialScreens();
        scene = HostScene::create();
        director->runWithScene(scene);
        director->stepFrames(1, 1.0f / 60.0f);
    }
    ~SocialService()
    {
        if (BaseScene* running = BaseScene::getCurrent()) running->getPopupStack().closeAll();
        pump(10);
        qz::api::Api::getInstance()->reset();
        OnlineManager::setInstance(nullptr);
        SocialMainScreen::setPollInterval(60.0f);
        screens::clearRegistry();
        if (view != nullptr) {
            cocos2d::Director::destroyInstance();
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            cocos2d::FileUtils::destroyInstance();
        }
    }

    // A frame of the game: the engine, the client's answers, the named events.
    void frame()
    {
        director->stepFrames(1, 1.0f / 60.0f);
        qz::api::Api::getInstance()->update();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    void pump(int frames)
    {
        for (int i = 0; i < frames; ++i) frame();
    }
    // Frames until the condition holds, waiting a little for the transfers' threads; false
    // after the limit.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Another player, signed up on the service; with a nickname an account of that name (a
    // guest without), so that others may follow and write to them.
    std::unique_ptr<testsupport::ServiceClient> newPlayer(const std::string& nickname = std::string())
    {
        auto player = std::make_unique<testsupport::ServiceClient>(service);
        if (!player->signUp()) return nullptr;
        if (!nickname.empty()) {
            std::string mailbox;
            for (const char c : nickname)
                if (std::isalnum(static_cast<unsigned char>(c))) mailbox += c;
            // Names in other scripts give their address from the player's id.
            mailbox += "." + player->kivid.substr(0, 8);
            const testsupport::ServiceReply created =
                player->post("/createaccount", "{\"nickname\":" + testsupport::jsonText(nickname) + ",\"email\":" +
                                                   testsupport::jsonText(mailbox + "@example.org") + "}");
            if (!created.ok()) return nullptr;
        }
        return player;
    }
    template <class Screen>
    Screen* push(Screen* screen)
    {
        if (screen != nullptr) scene->getPopupStack().push(screen);
        pump(40);
        return screen;
    }
    BasePopup* top() const { return scene->getPopupStack().getTop(); }

    std::string repository;
    const testsupport::ServiceProcess& service;
    std::unique_ptr<testsupport::RestClientHarness> harness;
    ViewerOnline online;
    bool loggedIn = false;
    cocos2d::Director* director = nullptr;
    cocos2d::GLViewImpl* view = nullptr;
    HostScene* scene = nullptr;
};

} // namespace socialtest
