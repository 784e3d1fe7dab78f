// The quick bar in the gameplay scene: slot places, which slots are available or locked,
// choosing by clicks (a brush of the same size), folding, and the focus navigation's steps.
#include "GameplayFixture.h"
#include "gui/editor/ElementScreen.h"
#include "gui/widgets/GameplayQuickBar.h"
#include "store/Store.h"
#include "store/StoreItem.h"

namespace {

using gameplaytest::startMode;

// A store selling the elements it is given.
class ElementStore : public Store {
public:
    // Files one StoreItem per id under "elements", so an id left out of the list is an element
    // this store does not sell.
    explicit ElementStore(const std::vector<std::string>& ids)
    {
        depot = new qz::tools::BaseStoreDepot();
        qz::tools::BaseStoreDepot::Items items;
        for (const std::string& id : ids) items.push_back(new StoreItem(id, "mana"));
        depot->setItems("elements", items);
    }
    // The depot made by the constructor goes here, and the inherited pointer is cleared so that
    // the base destructor, which runs afterwards, meets null and not freed memory.
    ~ElementStore() override
    {
        delete depot;
        depot = nullptr;
    }
};

class GameplayQuickBarTest : public gameplaytest::GameplayFixture {
protected:
    // The stores are locals of the test bodies and are already destroyed when TearDown runs, so
    // the global pointer is cleared before the fixture's own teardown can reach it.
    void TearDown() override
    {
        Store::setInstance(nullptr);
        GameplayFixture::TearDown();
    }

    GameplayQuickBar& bar() { return scene->getQuickBar(); }
    std::vector<StringHash> elements(std::initializer_list<const char*> names)
    {
        std::vector<StringHash> list;
        for (const char* name : names) list.emplace_back(name);
        return list;
    }
    // Taps the middle of the button in world coordinates, as a real touch would. A popup lying
    // over the bar therefore takes the tap instead of the slot.
    void clickSlot(size_t index)
    {
        cocos2d::ui::Button* button = bar().getSlots().at(index)->button;
        const cocos2d::Size size = button->getContentSize();
        tapAt(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
};

TEST_F(GameplayQuickBarTest, ThreeElementsSitOneSlotAndAGapApartAfterTheToggle)
{
    enterEditor();
    EXPECT_FALSE(bar().isVisible()) << "hidden until a level shows it";
    bar().show(elements({"Sand", "Water", "Stone"}), true);
    EXPECT_TRUE(bar().isVisible());
    ASSERT_EQ(bar().getSlots().size(), 3u);
    const float start = bar().getStartX();
    EXPECT_FLOAT_EQ(start, 2.0f + 32.0f) << "the gap and the toggle's width";
    for (size_t i = 0; i < 3; ++i) {
        const QuickBarSlot& slot = *bar().getSlots()[i];
        // With a start of 34 the three slots stand at 34, 78 and 122.
        EXPECT_FLOAT_EQ(slot.node->getPositionX(), start + 44.0f * float(i));
        EXPECT_FLOAT_EQ(slot.node->getPositionY(), 0.0f);
        EXPECT_EQ(slot.node->getParent(), control("top_left/QuickBar"));
        EXPECT_EQ(slot.button->getChildByName("Icon")->getChildrenCount(), 1u) << "the element's picture";
    }
    // Showing a row chooses nothing: the selection stays null until a click or a navigation step.
    EXPECT_EQ(bar().getSelected(), nullptr);
}

TEST_F(GameplayQuickBarTest, ASlotIsLockedOnlyWhenTheStoreSellsAnElementThePlayerLacks)
{
    ElementStore store({"Lava", "Water", "Acid"});
    Store::setInstance(&store);
    // Ownership and the mode's free elements are both settled before show builds the slots.
    profile->unlockElement(StringHash("Water"), false);
    GameMode* mode = enterEditor();
    mode->addFreeElement("Acid");
    bar().show(elements({"Sand", "Water", "Acid", "Lava"}), true);
    struct Case {
        const char* element;
        bool locked;
    };
    // One row for each way through the rule: Sand is not sold, Water is sold but unlocked in the
    // profile, Acid is sold but free in this mode, and Lava is sold with neither excuse.
    const Case cases[] = {{"Sand", false}, {"Water", false}, {"Acid", false}, {"Lava", true}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].element);
        // The bar keeps its slots by their base type, and the lock state is asked of the particle
        // slot, hence the cast.
        auto* slot = dynamic_cast<ParticleQuickBarSlot*>(bar().getSlots()[i].get());
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->isLocked(), cases[i].locked);
        EXPECT_EQ(slot->button->getChildByName("Locked")->isVisible(), cases[i].locked);
        // "Locked" and "Disabled" are separate marks: even the locked Lava slot does not show the
        // disabled one.
        EXPECT_FALSE(slot->button->getChildByName("Disabled")->isVisible());
    }
    // The purchase popup belongs to the store: its notice, and the tool keeps its element.
    const StringHash before = mode->getTool()->getElement();
    clickSlot(3);
    EXPECT_EQ(mode->getTool()->getElement(), before);
    EXPECT_EQ(scene->getPopupStack().size(), 1u);
    scene->getPopupStack().closeAll();
    // A successful purchase chooses the slot at once.
    static_cast<ParticleQuickBarSlot*>(bar().getSlots()[3].get())->onPurchased();
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Lava"));
    EXPECT_EQ(bar().getSelected(), bar().getSlots()[3].get());
}

// The purchase popup may answer after the bar was rebuilt under it (a level shows another
// row): the answer then finds its slot gone and touches nothing (ASan checks the freed slot).
TEST_F(GameplayQuickBarTest, APurchaseAnsweredAfterTheBarWasRebuiltTouchesNoSlot)
{
    ElementStore store({"Lava", "Acid"});
    Store::setInstance(&store);
    std::vector<ElementOfferRequest> requests;
    // Puts a test popup in place of the purchase screen and copies every request it is opened
    // with. The test can then call onResult whenever it likes, even after the slot that asked has
    // been destroyed.
    screens::registerScreen("ElementPurchasePopup", [this, &requests](const qz::tools::Any& argument) -> BasePopup* {
        if (const ElementOfferRequest* request = argument.getIf<ElementOfferRequest>()) requests.push_back(*request);
        return guitest::TestPopup::create(&journal, "ElementPurchasePopup");
    });
    GameMode* mode = enterEditor();
    // Sand is not sold here, so it is open; Lava at index 1 is the locked slot whose click sends
    // the first request.
    bar().show(elements({"Sand", "Lava"}), true);
    clickSlot(1);
    ASSERT_EQ(requests.size(), 1u);
    // Rebuilt under the open popup; the new locked slot's own popup (its button, as a click
    // would run it: the open popup covers the bar).
    bar().show(elements({"Acid", "Water"}), true);
    bar().getSlots()[0]->callback();
    ASSERT_EQ(requests.size(), 2u);
    // Read just before the late answer, so that any change seen afterwards can come from that
    // answer alone.
    const StringHash before = mode->getTool()->getElement();
    // A successful answer for a slot of the old row. Neither the tool nor the selection may
    // change, although the new row also has a slot at index 0.
    requests[0].onResult(true);
    EXPECT_EQ(mode->getTool()->getElement(), before) << "the lava slot is gone";
    EXPECT_EQ(bar().getSelected(), nullptr);
    // The live slot's answer still chooses it.
    requests[1].onResult(true);
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Acid"));
    EXPECT_EQ(bar().getSelected(), bar().getSlots()[0].get());
    // The request that worked a moment ago is answered once more after the bar is hidden, and this
    // time it must select nothing.
    bar().hide(true);
    requests[1].onResult(true);
    EXPECT_EQ(bar().getSelected(), nullptr);
}

TEST_F(GameplayQuickBarTest, ChoosingASlotWithTheLineToolGivesABrushOfTheSameSize)
{
    GameMode* mode = enterEditor();
    // The starting state differs from the expected result in kind, element and erase mode, so that
    // only the size of 6 is carried over.
    mode->setTool(GameBoardTool::Line, 6);
    mode->getTool()->setEraseMode(true);
    bar().show(elements({"Sand", "Water", "Stone"}), false);
    clickSlot(1);
    // The tool is fetched after the click, so the checks hold whether the mode changes its tool in
    // place or swaps it for another.
    GameBoardTool* tool = mode->getTool();
    EXPECT_EQ(tool->getKind(), GameBoardTool::Brush);
    EXPECT_EQ(tool->getBrushSize(), 6u);
    EXPECT_EQ(tool->getElement(), StringHash("Water"));
    EXPECT_FALSE(tool->isEraseMode());
    EXPECT_EQ(bar().getSelected(), bar().getSlots()[1].get());
    EXPECT_TRUE(bar().getSlots()[1]->button->isHighlighted());
    // A second choice moves the highlight: the slot chosen before has to lose it.
    clickSlot(2);
    EXPECT_FALSE(bar().getSlots()[1]->button->isHighlighted());
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Stone"));
}

TEST_F(GameplayQuickBarTest, FoldingHidesAndUnbindsTheSlotsAndUnfoldingBringsThemBack)
{
    enterEditor();
    bar().show(elements({"Sand", "Water"}), true);
    auto* arrow = dynamic_cast<cocos2d::Sprite*>(control("top_left/QuickBar/Arrow"));
    ASSERT_NE(arrow, nullptr);
    // The arrow's direction is read from the layout and not assumed; folding must turn it and
    // unfolding must turn it back.
    const bool arrowBefore = arrow->isFlippedX();
    click("top_left/QuickBar/Toggle");
    EXPECT_TRUE(bar().isFolded());
    EXPECT_NE(arrow->isFlippedX(), arrowBefore);
    // Folded slots stay in the list, hidden and without a callback, so unfolding can restore the
    // same row without another call to show.
    for (const auto& slot : bar().getSlots()) {
        EXPECT_FALSE(slot->node->isVisible());
        EXPECT_EQ(scene->getWidgetCallbacks().count(slot->button), 0u);
    }
    click("top_left/QuickBar/Toggle");
    EXPECT_FALSE(bar().isFolded());
    EXPECT_EQ(arrow->isFlippedX(), arrowBefore);
    for (const auto& slot : bar().getSlots()) {
        EXPECT_TRUE(slot->node->isVisible());
        // Exactly one callback for each button: unfolding binds again what folding removed.
        EXPECT_EQ(scene->getWidgetCallbacks().count(slot->button), 1u);
    }
}

TEST_F(GameplayQuickBarTest, TheFirstNextOnlyHighlightsTheSecondChooses)
{
    GameMode* mode = enterEditor();
    bar().show(elements({"Sand", "Water", "Stone"}), false);
    const StringHash before = mode->getTool()->getElement();
    // With nothing selected yet, the first step lands on slot 0 and leaves the tool alone. The
    // next step moves to slot 1 and also hands Water to the tool.
    getNavigationHost()->runGameplayAction(NavigationHost::GameplayAction::QuickBarNext);
    EXPECT_EQ(bar().getSelected(), bar().getSlots()[0].get());
    EXPECT_EQ(mode->getTool()->getElement(), before) << "only highlighted";
    getNavigationHost()->runGameplayAction(NavigationHost::GameplayAction::QuickBarNext);
    EXPECT_EQ(bar().getSelected(), bar().getSlots()[1].get());
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Water"));
    // Two steps back from slot 1 go to slot 0 and then wrap round to slot 2, the last of three.
    bar().selectPrevious();
    bar().selectPrevious();
    EXPECT_EQ(bar().getSelected(), bar().getSlots()[2].get()) << "round from the first to the last";
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Stone"));
}

TEST_F(GameplayQuickBarTest, AWorldReloadAndAPlayTestsEndHideTheBar)
{
    enterEditor();
    bar().show(elements({"Sand"}), true);
    // A loaded world must drop the slots as well as hide the bar, so no slot of the former world
    // is left to be chosen.
    qz::tools::GlobalNotifier::getInstance().sendEvent("world_loaded");
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(bar().getSlots().empty());
    // The bar is shown again so that the end of a play test has something to hide; otherwise the
    // second half would pass on the state the event left behind.
    bar().show(elements({"Sand"}), true);
    Gameplay::endPlaytestHud();
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(bar().getSlots().empty());
}

} // namespace
