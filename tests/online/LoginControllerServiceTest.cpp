// The login controller against the real service on loopback: an e-mail account created on one
// installation and logged into from a fresh one (whose profile becomes the account's), the
// refusals the screens show (taken nickname, wrong password, a service that is gone), the mailed
// password, and the Steam identity tied to an account with Steam's ticket, of which a game whose
// Steam cannot vouch for it learns nothing, and which opens its account for the same Steam user
// on another machine. The screens are recorded, not drawn; the profile manager talks to the service as
// the game's does.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ConfigManager.h"
#include "foundation/GlobalNotifier.h"
#include "online/LoginController.h"
#include "online/OnlineManager.h"
#include "online/ServiceRequests.h"
#include "online/SocialGaming.h"
#include "online/api/Api.h"
#include "online/api/requests/SocialConflict.h"
#include "online/tasks/CloudStorage.h"
#include "online/transport/RequestCoordinator.h"
#include "platform/steam/SteamStub.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "support/EventRecorder.h"
#include "support/RestClientHarness.h"
#include "support/ServiceFixture.h"

namespace {

using qz::api::Api;
using qz::api::AuthStatus;
using Screen = LoginController::ScreenRequest;
using testsupport::RestClientHarness;

class ScriptedOnline : public OnlineManager {
public:
    int64_t clock = static_cast<int64_t>(std::time(nullptr));

protected:
    int64_t localTime() const override { return clock; }
    bool networkAvailable() const override { return true; }
};

class AccountManager : public ProfileManager {
public:
    AccountManager() = default;
};

// The profile manager's way to the service and to the login controller, as the game's.
class ServiceProfileHost : public ProfileHost {
public:
    bool isNetworkAvailable() const override { return true; }
    bool isAccountCreated() const override { return OnlineManager::getInstance()->isAccountCreated(); }
    std::string getUserId() const override { return OnlineManager::getInstance()->getUserId(); }
    void callService(const std::string& path, const std::string& body, AnswerHandler handler) override
    {
        ServiceRequests::call(path, body, std::move(handler));
    }
    void applyPendingAccountLink(Profile&) override { LoginController::getInstance()->onProfileRestored(); }
    void runInBackground(std::function<void()> work, std::function<void()> done) override
    {
        work();
        if (done) done();
    }
};

const std::vector<std::string> kEvents = {"account_created_or_logged", "login_status_changed",
                                          "profile_save_requested"};

// One start of the game on fresh storage: the REST client, the online manager logged in and the
// profile manager with the first profile.
struct Installation {
    explicit Installation(const std::string& baseUrl) : client(baseUrl)
    {
        client.newRun();
        online = std::make_unique<ScriptedOnline>();
        OnlineManager::setInstance(online.get());
        profiles = std::make_unique<AccountManager>();
        ProfileManager::setInstance(profiles.get());
        profiles->start();
    }
    ~Installation()
    {
        ProfileManager::setInstance(nullptr);
        OnlineManager::setInstance(nullptr);
    }
    Profile& profile() { return *profiles->getCurrentProfile(); }

    RestClientHarness client;
    std::unique_ptr<ScriptedOnline> online;
    std::unique_ptr<AccountManager> profiles;
};

class LoginControllerServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override
    {
        startService(RestClientHarness::serviceArguments());
        ConfigManager::clearForTesting();
        ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"online": {"login": 1, "cloudsave": 1}})", "game"));
        ProfileHost::set(&host);
        LoginController::getInstance()->reset();
        LoginController::hooks().openScreen = [this](const Screen& screen) {
            opened.push_back(screen);
            return true;
        };
        LoginController::hooks().reportRegistration = [this](const std::string& source) {
            registrations.push_back(source);
        };
        OnlineManager::screens().showWaiting = [this](const std::string& message) {
            waiting.push_back(message);
            waitingOpen = true;
            return true;
        };
        OnlineManager::screens().hideWaiting = [this] { waitingOpen = false; };
        qz::sdk::SocialGaming::getInstance()->reset();
        // As the game's start of the social services leaves it.
        qz::sdk::SocialGaming::getInstance()->addListener(LoginController::getInstance());
    }
    void TearDown() override
    {
        LoginController::hooks() = LoginController::Hooks();
        OnlineManager::screens() = OnlineManager::Screens();
        LoginController::getInstance()->reset();
        qz::sdk::SocialGaming::getInstance()->reset();
        ProfileHost::set(nullptr);
        ConfigManager::clearForTesting();
    }

    std::unique_ptr<Installation> install()
    {
        auto game = std::make_unique<Installation>(service->baseUrl());
        events.dispatch();
        EXPECT_TRUE(tickUntil(*game, [&] { return game->online->isLoggedIn(); }));
        settle(*game);
        opened.clear();
        waiting.clear();
        events.clear();
        return game;
    }

    // Game ticks (the online manager, then the queued events) until the condition holds; false
    // after 60 s. Between ticks it waits for the client's threads or lets the queue's run.
    bool tickUntil(Installation& game, const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            game.online->update(0.05f);
            events.dispatch();
            if (condition()) return true;
            qz::api::Authorizer* authorizer = qz::api::Authorizer::getInstance();
            qz::api::RequestCoordinator& coordinator = Api::getInstance()->getCoordinator();
            if (authorizer->getStatus() == AuthStatus::Authorizing) {
                authorizer->waitUntilIdle(std::chrono::seconds(30));
            } else if (coordinator.inFlightCount() > 0) {
                coordinator.waitForFinishedTransfer(std::chrono::seconds(30));
            } else {
                // A synchronisation task on the manager's workers.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return false;
    }
    void settle(Installation& game)
    {
        qz::api::RequestCoordinator& coordinator = Api::getInstance()->getCoordinator();
        tickUntil(game, [&] {
            return coordinator.inFlightCount() == 0 && coordinator.pendingCount() == 0 &&
                   !game.online->getCloudStorage().isSyncing();
        });
    }
    // Ticks until a screen has been opened; the last one opened.
    Screen next(Installation& game)
    {
        const size_t before = opened.size();
        EXPECT_TRUE(tickUntil(game, [&] { return opened.size() > before; })) << "no screen opened";
        return opened.size() > before ? opened.back() : Screen();
    }
    // The password the service mailed to an address (the newest mail).
    std::string mailedPassword(const std::string& email) const { return service->mailedPassword(email); }

    ServiceProfileHost host;
    testsupport::EventRecorder events{kEvents};
    std::vector<Screen> opened;
    std::vector<std::string> waiting;
    std::vector<std::string> registrations;
    bool waitingOpen = false;
};

TEST_P(LoginControllerServiceTest, AMailAccountIsCreatedThenOpenedOnAFreshInstallationWithItsProfile)
{
    LoginController* login = LoginController::getInstance();
    std::string accountId;
    {
        std::unique_ptr<Installation> desktop = install();
        const uint32_t manaBefore = desktop->profile().getMana();
        login->checkEmail("ada@example.org");
        EXPECT_EQ(waiting, std::vector<std::string>{"WaitingMessages/checkingUserEmail"});
        EXPECT_EQ(next(*desktop).screen, "InputPwdScreen") << "every address is asked for its password";
        EXPECT_FALSE(waitingOpen);

        // A new player asks for a password by mail; the first login with it makes the account,
        // which then takes its nickname.
        login->recoverPassword();
        Screen sent;
        EXPECT_TRUE(tickUntil(*desktop, [&] {
            for (const Screen& screen : opened)
                if (screen.screen == "SentPwdScreen") sent = screen;
            return !sent.screen.empty();
        })) << "no password mail screen";
        const std::string first = mailedPassword("ada@example.org");
        ASSERT_EQ(first.size(), 12u);
        EXPECT_FALSE(desktop->online->isAccountCreated()) << "nothing is made before the login";
        login->loginWithPassword(first);
        EXPECT_EQ(next(*desktop).screen, "NewAccountScreen");
        EXPECT_FALSE(waitingOpen);

        login->createAccount("Ada");
        EXPECT_EQ(waiting.back(), "WaitingMessages/creatingAccount");
        EXPECT_EQ(next(*desktop).screen, "SignUpSuccessScreen");
        EXPECT_FALSE(waitingOpen);
        EXPECT_TRUE(desktop->online->isAccountCreated());
        EXPECT_EQ(qz::api::getPlayerNickname(), "Ada");
        EXPECT_EQ(events.count("account_created_or_logged"), 1);
        EXPECT_EQ(registrations, std::vector<std::string>{"mail"});
        const uint32_t reward =
            static_cast<uint32_t>(desktop->online->getRewardsSettings()->getNewAccountRewardInMana());
        EXPECT_GT(reward, 0u);
        EXPECT_EQ(desktop->profile().getMana(), manaBefore + reward) << "the new-account reward";
        EXPECT_FALSE(desktop->profile().isGooglePlayAccount());
        accountId = desktop->online->getUserId();
        // The account's profile carries a mark of this installation up to the service.
        desktop->profile().getFlags().setBool("ADA_DESKTOP_MARK", true);
        desktop->profile().requestSave();
        settle(*desktop);
    }
    {
        // Another player cannot take the nickname.
        std::unique_ptr<Installation> other = install();
        login->checkEmail("bob@example.org");
        EXPECT_EQ(next(*other).screen, "InputPwdScreen");
        login->createAccount("Ada");
        const Screen again = next(*other);
        EXPECT_EQ(again.screen, "NewAccountScreen");
        EXPECT_EQ(again.infoKey, "LoginError/nicknameTaken");
        EXPECT_TRUE(again.infoIsError);
        EXPECT_FALSE(other->online->isAccountCreated());
    }

    const std::string password = mailedPassword("ada@example.org");
    ASSERT_FALSE(password.empty());
    std::unique_ptr<Installation> laptop = install();
    EXPECT_FALSE(laptop->profile().getFlags().getBool("ADA_DESKTOP_MARK", false));
    login->checkEmail("ada@example.org");
    EXPECT_EQ(next(*laptop).screen, "InputPwdScreen") << "a known address asks for its password";

    login->loginWithPassword(password + "x");
    const Screen wrong = next(*laptop);
    EXPECT_EQ(wrong.screen, "InputPwdScreen");
    EXPECT_EQ(wrong.infoKey, "LoginError/wrongPwd");
    EXPECT_TRUE(wrong.infoIsError);
    EXPECT_NE(laptop->online->getUserId(), accountId);

    waiting.clear();
    login->loginWithPassword(password);
    EXPECT_EQ(next(*laptop).screen, "SyncFinishedScreen");
    EXPECT_EQ(waiting, (std::vector<std::string>{"WaitingMessages/loggingAccount", "WaitingMessages/syncingAccount"}));
    EXPECT_FALSE(waitingOpen);
    EXPECT_EQ(laptop->online->getUserId(), accountId);
    EXPECT_EQ(qz::api::getPlayerNickname(), "Ada");
    EXPECT_FALSE(laptop->profiles->isRestorePending());
    EXPECT_TRUE(laptop->profile().getFlags().getBool("ADA_DESKTOP_MARK", false)) << "the account's profile came back";
    EXPECT_EQ(registrations, std::vector<std::string>{"mail"}) << "a login is no registration";

    // A new password by mail: the notice, and the mail is there. The login's synchronisation
    // may still report once more on a busy machine: it is let finish first, and the screen looked
    // for is the mail's among those opened after the request.
    settle(*laptop);
    login->recoverPassword();
    EXPECT_EQ(waiting.back(), "WaitingMessages/recoveringPwd");
    const size_t before = opened.size();
    Screen sent;
    EXPECT_TRUE(tickUntil(*laptop, [&] {
        for (size_t i = before; i < opened.size(); ++i)
            if (opened[i].screen == "SentPwdScreen") sent = opened[i];
        return !sent.screen.empty();
    })) << "no password mail screen";
    EXPECT_EQ(sent.screen, "SentPwdScreen");
    EXPECT_TRUE(sent.unlessOnTop);
}

TEST_P(LoginControllerServiceTest, RefusedAddressesAndAServiceThatIsGoneShowTheErrorPopup)
{
    std::unique_ptr<Installation> game = install();
    LoginController* login = LoginController::getInstance();
    // The service refuses what is no address (the screens never send it, a crafted call may).
    login->checkEmail("no address");
    Screen error = next(*game);
    EXPECT_EQ(error.screen, "LoginErrorScreen");
    EXPECT_EQ(error.titleKey, "LoginError/errorTitle");
    EXPECT_EQ(error.infoKey, "LoginError/unexpected");
    EXPECT_FALSE(waitingOpen);

    // An unknown address at the password step reads as a wrong password: the service does not
    // tell which addresses have an account.
    login->checkEmail("nobody@example.org");
    EXPECT_EQ(next(*game).screen, "InputPwdScreen");
    login->loginWithPassword("secret");
    error = next(*game);
    EXPECT_EQ(error.screen, "InputPwdScreen");
    EXPECT_EQ(error.infoKey, "LoginError/wrongPwd");

    const std::string before = game->online->getUserId();
    service->stop();
    login->checkEmail("ada@example.org");
    error = next(*game);
    EXPECT_EQ(error.screen, "LoginErrorScreen");
    EXPECT_EQ(error.infoKey, "LoginError/unexpected");
    EXPECT_FALSE(waitingOpen);
    EXPECT_EQ(game->online->getUserId(), before) << "nothing of the account changed";
}

TEST_P(LoginControllerServiceTest, TheSteamIdentityIsTiedWithSteamsTicketAndOpensItsAccountOnlyForItsUser)
{
    LoginController* login = LoginController::getInstance();
    // The game's Steam signs its tickets with the key the service checks them with.
    steamstub::state().ticketKey = service->steamTicketKey();
    std::string holder;
    {
        std::unique_ptr<Installation> first = install();
        const uint32_t manaBefore = first->profile().getMana();
        first->online->loginWithSteam();
        EXPECT_TRUE(login->isInteractive());
        EXPECT_EQ(waiting.front(), "WaitingMessages/loggingAccount");
        EXPECT_EQ(next(*first).screen, "LoggedScreen");
        EXPECT_FALSE(waitingOpen);
        EXPECT_EQ(first->profile().getSocialUserId(), qz::sdk::SocialGaming::getInstance()->getUserId());
        EXPECT_GT(first->profile().getMana(), manaBefore);
        EXPECT_EQ(registrations, std::vector<std::string>{"steam"});
        EXPECT_EQ(events.count("account_created_or_logged"), 1);
        EXPECT_EQ(events.count("login_status_changed"), 1);
        EXPECT_TRUE(first->online->isAccountCreated());
        holder = qz::api::getPlayerId();

        // Already tied in this run: no request, the waiting popup closes, nothing opens.
        opened.clear();
        first->online->loginWithSteam();
        settle(*first);
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(waitingOpen);
        EXPECT_EQ(events.count("login_status_changed"), 2);

        // The holder gives the account an e-mail address: a password by mail, whose first login
        // makes the address this account's. It keeps the nickname Steam gave it, so no nickname
        // is asked for.
        login->checkEmail("holder@example.org");
        EXPECT_EQ(next(*first).screen, "InputPwdScreen");
        settle(*first);
        const size_t before = opened.size();
        login->recoverPassword();
        EXPECT_TRUE(tickUntil(*first, [&] {
            for (size_t i = before; i < opened.size(); ++i)
                if (opened[i].screen == "SentPwdScreen") return true;
            return false;
        })) << "no password mail screen";
        const std::string mailed = mailedPassword("holder@example.org");
        ASSERT_EQ(mailed.size(), 12u);
        login->loginWithPassword(mailed);
        EXPECT_EQ(next(*first).screen, "SignUpSuccessScreen");
        EXPECT_FALSE(waitingOpen);
        EXPECT_EQ(qz::api::getPlayerId(), holder) << "the address went to the installation's own account";
        EXPECT_EQ(qz::api::getPlayerNickname(), steamstub::state().personaName);
        EXPECT_EQ(registrations, (std::vector<std::string>{"steam", "mail"}));
        settle(*first);
    }
    const std::string password = mailedPassword("holder@example.org");
    ASSERT_FALSE(password.empty());

    {
        // A game whose Steam cannot vouch for the identity (a ticket of another key) is told
        // nothing about it: no conflict names the account holding it, nothing opens or moves.
        std::unique_ptr<Installation> stranger = install();
        const std::string own = qz::api::getPlayerId();
        steamstub::state().ticketKey = "a key that is not Steam's";
        stranger->online->loginWithSteam();
        const Screen refused = next(*stranger);
        EXPECT_EQ(refused.screen, "LoginErrorScreen");
        EXPECT_EQ(refused.infoKey, "LoginError/unexpected");
        EXPECT_FALSE(login->hasPendingConflict());
        EXPECT_EQ(qz::api::getPlayerId(), own);
        EXPECT_FALSE(stranger->online->isAccountCreated());
        steamstub::state().ticketKey = service->steamTicketKey();
    }

    // The same Steam user on a second machine, with Steam's ticket, meets the account holding
    // the identity and opens it.
    std::unique_ptr<Installation> laptop = install();
    laptop->online->loginWithSteam();
    const Screen conflict = next(*laptop);
    ASSERT_EQ(conflict.screen, "AccountsConflictScreen");
    EXPECT_EQ(conflict.userIdA, holder);
    login->useExistingAccount();
    EXPECT_TRUE(tickUntil(*laptop, [&] { return qz::api::getPlayerId() == holder; })) << "the holder's account opened";
    settle(*laptop);
    EXPECT_FALSE(login->hasPendingConflict());

    // Its e-mail and password open it from anywhere, as before.
    std::unique_ptr<Installation> desktop = install();
    login->checkEmail("holder@example.org");
    EXPECT_EQ(next(*desktop).screen, "InputPwdScreen");
    login->loginWithPassword(password);
    EXPECT_EQ(next(*desktop).screen, "SyncFinishedScreen");
    EXPECT_EQ(qz::api::getPlayerId(), holder);
}

// The platform statuses other platforms report, without a service.
TEST(LoginControllerStatus, EachStatusClosesTheWaitingPopupAndPostsOneChange)
{
    testsupport::EventRecorder events({"login_status_changed"});
    std::vector<Screen> opened;
    LoginController::hooks().openScreen = [&](const Screen& screen) {
        opened.push_back(screen);
        return true;
    };
    auto profile = Profile::createDefault();
    ProfileManager::getInstance().setCurrentProfile(profile);
    // A manager of the test's: the program's own would outlive the test and hear its events.
    ScriptedOnline online;
    OnlineManager::setInstance(&online);
    LoginController* login = LoginController::getInstance();
    login->reset();

    struct Case {
        int status;
        bool interactive;
        std::vector<std::string> screens;
    };
    const std::vector<Case> cases = {
        {0, true, {}},
        {4, false, {"AlertOk"}},
        {5, false, {"AlertOk"}},
        {-1, false, {}},
        {-1, true, {"LoginMethodScreen", "LoginErrorScreen"}},
        {7, false, {}},
        {7, true, {"LoginErrorScreen"}},
    };
    for (const Case& c : cases) {
        opened.clear();
        events.clear();
        login->setInteractive(c.interactive);
        profile->setFacebookId("fb");
        login->onLogin(c.status);
        events.dispatch();
        std::vector<std::string> names;
        for (const Screen& screen : opened) names.push_back(screen.screen);
        EXPECT_EQ(names, c.screens) << "status " << c.status;
        EXPECT_EQ(events.count("login_status_changed"), 1) << "status " << c.status;
        if (c.status == 5) {
            EXPECT_TRUE(profile->getFacebookId().empty());
            EXPECT_TRUE(profile->getGooglePlayGameId().empty());
            EXPECT_TRUE(profile->isGooglePlayAccount());
            EXPECT_EQ(opened[0].titleKey, "LoginError/googlePlayGameSignedOut.Title");
        }
        if (c.status == -1 && c.interactive) {
            EXPECT_EQ(opened[1].infoKey, "LoginError/gamecenterDisabled");
        }
        if (c.status == 7 && c.interactive) {
            EXPECT_EQ(opened[0].infoKey, "LoginError/gamecenterLoginError");
        }
    }
    LoginController::hooks() = LoginController::Hooks();
    login->reset();
    OnlineManager::setInstance(nullptr);
    ProfileManager::getInstance().setCurrentProfile(nullptr);
}

TEST_P(LoginControllerServiceTest, TwoInstallationsSavingTheProfileAtOnceKeepBothPlayersProgress)
{
    LoginController* login = LoginController::getInstance();
    std::unique_ptr<Installation> game = install();
    login->checkEmail("ada@example.org");
    ASSERT_EQ(next(*game).screen, "InputPwdScreen");
    login->createAccount("Ada");
    ASSERT_EQ(next(*game).screen, "SignUpSuccessScreen");
    settle(*game);
    const int32_t first = game->profile().getRevision();
    ASSERT_EQ(game->profile().getCloudRevision(), first) << "the account's copy is the one saved";

    // The same account on a desktop: it reads that copy, earns something and saves it.
    testsupport::ServiceClient desktop(*service);
    desktop.handshakeSalt = RestClientHarness::SALT;
    ASSERT_TRUE(desktop.signUp());
    const std::string password = mailedPassword("ada@example.org");
    ASSERT_TRUE(
        desktop.post("/login", R"({"email":"ada@example.org","password":)" + testsupport::jsonText(password) + "}")
            .ok());
    const std::string userid = "{\"userid\":" + testsupport::jsonText(game->online->getUserId()) + "}";
    const testsupport::ServiceReply read = desktop.post("/profile/get", userid);
    ASSERT_TRUE(read.ok()) << read.body;
    std::shared_ptr<Profile> desktopProfile = Profile::createFromJSON(read.get("profile"));
    ASSERT_EQ(desktopProfile->getRevision(), first);
    desktopProfile->unlockElement(StringHash("DesktopOnly"), false);
    desktopProfile->getFlags().setBool("DESKTOP_MARK", true);
    desktopProfile->setRevision(first + 1);
    desktopProfile->setCloudRevision(first);
    std::unique_ptr<qz::tools::JSONNode> desktopText(desktopProfile->serialize());
    ASSERT_TRUE(desktop.post("/profile/update", qz::tools::JSONNode::toString(desktopText.get())).ok());

    // This installation, which read the same copy, saves its own progress under the same
    // revision: refused, it fetches the desktop's copy, merges it and saves again.
    game->profile().unlockElement(StringHash("LaptopOnly"), false);
    game->profile().getFlags().setBool("LAPTOP_MARK", true);
    game->profile().setDirty(true);
    ASSERT_TRUE(game->profiles->saveProfile());
    EXPECT_EQ(game->profile().getRevision(), first + 1);
    settle(*game);
    EXPECT_TRUE(tickUntil(*game, [&] { return game->profile().getCloudRevision() == first + 2; }))
        << "the merged profile was not stored (cloud revision " << game->profile().getCloudRevision() << ")";
    settle(*game);
    for (const char* element : {"DesktopOnly", "LaptopOnly"}) {
        EXPECT_TRUE(game->profile().isElementUnlocked(StringHash(element))) << element;
    }

    // The account's copy holds both players' progress, as the desktop reads it next.
    const testsupport::ServiceReply stored = desktop.post("/profile/get", userid);
    ASSERT_TRUE(stored.ok()) << stored.body;
    std::shared_ptr<Profile> merged = Profile::createFromJSON(stored.get("profile"));
    EXPECT_EQ(merged->getRevision(), first + 2);
    for (const char* element : {"DesktopOnly", "LaptopOnly"}) {
        EXPECT_TRUE(merged->isElementUnlocked(StringHash(element))) << element;
    }
    EXPECT_TRUE(merged->getFlags().getBool("DESKTOP_MARK", false));
    EXPECT_TRUE(merged->getFlags().getBool("LAPTOP_MARK", false));
}

INSTANTIATE_SERVICE_BACKENDS(LoginControllerServiceTest);

} // namespace
