// The player profile and the online gallery together, as the game wires them: the profile lists
// its player's worlds through the gallery browser and gives the gallery its search back on
// leaving; a world of the profile opens the gallery's detail popup without its author button;
// the detail popup's author button opens the author's profile; the gallery's "no friends"
// message opens the find-friends popup.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "foundation/JSONNode.h"
#include "gui/PopupStack.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/social/AddFriendsPopup.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/ProfileWorlds.h"
#include "gui/social/SocialScreens.h"
#include "online/Gallery.h"
#include "online/OnlineManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/requests/SearchWorlds.h"

using editortest::EditorFixture;

namespace {

// Stands in for the account service with a player "me-1", so the "ab-cd" of these tests is someone
// else. The account exists whatever the login state; only the login can be switched, through the
// public field.
class SignedIn : public OnlineManager {
public:
    bool isLoggedIn() const override { return online; }
    bool isAccountCreated() const override { return true; }
    std::string getUserId() const override { return "me-1"; }
    bool promptAccountCreation() override { return false; }
    bool online = true;
};

// A shared world of the player "ab-cd" as the service lists it.
std::string hit(const std::string& id, const std::string& title, int timestamp)
{
    // The id also names the files: hit("w1", "Castle", 10) gives the image "ab-cd/w1.png" and the
    // blob "ab-cd/w1.map". Id and title go in unescaped, so a quote or a backslash in them would
    // break the JSON.
    return R"({"id":")" + id + R"(","version":"1.0.0","title":")" + title + R"(","timestamp":)" +
           std::to_string(timestamp) + R"(,"image":"ab-cd/)" + id + R"(.png","blob":"ab-cd/)" + id +
           R"(.map","author":"Builder Bob","userid":"ab-cd"})";
}

// Gallery, Api, ProfileWorldsFeed and OnlineManager are process-wide, so what a test leaves in
// them would reach the next one. Both SetUp and TearDown therefore reset the gallery's search and
// history.
class SocialGalleryTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        OnlineManager::setInstance(&online);
        registerSocialScreens();
        // As the game is composed.
        ProfileWorldsFeed::set(&GalleryWorldsFeed::getInstance());
        gallery().search = GallerySearch();
        gallery().history.clear();
        // Requests are only recorded. None gets an answer until a test completes it, which lets a
        // test look at the state in between.
        qz::api::Api::getInstance()->setTransport(
            [this](const qz::api::RequestPtr& request) { sent.push_back(request); });
    }
    void TearDown() override
    {
        // The popups close first, while the transport, the feed and the online manager are still
        // in place for whatever they do on leaving. The scene is null when a test never got one.
        if (scene != nullptr) scene->getPopupStack().closeAll();
        step(3);
        qz::api::Api::getInstance()->setTransport(nullptr);
        // With the transport already removed, a completion that sends a new request can no longer
        // append to this vector while the loop walks it.
        for (const qz::api::RequestPtr& request : sent) qz::api::Api::getInstance()->complete(request, {});
        ProfileWorldsFeed::set(nullptr);
        gallery().search = GallerySearch();
        gallery().history.clear();
        EditorFixture::TearDown();
        // Comes after the base teardown, so that code run there still finds a manager. It must be
        // unset before the fixture dies, because the instance is a member of it.
        OnlineManager::setInstance(nullptr);
    }

    static Gallery& gallery() { return Gallery::getInstance(); }

    BasePopup* top() { return scene != nullptr ? scene->getPopupStack().getTop() : nullptr; }

    // The gallery as a player left it: a text search over an earlier search.
    GallerySearch searchOfTheGallery()
    {
        // The values differ from what a profile asks for (term "ab-cd", sort 2, no tags), so a
        // setting that leaks either way shows up. Assigning the history makes its size exactly 1.
        // The result is a copy, which later changes of the gallery don't touch.
        GallerySearch earlier;
        earlier.sort = 2;
        gallery().history = {earlier};
        gallery().search.term = "lava";
        gallery().search.sort = 1;
        gallery().search.tags = {4};
        return gallery().search;
    }

    // Hands the profile straight to the screen's callback instead of answering a request. The
    // profile is a local, so the pointer the screen gets is good only during the call.
    static void arrive(ProfileScreen* screen, const std::string& id, const std::string& name)
    {
        std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(
            R"({"userid":")" + id + R"(","nickname":")" + name + R"(","followers_count":1,"worlds_shared":2})"));
        UserProfile profile(json.get());
        screen->onProfileReceived(id, true, "", &profile);
    }

    SignedIn online;
    std::vector<qz::api::RequestPtr> sent;
};

TEST_F(SocialGalleryTest, TheProfileListsItsWorldsThroughTheGalleryAndOpensTheirDetailWithoutTheAuthorButton)
{
    // Must be taken before the profile opens, since the profile puts its own search into the same
    // gallery object.
    const GallerySearch left = searchOfTheGallery();
    ProfileScreen* screen = open([] { return ProfileScreen::create({{"id", "ab-cd"}}); });
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(gallery().getAdapter(), nullptr) << "the profile listens to the gallery browser";

    arrive(screen, "ab-cd", "Builder Bob");
    // The request is read from the gallery, not from the recorded list, which proves that the
    // profile goes through the shared browser.
    auto page = std::dynamic_pointer_cast<qz::api::GetUserWorlds>(gallery().getRequest());
    ASSERT_NE(page, nullptr) << "the browser asks for the author's worlds";
    EXPECT_EQ(page->term, "ab-cd");
    EXPECT_EQ(page->sort, 2) << "new first";
    EXPECT_EQ(page->from, 0);
    EXPECT_EQ(page->size, 20);
    EXPECT_TRUE(page->tags.empty()) << "the gallery's tags do not filter the profile";
    // One earlier search plus the "lava" search that was current when the profile took over.
    EXPECT_EQ(gallery().history.size(), 2u) << "the gallery's search is kept in the history";

    // The total equals the number of hits, so this one page of at most 20 is the whole list.
    qz::api::Api::getInstance()->complete(page, qz::api::Response{200, R"({"result":true,"total":2,"hits":[)" +
                                                                           hit("w1", "Castle", 10) + "," +
                                                                           hit("w2", "Cave", 20) + "]}"});
    EXPECT_EQ(screen->getTabs().current, ProfileScreen::TAB_WORLDS) << "the first page opens the Worlds tab";
    ASSERT_EQ(screen->getWorlds().size(), 2u);
    EXPECT_EQ(screen->getWorlds()[0].getId(), "w1");
    ASSERT_EQ(screen->getScroll()->getChildrenCount(), 2);
    advance(0.5f);

    // A press on the first tile opens the gallery's detail popup of that world.
    cocos2d::Node* tile = screen->getScroll()->getChildren().at(0)->getChildByName("ButtonWorld");
    ASSERT_NE(tile, nullptr);
    // A press at the tile's position also covers the hit test and the button's wiring, which
    // calling the handler would skip.
    tapAt(centreOf(tile));
    advance(1.0f);
    auto* detail = dynamic_cast<WorldDetailScreen*>(top());
    ASSERT_NE(detail, nullptr) << "the world's detail is on top";
    EXPECT_EQ(WorldDetailScreen::selectedWorld.getId(), "w1");
    EXPECT_EQ(textOf(detail, "center/MainPanel/ContainerDescription/LabelName"), "Castle");
    EXPECT_FALSE(visible(detail, "center/MainPanel/ButtonUser")) << "the author is the profile below";

    // Leaving gives the gallery its own search back.
    scene->getPopupStack().closeAll();
    step(3);
    EXPECT_EQ(gallery().getAdapter(), nullptr);
    // The history shrinks from 2 back to 1: the "lava" search is current again and the earlier
    // one, sort 2, stays behind it.
    EXPECT_TRUE(gallery().search == left);
    EXPECT_EQ(gallery().history.size(), 1u);
}

// Guards the way back when no search was replaced. Were the profile to take one from the history
// on closing all the same, the size would drop to 0 and the sort-2 search would replace "lava".
TEST_F(SocialGalleryTest, AProfileOpenedOfflineLeavesTheGallerysSearchAndHistoryAlone)
{
    const GallerySearch left = searchOfTheGallery();
    // Set before the screen is created, as the login state is looked at while it opens.
    online.online = false;
    ProfileScreen* screen = open([] { return ProfileScreen::create({{"id", "ab-cd"}}); });
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isErrorShown()) << "the gallery's connection-lost message";
    scene->getPopupStack().closeAll();
    step(3);
    EXPECT_TRUE(gallery().search == left);
    EXPECT_EQ(gallery().history.size(), 1u);
}

TEST_F(SocialGalleryTest, TheDetailPopupsAuthorOpensTheirProfileAndTheGallerysNoFriendsOpensFindFriends)
{
    WorldModel world;
    world.setId("w9");
    world.setTitle("Lava lamp");
    world.setAuthor("Builder Bob");
    world.setAccountId("ab-cd");
    // The popup takes no world as an argument; it shows this static selection, so it has to be
    // filled in before create().
    WorldDetailScreen::selectedWorld = world;
    WorldDetailScreen* detail = open([] { return WorldDetailScreen::create(); });
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(visible(detail, "center/MainPanel/ButtonUser"));
    click(detail, "center/MainPanel/ButtonUser");
    advance(1.0f);
    auto* profile = dynamic_cast<ProfileScreen*>(top());
    ASSERT_NE(profile, nullptr) << "the author's profile is on top";
    // The account id becomes the profile's "id" and the author's name its "name".
    EXPECT_EQ(profile->getData().at("id"), "ab-cd");
    EXPECT_EQ(profile->getData().at("name"), "Builder Bob");
    scene->getPopupStack().closeAll();
    step(3);

    WorldsGallery* shown = open([] { return WorldsGallery::create(1); });
    ASSERT_NE(shown, nullptr);
    shown->loadThumbnails = false;
    // The friends sort and the empty result together bring up the button. The sort is set first,
    // then the state is reported by hand, so no search has to be answered.
    gallery().search.sort = WorldsGallery::FRIENDS;
    shown->onGalleryState(Gallery::NO_RESULT);
    ASSERT_TRUE(visible(shown, "center/Empty/Layer/ButtonAddFriends"));
    click(shown, "center/Empty/Layer/ButtonAddFriends");
    advance(1.0f);
    EXPECT_NE(dynamic_cast<AddFriendsPopup*>(top()), nullptr) << "the find-friends popup is on top";
}

} // namespace
