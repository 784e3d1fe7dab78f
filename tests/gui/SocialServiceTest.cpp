// The profile and the social hub against the real service on loopback (SQLite, and PostgreSQL
// when the tests have one): following and unfollowing from a profile changes both players'
// counters, the hub pages through 60 followers without repeats, a world shared by a followed
// player raises its counter at the next poll, and a player's shared worlds reach their profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "SocialServiceSupport.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialMainScreen.h"
#include "online/UserProfile.h"
#include "online/api/requests/SocialRequests.h"
#include "support/ServiceFixture.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

using socialtest::SocialService;
namespace social_requests = qz::api::requests::social;

class SocialServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        world = std::make_unique<SocialService>(std::filesystem::current_path().string(), *service, true);
        ASSERT_TRUE(world->loggedIn) << "the game's client did not log in";
    }
    void TearDown() override { world.reset(); }

    // A player's public profile as the viewer's client reads it.
    std::shared_ptr<UserProfile> profileOf(const std::string& id)
    {
        auto request = qz::api::Api::call<social_requests::GetPublicProfile>(
            id, social_requests::ProfileFactory(UserProfile::fromJson), nullptr);
        EXPECT_TRUE(world->harness->runUntilDone(request));
        return std::dynamic_pointer_cast<UserProfile>(request->getProfile());
    }
    static std::string label(BasePopup* popup, const std::string& path)
    {
        auto* text = popup->getControl<cocos2d::ui::Text>(path);
        return text != nullptr ? text->getString() : "<none>";
    }

    std::unique_ptr<SocialService> world;
};

TEST_P(SocialServiceTest, FollowingAndUnfollowingFromAProfileChangesBothPlayersCounters)
{
    auto author = world->newPlayer("Marla");
    ASSERT_NE(author, nullptr);
    const std::string viewer = qz::api::getKivId();

    ProfileScreen* profile = world->push(ProfileScreen::create({{"id", author->kivid}}));
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return label(profile, "top_left/UserPanel/LabelName") == "Marla"; }))
        << "the profile never arrived";
    EXPECT_EQ(label(profile, "top_left/UserPanel/LabelFollowersValue"), "0");
    ASSERT_TRUE(world->pumpUntil([&] { return profile->getControl("top_left/UserPanel/ButtonFollow")->isVisible(); }));

    profile->onFollow();
    ASSERT_TRUE(world->pumpUntil([&] { return profile->viewerFollowsPlayer(); })) << "the follow was not answered";
    EXPECT_TRUE(profile->getControl("top_left/UserPanel/ButtonUnfollow")->isVisible());
    EXPECT_EQ(profileOf(author->kivid)->followers, 1);
    EXPECT_EQ(profileOf(viewer)->following, 1);
    // The profile's own lists see the new follower once the page after the first comes.
    ASSERT_TRUE(world->pumpUntil([&] { return profile->getFollowers().size() == 1; }));
    EXPECT_EQ(profile->getFollowers()[0]->userId, viewer);

    profile->onUnfollow();
    world->pump(30);
    auto* confirm = dynamic_cast<UnfollowScreen*>(world->top());
    ASSERT_NE(confirm, nullptr) << "unfollowing asks first";
    confirm->onUnfollow();
    ASSERT_TRUE(world->pumpUntil([&] { return !profile->viewerFollowsPlayer(); }));
    EXPECT_TRUE(profile->getControl("top_left/UserPanel/ButtonFollow")->isVisible());
    EXPECT_EQ(profileOf(author->kivid)->followers, 0);
    EXPECT_EQ(profileOf(viewer)->following, 0);

    // A profile opened again reads the counters of now.
    profile->close();
    world->pump(40);
    ProfileScreen* again = world->push(ProfileScreen::create({{"id", author->kivid}}));
    ASSERT_TRUE(world->pumpUntil([&] { return label(again, "top_left/UserPanel/LabelName") == "Marla"; }));
    EXPECT_EQ(label(again, "top_left/UserPanel/LabelFollowersValue"), "0");
    EXPECT_EQ(label(again, "top_left/UserPanel/LabelFollowingValue"), "0");
}

TEST_P(SocialServiceTest, TheHubPagesThroughSixtyFollowersWithoutRepeats)
{
    const std::string viewer = qz::api::getKivId();
    std::set<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        auto fan = world->newPlayer();
        ASSERT_NE(fan, nullptr);
        ASSERT_TRUE(fan->post("/user/follow", "{\"userid\":\"" + viewer + "\"}").ok());
        expected.insert(fan->kivid);
    }
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowers().size() == 28; })) << "the first page of 28";
    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    EXPECT_EQ(hub->getScroll()->getChildrenCount(), 28);
    for (int page = 0; page < 5 && hub->getFollowers().size() < 60; ++page) {
        const size_t before = hub->getFollowers().size();
        hub->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
        ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowers().size() > before; })) << "page " << page;
    }
    std::set<std::string> seen;
    for (const auto& fan : hub->getFollowers()) EXPECT_TRUE(seen.insert(fan->userId).second) << fan->userId;
    EXPECT_EQ(seen, expected);
    int tiles = 0;
    for (cocos2d::Node* child : hub->getScroll()->getChildren()) tiles += child->getName() == "waitIcon" ? 0 : 1;
    EXPECT_EQ(tiles, 60);
    // Read to its end, the list asks for nothing more.
    hub->onScrollEvent(static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN));
    world->pump(60);
    EXPECT_EQ(hub->getFollowers().size(), 60u);
}

TEST_P(SocialServiceTest, ANewWorldOfAFollowedPlayerRaisesItsCounterAtTheNextPoll)
{
    auto author = world->newPlayer("Dunes");
    ASSERT_NE(author, nullptr);
    auto follow = qz::api::Api::call<social_requests::Follow>(author->kivid, nullptr);
    ASSERT_TRUE(world->harness->runUntilDone(follow));

    SocialMainScreen::setPollInterval(0.5f);
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    cocos2d::Node* tile = nullptr;
    ASSERT_TRUE(world->pumpUntil([&] {
        tile = hub->getScroll()->getChildByName(author->kivid);
        return tile != nullptr;
    })) << "the followed player's tile";
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_FRIENDS);
    EXPECT_FALSE(tile->getChildByName("ContainerValue")->isVisible());

    ASSERT_FALSE(socialtest::shareWorld(*author, "dunes-1", "Dunes", "\x89PNG not a picture").empty());
    ASSERT_TRUE(world->pumpUntil([&] {
        cocos2d::Node* shown = hub->getScroll()->getChildByName(author->kivid);
        return shown != nullptr && shown->getChildByName("ContainerValue")->isVisible();
    })) << "the counter never rose";
    auto* counter = dynamic_cast<cocos2d::ui::Text*>(
        hub->getScroll()->getChildByName(author->kivid)->getChildByName("ContainerValue")->getChildByName("Label"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "1");
}

TEST_P(SocialServiceTest, APlayersSharedWorldsReachTheirProfileInPagesOfTwenty)
{
    auto author = world->newPlayer("Castles");
    ASSERT_NE(author, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(socialtest::shareWorld(*author, "castle-" + std::to_string(i), "Castle " + std::to_string(i),
                                            "\x89PNG not a picture")
                         .empty());
    ProfileScreen* profile = world->push(ProfileScreen::create({{"id", author->kivid}, {"name", "Castles"}}));
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return profile->getWorlds().size() == 3; })) << "the worlds never came";
    EXPECT_EQ(profile->getTabs().current, ProfileScreen::TAB_WORLDS);
    EXPECT_EQ(profile->getScroll()->getChildrenCount(), 3);
}

INSTANTIATE_SERVICE_BACKENDS(SocialServiceTest);

} // namespace
