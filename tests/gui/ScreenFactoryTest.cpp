// Screens by class name: a registered maker gets the opener's argument, a second registration
// of a name keeps the first, and a missing screen shows a notice naming nothing it cannot.
#include "GuiFixture.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "support/LogCapture.h"

namespace {

// The registry is shared by the whole process, so it is emptied before and after each test.
class ScreenFactoryTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = openScene();
        screens::clearRegistry();
    }
    void TearDown() override
    {
        // Makers capture locals of the test body by reference, so they must not stay registered
        // once it has ended.
        screens::clearRegistry();
        GuiFixture::TearDown();
    }
    guitest::TestScene* scene = nullptr;
};

TEST_F(ScreenFactoryTest, MakersGetTheArgumentAndTheFirstRegistrationOfANameStays)
{
    // Records which maker ran: the first adds the argument it was given, the second adds -1.
    std::vector<int> made;
    screens::registerScreen("CreateWorld", [&](const qz::tools::Any& argument) -> BasePopup* {
        made.push_back(argument.get<int>());
        return guitest::TestPopup::create(&journal, "CreateWorld");
    });
    // Capturing starts after the first registration, so only what the second one logs can fill it.
    testsupport::LogCapture log;
    screens::registerScreen("CreateWorld", [&](const qz::tools::Any&) -> BasePopup* {
        made.push_back(-1);
        return nullptr;
    });
    EXPECT_FALSE(log.raw().empty()) << "the second registration is logged";
    EXPECT_EQ(screens::registeredNames(), std::vector<std::string>{"CreateWorld"});

    // The 1 travels through Any to the first maker. Had the second replaced it, the result would
    // be null and the list would hold -1.
    BasePopup* screen = screens::open(*scene, "CreateWorld", qz::tools::Any(1));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(made, std::vector<int>{1});
    EXPECT_EQ(scene->getPopupStack().getTop(), screen);
}

TEST_F(ScreenFactoryTest, AMissingScreenIsLoggedByNameAndAnswersWithANotice)
{
    testsupport::LogCapture log;
    BasePopup* notice = nullptr;
    // The return value stays null even though a popup was pushed. The notice comes back only
    // through the last argument, so an opener can't mistake it for the screen it asked for.
    EXPECT_EQ(screens::open(*scene, "ShopScreen", {}, &notice), nullptr);
    EXPECT_NE(log.raw().find("'ShopScreen' is not part of the game yet"), std::string::npos);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(dynamic_cast<GenericPopup2*>(notice), nullptr);
    EXPECT_EQ(scene->getPopupStack().getTop(), notice);
    EXPECT_FALSE(notice->getControl("center/MainPanel/ButtonCancel")->isVisible()) << "a notice has one answer";
}

} // namespace
