// The curators' bar in a detail screen stand-in, with a fake transport that keeps the requests
// and answers them by hand: the difficulty radio that can be undone, the toggles, what each Ok
// sends, answers that fail (status and "result"), an owner closed before the answer, and the
// access token kept out of the log.
#include <memory>
#include <vector>

#include "EditorFixture.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/WorldEditorialBar.h"
#include "online/api/Api.h"
#include "support/ApiRequests.h"
#include "online/WorldUpdateCommand.h"
#include "support/LogCapture.h"

using editortest::EditorFixture;

namespace {

// Runs the bar inside a small DetailScreen, with the Api's transport replaced by one that only
// stores requests in sent. A test changes markers by click or by direct call, presses Ok, reads
// the stored body through content and op, and then completes the request by hand with answer. The
// result comes back through onUpdateFinished, which records it in answers and loads the markers
// again from the world. Since nothing is answered on its own, a test can also look at the time
// between sending and answering.
const std::string kBar = "center/WorldSetting/";

// A world detail screen as the gallery's detail screens use the bar.
class DetailScreen : public WorldEditorialBar {
public:
    static DetailScreen* create(const WorldModel& world, std::vector<bool>* answers)
    {
        return createPopup<DetailScreen>(world, answers);
    }
    DetailScreen(const WorldModel& world, std::vector<bool>* answers)
        : WorldEditorialBar("center/WorldSetting"), shown(world), answers(answers)
    {
    }
    const std::string& layoutName() override
    {
        // The name is returned by reference, so it has to outlive the call; hence the static.
        static const std::string name = "WorldSetting";
        return name;
    }
    void setup() override
    {
        if (cocos2d::Node* bar = getControl("center/WorldSetting")) bar->setVisible(true);
        setWorld(shown);
    }
    // On failure shown keeps its old value, so the same setWorld call puts the old markers back:
    // with a hard world and Easy pressed, a failed answer selects Hard again. On success shown
    // takes the updated world first, and the markers follow that.
    void onUpdateFinished(bool success) override
    {
        answers->push_back(success);
        closeSavingPopup();
        if (success) shown = getUpdatedWorld();
        setWorld(shown);
    }

    WorldModel shown;
    // Borrowed from the fixture, so the outcomes can still be read after the screen has closed.
    std::vector<bool>* answers;
};

class WorldEditorialBarTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The Api is a singleton while this lambda captures the fixture, so TearDown must take the
        // transport out again before the fixture goes away.
        qz::api::Api::getInstance()->setTransport(
            [this](const qz::api::RequestPtr& request) { sent.push_back(request); });
        ConfigManager::clearForTesting();
        ConfigManager::LoadConfigManagerFile(R"({"editorial-token": "Tok3nXyz9"})", "api");
        world.setId("w-9");
        world.setTitle("Lava lake");
        world.setDifficulty("hard");
    }
    void TearDown() override
    {
        qz::api::Api::getInstance()->setTransport(nullptr);
        ConfigManager::clearForTesting();
        EditorFixture::TearDown();
    }
    // The screen copies the world, so whatever a test does to it, the next openDetail starts from
    // the fixture's hard world again.
    DetailScreen* openDetail()
    {
        return open([this] { return DetailScreen::create(world, &answers); });
    }
    // The last request's body, parsed.
    std::unique_ptr<qz::tools::JSONNode> lastBody()
    {
        if (sent.empty()) return nullptr;
        return std::unique_ptr<qz::tools::JSONNode>(qz::tools::JSONNode::parse(testsupport::bodyOf(sent.back())));
    }
    std::string content(const std::string& key)
    {
        // Node and value are plain pointers into this tree, so body must stay alive until the text
        // has been copied out.
        std::unique_ptr<qz::tools::JSONNode> body = lastBody();
        const qz::tools::JSONNode* node = body ? body->get("content") : nullptr;
        const qz::tools::JSONNode* value = node ? node->get(key) : nullptr;
        // A marker text instead of an empty string keeps a key that wasn't sent apart from one
        // sent with an empty value.
        if (value == nullptr) return "<none>";
        if (value->isString()) return value->as_string();
        // Values other than strings are compared as JSON text, without trailing line breaks: a
        // list with one tag reads ["quest100"].
        std::string text = qz::tools::JSONNode::toString(value);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    std::string op()
    {
        std::unique_ptr<qz::tools::JSONNode> body = lastBody();
        return body && body->get("op") ? body->get("op")->as_string() : "<none>";
    }
    bool okEnabled(DetailScreen* screen)
    {
        return screen->getControl<cocos2d::ui::Widget>(kBar + "ButtonOk")->isEnabled();
    }
    // Completes the newest request only. The ASSERT leaves just this helper when nothing was sent;
    // the calling test carries on.
    void answer(int status, const std::string& body)
    {
        ASSERT_FALSE(sent.empty());
        qz::api::Api::getInstance()->complete(sent.back(), qz::api::Response{status, body});
        advance(1.0f);
    }

    WorldModel world;
    std::vector<qz::api::RequestPtr> sent;
    std::vector<bool> answers;
};

TEST_F(WorldEditorialBarTest, TheDifficultyIsARadioThatCanBeUndoneAndEachChangeReplacesTheKey)
{
    DetailScreen* screen = openDetail();
    EXPECT_TRUE(screen->isSelected("ButtonHard"));
    EXPECT_FALSE(okEnabled(screen));
    for (const char* hidden : {"ButtonTop", "ButtonDelete"}) EXPECT_FALSE(visible(screen, kBar + hidden));
    EXPECT_TRUE(visible(screen, kBar + "ButtonDQ")) << "an editor marks daily quests from the game";

    // The chosen difficulty pressed again: back to the default.
    click(screen, kBar + "ButtonHard");
    // The world began as hard, so this press undoes the choice. That counts as a change of its
    // own: Ok becomes enabled and the request names "default" instead of leaving the key out.
    EXPECT_FALSE(screen->isSelected("ButtonHard"));
    EXPECT_TRUE(okEnabled(screen));
    click(screen, kBar + "ButtonOk");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testsupport::pathOf(sent[0]), WorldUpdateCommand::PATH);
    EXPECT_EQ(content("_difficulty"), "default");
    EXPECT_EQ(content("featured"), "<none>") << "only what changed";
    EXPECT_EQ(op(), "update");
    EXPECT_NE(dynamic_cast<SavingPopup*>(scene->getPopupStack().getTop()), nullptr);
    answer(200, R"({"result": true})");
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(scene->getPopupStack().getTop(), screen) << "the saving popup closed";
    EXPECT_FALSE(okEnabled(screen)) << "a new command after the answer";

    // Hard, then easy: easy only.
    click(screen, kBar + "ButtonHard");
    click(screen, kBar + "ButtonEasy");
    EXPECT_TRUE(screen->isSelected("ButtonEasy"));
    EXPECT_FALSE(screen->isSelected("ButtonHard"));
    click(screen, kBar + "ButtonOk");
    // Both presses went into one command, and its single difficulty key holds the last of them.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(content("_difficulty"), "easy");
}

TEST_F(WorldEditorialBarTest, TogglesChangeFeaturedQuestAndTheOperation)
{
    DetailScreen* screen = openDetail();
    // The actions are called directly because the Top and Delete buttons are hidden on this
    // screen, as the first test checks.
    screen->onTop();
    screen->onDailyQuest();
    screen->onDelete();
    screen->onDelete();
    click(screen, kBar + "ButtonOk");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(content("featured"), "1");
    EXPECT_EQ(content("special_tags"), R"(["quest100"])");
    EXPECT_EQ(op(), "update") << "delete on, then off";
    // The first request is still unanswered here; the marker nevertheless follows a new press.
    screen->onDelete();
    EXPECT_TRUE(screen->isSelected("ButtonDelete"));
}

TEST_F(WorldEditorialBarTest, AFailedAnswerPutsTheMarkersBack)
{
    struct Case {
        int status;
        const char* body;
    };
    // Success needs both a good status and a true result: the first case fails by its body alone,
    // the second by its status, and the third stands for no answer at all.
    for (const Case& c : {Case{200, R"({"result": false})"}, Case{500, ""}, Case{0, ""}}) {
        // Each round expects exactly one false, so the entry of the round before has to go.
        answers.clear();
        DetailScreen* screen = openDetail();
        click(screen, kBar + "ButtonEasy");
        click(screen, kBar + "ButtonOk");
        answer(c.status, c.body);
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.status << " " << c.body;
        EXPECT_TRUE(screen->isSelected("ButtonHard")) << "the world's own difficulty again";
        EXPECT_FALSE(screen->isSelected("ButtonEasy"));
        EXPECT_FALSE(okEnabled(screen));
        EXPECT_EQ(screen->shown.getDifficulty(), "hard");
        click(screen, "center/WorldSetting/ButtonOk"); // disabled: nothing more is sent
        screen->close();
        advance(1.0f);
    }
}

TEST_F(WorldEditorialBarTest, OkWithNothingChangedSendsNothing)
{
    DetailScreen* screen = openDetail();
    // Called directly because Ok is disabled while nothing has changed; the check therefore falls
    // on the action itself, not on the button's state.
    screen->onOk();
    EXPECT_TRUE(sent.empty());
}

TEST_F(WorldEditorialBarTest, AnOwnerClosedBeforeTheAnswerIsNotReachedAndTheCommandIsReleased)
{
    DetailScreen* screen = openDetail();
    screen->onTop(); // a hidden button: its action as the detail screen triggers it
    click(screen, kBar + "ButtonOk");
    // A weak pointer, so that the test doesn't itself keep alive the command whose release it
    // checks.
    std::weak_ptr<WorldUpdateCommand> command = screen->getCommand();
    scene->getPopupStack().closeAll();
    advance(1.0f);
    answer(200, R"({"result": true})");
    EXPECT_TRUE(answers.empty());
    // The list still holds the request, and through it possibly the command, so it is emptied
    // before the check.
    sent.clear();
    EXPECT_TRUE(command.expired()) << "the request held the command until its answer";
}

TEST_F(WorldEditorialBarTest, TheTokenIsSentButNeverLogged)
{
    testsupport::LogCapture log;
    DetailScreen* screen = openDetail();
    screen->onTop(); // a hidden button: its action as the detail screen triggers it
    click(screen, kBar + "ButtonOk");
    ASSERT_EQ(sent.size(), 1u);
    // The token must really be in the body and the send must really be logged; without these two
    // checks, its absence from the log would prove nothing.
    EXPECT_NE(testsupport::bodyOf(sent[0]).find("Tok3nXyz9"), std::string::npos);
    EXPECT_TRUE(log.contains("[WorldUpdateCommand::send]"));
    EXPECT_EQ(log.raw().find("Tok3nXyz9"), std::string::npos);
}

TEST_F(WorldEditorialBarTest, AnUnreachableServiceFailsTheSend)
{
    DetailScreen* screen = openDetail();
    screen->onTop(); // a hidden button: its action as the detail screen triggers it
    click(screen, kBar + "ButtonOk");
    // What the transport gives when no answer came (no connection, a refused certificate).
    answer(0, "");
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The Top marker set before the send is taken back, just as the difficulty is after a failed
    // answer.
    EXPECT_FALSE(screen->isSelected("ButtonTop"));
}

} // namespace
