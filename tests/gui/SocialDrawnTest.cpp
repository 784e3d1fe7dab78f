// The social screens drawn with real data from the service on loopback, and offline: a player's
// profile with their shared worlds, the hub's Friends, Fans and Worlds tabs, and the states
// without a connection. Pictures go to build/screenshots/social/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "DrawnGuiFixture.h"
#include "TextBoxes.h"
#include "SocialServiceSupport.h"
#include "gui/social/LeaderboardScreen.h"
#include "gui/social/MessageScreens.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialMainScreen.h"
#include "online/SocialProfileManager.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "platform/RenderFixture.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/ServiceProcess.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

struct Colour {
    int r, g, b;
};

class SocialDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("social screens")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(false);
        ASSERT_TRUE(service.start()) << service.getError();
        world = std::make_unique<socialtest::SocialService>(repository, service, false);
        ASSERT_TRUE(world->loggedIn);
        profile = std::make_shared<Profile>();
        profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
        ProfileManager::getInstance().setCurrentProfile(profile);
    }
    void TearDown() override
    {
        if (view == nullptr) return;
        world.reset();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        closeWindow();
        storage.reset();
    }

    void draw(const char* name)
    {
        world->pump(20);
        render_test::drawScene(director, world->scene);
        saveScreenshot("social", name);
    }
    static Colour pixelAt(cocos2d::Node* node, cocos2d::Vec2 local)
    {
        const cocos2d::Vec2 at = node->convertToWorldSpace(local);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
        const std::vector<uint8_t> p = cocos2d::gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }
    // The design rectangle of the window pixels a label draws: those that change when it is
    // hidden (empty when none).
    cocos2d::Rect inkOf(cocos2d::ui::Text* label)
    {
        const auto frame = [&] {
            render_test::drawScene(director, world->scene);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
            return cocos2d::gl::readPixels(0, 0, kWidth, kHeight);
        };
        const std::vector<uint8_t> shown = frame();
        label->setVisible(false);
        const std::vector<uint8_t> hidden = frame();
        label->setVisible(true);
        int left = kWidth, right = -1, bottom = kHeight, top = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                if (std::abs(shown[at] - hidden[at]) + std::abs(shown[at + 1] - hidden[at + 1]) +
                        std::abs(shown[at + 2] - hidden[at + 2]) <=
                    24)
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        if (right < 0) return cocos2d::Rect();
        const float sx = director->getWinSize().width / float(kWidth);
        const float sy = director->getWinSize().height / float(kHeight);
        return cocos2d::Rect(float(left) * sx, float(bottom) * sy, float(right + 1 - left) * sx,
                             float(top + 1 - bottom) * sy);
    }
    // A picture for shared worlds: one of the game's own thumbnails.
    std::string thumbnail() const
    {
        return testsupport::TempStorage::readAll(repository + "/GameResources/GUI/LoadScreen/NoThumbnail.png");
    }
    void writeLocalWorld(const std::string& title)
    {
        world->harness->storage.writeStorageFile("Worlds/" + title + ".meta",
                                                 "{\"version\":\"1.0.0\",\"title\":\"" + title + "\",\"image\":\"" +
                                                     title + ".png\",\"blob\":\"" + title + ".map\"}");
    }

    testsupport::ServiceProcess service;
    std::unique_ptr<socialtest::SocialService> world;
    std::shared_ptr<Profile> profile;
};

TEST_F(SocialDrawn, AProfileShowsItsPlayersCountersFollowButtonAndSharedWorlds)
{
    auto author = world->newPlayer("Sandy");
    ASSERT_NE(author, nullptr);
    for (int i = 0; i < 7; ++i)
        ASSERT_FALSE(socialtest::shareWorld(*author, "Dune " + std::to_string(i), thumbnail()).empty());
    for (int i = 0; i < 3; ++i) {
        auto fan = world->newPlayer();
        ASSERT_TRUE(fan->post("/user/follow", "{\"userid\":\"" + author->kivid + "\"}").ok());
    }
    ProfileScreen* screen = world->push(ProfileScreen::create({{"id", author->kivid}, {"name", "Sandy"}}));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return screen->getWorlds().size() == 7; }));
    world->pumpUntil([&] { return false; }, std::chrono::seconds(1));
    draw("profile-worlds");
    auto* name = screen->getControl<cocos2d::ui::Text>("top_left/UserPanel/LabelName");
    EXPECT_EQ(name->getString(), "Sandy");
    EXPECT_EQ(screen->getControl<cocos2d::ui::Text>("top_left/UserPanel/LabelFollowersValue")->getString(), "3");
    EXPECT_EQ(screen->getControl<cocos2d::ui::Text>("top_left/UserPanel/LabelWorldsValue")->getString(), "7");
    // Seven tiles in rows of five: the second row's first tile is drawn below the first's.
    const auto& tiles = screen->getScroll()->getChildren();
    ASSERT_EQ(tiles.size(), 7u);
    const Colour tile = pixelAt(tiles[5], cocos2d::Vec2(10, 75));
    const Colour gap = pixelAt(tiles[4], cocos2d::Vec2(200, -100));
    EXPECT_NE(tile.r + tile.g + tile.b, gap.r + gap.g + gap.b) << "a tile where the sixth world is";
    // The selected Worlds tab wears its gold highlight.
    const Colour selected = pixelAt(screen->getControl("top_left/TabsOtherPlayer/ButtonWorlds"), cocos2d::Vec2(62, 6));
    const Colour plain = pixelAt(screen->getControl("top_left/TabsOtherPlayer/ButtonFriends"), cocos2d::Vec2(62, 6));
    EXPECT_GT(selected.r - selected.b, plain.r - plain.b + 80);

    screen->getTabs().select(ProfileScreen::TAB_FANS);
    draw("profile-fans");
    EXPECT_EQ(screen->getScroll()->getChildrenCount(), 3);
}

TEST_F(SocialDrawn, TheHubShowsFriendsFansAndTheWorldsOnThisComputer)
{
    const std::string viewer = qz::api::getKivId();
    std::vector<std::unique_ptr<testsupport::ServiceClient>> players;
    for (const char* nickname : {"Alma", "Bruno", "Chen", "Dora", "Emil", "Fatou", "Gus", "Hana", "Ivo"}) {
        players.push_back(world->newPlayer(nickname));
        ASSERT_NE(players.back(), nullptr);
        auto follow = qz::api::Api::call<qz::api::requests::social::Follow>(players.back()->kivid, nullptr);
        ASSERT_TRUE(world->harness->runUntilDone(follow));
    }
    ASSERT_FALSE(socialtest::shareWorld(*players[0], "Mountain", thumbnail()).empty());
    for (size_t i = 0; i < 4; ++i)
        ASSERT_TRUE(players[i]->post("/user/follow", "{\"userid\":\"" + viewer + "\"}").ok());
    for (const char* title : {"My castle", "Lava lake", "A world with a title far too long for its tile"})
        writeLocalWorld(title);

    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowing().size() == 9; }));
    draw("hub-friends");
    EXPECT_EQ(hub->getTabs().current, SocialMainScreen::TAB_FRIENDS);
    cocos2d::Node* alma = hub->getScroll()->getChildByName(players[0]->kivid);
    ASSERT_NE(alma, nullptr);
    EXPECT_TRUE(alma->getChildByName("ContainerValue")->isVisible()) << "Alma shared a world since she was followed";
    // The badge is red with a white rim.
    const Colour badge = pixelAt(alma->getChildByName("ContainerValue"), cocos2d::Vec2(0, -6));
    EXPECT_GT(badge.r, 150);
    EXPECT_LT(badge.g, 120);

    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    world->pumpUntil([&] { return hub->getFollowers().size() == 4; });
    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    draw("hub-fans");
    EXPECT_EQ(hub->getScroll()->getChildrenCount(), 4);

    hub->getTabs().select(SocialMainScreen::TAB_WORLDS);
    draw("hub-worlds");
    EXPECT_EQ(hub->getScroll()->getChildrenCount(), 3);
}

TEST_F(SocialDrawn, OfflineTheProfileAndTheHubShowTheConnectionState)
{
    world->online.online = false;
    ProfileScreen* screen = world->push(ProfileScreen::create({{"id", "nobody"}, {"name", "Nobody"}}));
    ASSERT_NE(screen, nullptr);
    draw("profile-offline");
    EXPECT_TRUE(screen->isErrorShown());
    cocos2d::Node* errors = screen->getControl("top_left/EmptyStates/EmptyErrors");
    ASSERT_EQ(errors->getChildrenCount(), 1);
    // The state's panel is drawn in the middle of the list area, its text on it.
    cocos2d::Node* message = errors->getChildren().front();
    auto* text = dynamic_cast<cocos2d::ui::Text*>(message->getChildByName("LabelEmpty"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->getString().empty());
    const Colour panel = pixelAt(message, cocos2d::Vec2(-250, -80));
    EXPECT_GT(panel.b, panel.r) << "the message's dark blue panel";
    screen->close();
    world->pump(40);

    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    draw("hub-offline");
    EXPECT_TRUE(hub->isErrorShown());
}

// Players' names of every length and script on the tiles of the hub's Friends and Fans and of a
// profile's Fans: each shows its short form in whole characters, drawn inside its own tile, so
// that the list, which clips at its left edge, takes no letter of a name in its first column.
TEST_F(SocialDrawn, PlayersNamesAreDrawnWholeInsideTheirTiles)
{
    struct Name {
        const char* nickname;
        const char* shown;
    };
    const Name names[] = {
        {"Wolfgangmaximilian", "Wolfgangmaxi"}, // the widest, first in the first column
        {"\u00C9lodie", "\u00C9lodie"},
        {"\u00D6laf", "\u00D6laf"},
        {"\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430 \u041F\u0435\u0442\u0440\u043E\u0432\u0430",
         "\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430"},
        {"\u738B\u5C0F\u660E", "\u738B\u5C0F\u660E"},
        {"Bj\u00F6rnsd\u00F3ttir", "Bj\u00F6rnsd\u00F3ttir"},
        {"\u00C9milie-\u00C9l\u00E9onore", "\u00C9milie-\u00C9l\u00E9on"},
        {"\u674E", "\u674E"},
        {"WWWWWWWWWWWWWW", "WWWWWWWWWWWW"}, // the second row's first tile
    };
    const std::string viewer = qz::api::getKivId();
    auto idol = world->newPlayer("Idol");
    ASSERT_NE(idol, nullptr);
    std::map<std::string, std::string> shownById;
    std::vector<std::unique_ptr<testsupport::ServiceClient>> players;
    for (const Name& name : names) {
        players.push_back(world->newPlayer(name.nickname));
        ASSERT_NE(players.back(), nullptr) << name.nickname;
        auto follow = qz::api::Api::call<qz::api::requests::social::Follow>(players.back()->kivid, nullptr);
        ASSERT_TRUE(world->harness->runUntilDone(follow));
        for (const std::string& followed : {viewer, idol->kivid})
            ASSERT_TRUE(players.back()->post("/user/follow", "{\"userid\":\"" + followed + "\"}").ok());
        shownById[SocialProfileManager::sanitizeUserId(players.back()->kivid)] = name.shown;
    }

    // Every tile of the list: its name as expected, its box inside the tile, and its letters
    // (the pixels that change when the name is hidden) inside the tile around its middle.
    const auto checkTiles = [&](cocos2d::ui::ScrollView* list, const char* picture) {
        ASSERT_NE(list, nullptr);
        draw(picture);
        ASSERT_EQ(list->getChildrenCount(), ssize_t(std::size(names))) << picture;
        for (cocos2d::Node* tile : list->getChildren()) {
            auto* label = dynamic_cast<cocos2d::ui::Text*>(tile->getChildByName("LabelName"));
            cocos2d::Node* button = tile->getChildByName("ButtonUser");
            ASSERT_TRUE(label != nullptr && button != nullptr);
            SCOPED_TRACE(std::string(picture) + " " + label->getString());
            ASSERT_EQ(shownById.count(tile->getName()), 1u);
            EXPECT_EQ(label->getString(), shownById[tile->getName()]);
            const cocos2d::Rect box = textboxes::worldRect(button);
            EXPECT_TRUE(textboxes::inside(textboxes::worldRect(label), box)) << "the name's box leaves its tile";
            const cocos2d::Rect letters = inkOf(label);
            ASSERT_GT(letters.size.width, 2.0f) << "no letters drawn";
            EXPECT_GE(letters.getMinX(), box.getMinX()) << "a letter is cut at the tile's left";
            EXPECT_LE(letters.getMaxX(), box.getMaxX()) << "a letter is cut at the tile's right";
            EXPECT_NEAR(letters.getMidX(), box.getMidX(), 4.0f) << "the name is not whole around the middle";
        }
    };

    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowing().size() == std::size(names); }));
    checkTiles(hub->getScroll(), "names-friends");
    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    ASSERT_TRUE(world->pumpUntil([&] { return hub->getFollowers().size() == std::size(names); }));
    hub->getTabs().select(SocialMainScreen::TAB_FANS);
    checkTiles(hub->getScroll(), "names-fans");
    hub->close();
    world->pump(40);

    ProfileScreen* profile = world->push(ProfileScreen::create({{"id", idol->kivid}, {"name", "Idol"}}));
    ASSERT_NE(profile, nullptr);
    profile->getTabs().select(ProfileScreen::TAB_FANS);
    ASSERT_TRUE(
        world->pumpUntil([&] { return profile->getScroll()->getChildrenCount() == ssize_t(std::size(names)); }));
    checkTiles(profile->getScroll(), "names-profile-fans");
}

// A message opened from the hub and its "Delete the message?" over it: the hub is still drawn
// under both (the window differs where the hub is when the hub is hidden), not the menu behind.
TEST_F(SocialDrawn, TheHubStaysDrawnUnderAnOpenMessageAndItsDeleteQuestion)
{
    SocialMainScreen* hub = world->push(SocialMainScreen::create());
    ASSERT_NE(hub, nullptr);
    auto message = std::make_shared<qz::api::requests::messaging::MessageBase>();
    message->id = "message-1";
    message->outgoing = 0;
    message->from = "someone";
    message->content = "Hello from the dunes";
    MessageDetailScreen* detail = MessageDetailScreen::create();
    ASSERT_NE(detail, nullptr);
    detail->setMessage(0, message);
    world->push(detail);
    detail->onDelete();
    world->pump(40);
    ASSERT_EQ(world->scene->getPopupStack().getTop()->layoutName(), "DeleteMessageScreen");
    draw("delete-question-over-the-hub");

    EXPECT_GT(pixelsDrawnBy(hub, world->scene), kWidth * kHeight / 10) << "the hub is drawn under the question";
}

// The only player on today's cups board, with a score of 2: the line beside the board's cup
// reads "Your rank: 1 · score 2" and is drawn whole, in gold, clear of the cup and inside the
// window, its middle dot drawn between the rank and the score.
TEST_F(SocialDrawn, TheLeaderboardSaysThePlayersRankAndScoreInOneLineDrawnWhole)
{
    auto own = qz::api::Api::call<qz::api::requests::leaderboard::SubmitScore>(
        std::vector<std::string>{"cups", "cups_daily"}, 2, nullptr);
    ASSERT_TRUE(world->harness->runUntilDone(own));
    LeaderboardScreen* board = world->push(LeaderboardScreen::create(Leaderboard::CUPS));
    ASSERT_NE(board, nullptr);
    auto* line = board->getControl<cocos2d::ui::Text>("top/LabelScore");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(world->pumpUntil([&] { return line->getString() != "Not ranked yet"; })) << line->getString();
    draw("leaderboard-own-rank");
    EXPECT_EQ(line->getString(), "Your rank: 1 \u00B7 score 2");

    const cocos2d::Rect letters = inkOf(line);
    ASSERT_GT(letters.size.width, 100.0f) << "the line is not drawn";
    const cocos2d::Size window = director->getWinSize();
    EXPECT_GE(letters.getMinX(), 0.0f);
    EXPECT_LE(letters.getMaxX(), window.width) << "the line passes the window's edge";
    EXPECT_LE(letters.getMaxY(), window.height);
    // Whole: its ink starts at the text's box and ends short of the box's end, where it would be cut.
    const cocos2d::Rect box = textboxes::worldRect(line);
    EXPECT_NEAR(letters.getMinX(), box.getMinX(), 4.0f) << "the line's start is not drawn";
    EXPECT_LT(letters.getMaxX(), box.getMaxX() - 2.0f) << "the line reaches the end of its box: cut";
    cocos2d::Node* cup = board->getControl("top/IconTrophy");
    ASSERT_NE(cup, nullptr);
    EXPECT_GE(letters.getMinX(), textboxes::worldRect(cup).getMaxX() - 1.0f) << "the line runs into the cup";
    // The dot and the score are drawn: the line with a space for the dot, or another score,
    // differs from it, and only where that character is.
    const std::string shown = line->getString();
    const auto frame = [&] {
        render_test::drawScene(director, world->scene);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
        return cocos2d::gl::readPixels(0, 0, kWidth, kHeight);
    };
    const std::vector<uint8_t> drawn = frame();
    const float toDesign = window.width / float(kWidth);
    const auto changedWith = [&](const std::string& other, float& from, float& to) {
        line->setString(other);
        const std::vector<uint8_t> changed = frame();
        line->setString(shown);
        int count = 0;
        int left = kWidth, right = -1;
        for (size_t at = 0; at + 3 < drawn.size() && at + 3 < changed.size(); at += 4) {
            if (std::abs(drawn[at] - changed[at]) + std::abs(drawn[at + 1] - changed[at + 1]) +
                    std::abs(drawn[at + 2] - changed[at + 2]) <=
                24)
                continue;
            ++count;
            left = std::min(left, int((at / 4) % kWidth));
            right = std::max(right, int((at / 4) % kWidth));
        }
        from = float(left) * toDesign;
        to = float(right + 1) * toDesign;
        return count;
    };
    // The letters are gold.
    int gold = 0;
    for (int y = int(letters.getMinY() / toDesign); y < int(letters.getMaxY() / toDesign); ++y)
        for (int x = int(letters.getMinX() / toDesign); x < int(letters.getMaxX() / toDesign); ++x) {
            const uint8_t* p = &drawn[(size_t(y) * kWidth + size_t(x)) * 4];
            gold += p[0] > 190 && p[1] > 150 && p[0] > p[2] + 50 ? 1 : 0;
        }
    EXPECT_GT(gold, 100) << "the line is not in gold";
    float from = 0.0f, to = 0.0f;
    EXPECT_GT(changedWith("Your rank: 1   score 2", from, to), 1) << "the middle dot is not drawn";
    EXPECT_GT(from, letters.getMinX() + letters.size.width / 4) << "the dot is not between the rank and the score";
    EXPECT_LT(to, letters.getMaxX() - letters.size.width / 4) << "the dot is not between the rank and the score";
    EXPECT_GT(changedWith("Your rank: 1 \u00B7 score 3", from, to), 1) << "the score is not drawn";
    EXPECT_GT(from, letters.getMaxX() - letters.size.width / 8) << "not the line's last character";
}

} // namespace
