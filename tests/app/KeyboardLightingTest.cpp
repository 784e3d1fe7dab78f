// Keyboard lighting over a fake lighting library: the key sets drawn into the keyboard grid,
// highlights, the devices in orange, suspend and resume around the window and the
// application, and a machine without the library.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FakeChroma.h"
#include "app/App.h"
#include "app/KeyboardLighting.h"
#include "cocos2d.h"

namespace {

using fakechroma::library;
using Journal = std::vector<std::string>;
using L = KeyboardLighting;

constexpr uint32_t kMark = chroma::KEY_MARK;

// Key layer entries expected, by key id.
using KeyColours = std::map<uint16_t, uint32_t>;

const KeyColours kGameplayKeys = {{0x0410, L::GREEN},  {0x0510, L::GREEN},  {0x050F, L::GREEN},  {0x0511, L::GREEN},
                                  {0x0215, L::BLUE},   {0x0115, L::BLUE},   {0x0203, L::CYAN},   {0x0302, L::CYAN},
                                  {0x0303, L::CYAN},   {0x0304, L::CYAN},   {0x0409, L::PURPLE}, {0x0305, L::PURPLE},
                                  {0x0204, L::PURPLE}, {0x0202, L::PURPLE}, {0x0206, L::PURPLE}, {0x0404, L::PURPLE},
                                  {0x0001, L::RED}};

const KeyColours kMovementKeys = {{0x0410, L::GREEN}, {0x0510, L::GREEN}, {0x050F, L::GREEN}, {0x0511, L::GREEN},
                                  {0x0203, L::CYAN},  {0x0302, L::CYAN},  {0x0303, L::CYAN},  {0x0304, L::CYAN}};

KeyColours with(KeyColours keys, const KeyColours& more)
{
    for (const auto& [key, colour] : more) keys[key] = colour;
    return keys;
}

class KeyboardLightingTest : public ::testing::Test {
protected:
    // The keyboard as the library last saw it: every colour-layer cell orange, the key layer
    // exactly the given keys with their colour and the mark.
    static void expectKeyboard(const KeyColours& keys)
    {
        const chroma::KeyboardEffectData& shown = library().keyboard;
        int wrong = 0;
        for (int row = 0; row < chroma::KEYBOARD_ROWS; ++row) {
            for (int column = 0; column < chroma::KEYBOARD_COLUMNS; ++column) {
                const uint16_t key = static_cast<uint16_t>(row << 8 | column);
                auto found = keys.find(key);
                const uint32_t expected = found != keys.end() ? (found->second | kMark) : 0;
                if (shown.colour[row][column] != L::ORANGE || shown.key[row][column] != expected) {
                    ADD_FAILURE() << std::hex << "key 0x" << key << ": colour 0x" << shown.colour[row][column]
                                  << ", key layer 0x" << shown.key[row][column] << " (0x" << expected << " expected)";
                    if (++wrong > 5) return;
                }
            }
        }
    }

    static void expectOtherDevicesIn(uint32_t colour)
    {
        for (const auto& row : library().mouse) {
            for (uint32_t cell : row) EXPECT_EQ(cell, colour);
        }
        for (uint32_t led : library().mousepad) EXPECT_EQ(led, colour);
        EXPECT_EQ(library().headset, colour);
    }

    int count(const std::string& call) const
    {
        return static_cast<int>(std::count(library().journal.begin(), library().journal.end(), call));
    }

    fakechroma::Installed fake;
    KeyboardLighting lighting;
};

TEST_F(KeyboardLightingTest, StartThenDefaultLightsTheKeyboardAndDevicesOrangeWithoutKeys)
{
    lighting.start();
    lighting.showDefault();
    EXPECT_EQ(library().journal, (Journal{"load RzChromaSDK.dll", "Init", "keyboard", "mouse", "mousepad", "headset"}));
    EXPECT_TRUE(library().typesRight);
    EXPECT_TRUE(library().effectIdsNull);
    expectKeyboard({});
    expectOtherDevicesIn(L::ORANGE);
}

TEST_F(KeyboardLightingTest, ShowingOperationsInitialiseOnceAndDrawTheirKeySets)
{
    struct Case {
        const char* name;
        void (KeyboardLighting::*show)();
        KeyColours keys;
    };
    const Case cases[] = {
        {"gameplay", &KeyboardLighting::showGameplayKeys, kGameplayKeys},
        {"platformer", &KeyboardLighting::showPlatformerKeys,
         with(kMovementKeys, {{0x0309, L::PURPLE}, {0x030A, L::PURPLE}, {0x0001, L::RED}})},
        {"movement", &KeyboardLighting::showMovementKeys, with(kMovementKeys, {{0x0001, L::RED}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (lighting.*c.show)();
        expectKeyboard(c.keys);
        expectOtherDevicesIn(L::ORANGE);
    }
    EXPECT_EQ(count("Init"), 1) << "the first showing operation initialises, the others do not";
    EXPECT_EQ(count("keyboard"), 3);
}

TEST_F(KeyboardLightingTest, HighlightOfAGameplayKeyWinsAndTheDefaultKeepsTheKeyList)
{
    lighting.showGameplayKeys();
    lighting.highlightKey(0x0302);
    expectKeyboard(with(kGameplayKeys, {{0x0302, L::GREEN}}));

    // The default view shows no keys but keeps the list that later highlights add to.
    lighting.showDefault();
    expectKeyboard({});
    lighting.highlightKeyWithColour(0x0401, 0xAB123456);
    expectKeyboard(with(kGameplayKeys, {{0x0302, L::GREEN}, {0x0401, 0x123456}}));
}

TEST_F(KeyboardLightingTest, NoKeyAndKeysOutsideTheGridDrawNothingNew)
{
    lighting.showMovementKeys();
    const size_t keys = lighting.getCurrentKeys().size();
    const size_t calls = library().journal.size();
    lighting.highlightKey(KeyboardLighting::NO_KEY);
    lighting.highlightKeyWithColour(KeyboardLighting::NO_KEY, L::RED);
    EXPECT_EQ(library().journal.size(), calls) << "no effect for the missing key";
    EXPECT_EQ(lighting.getCurrentKeys().size(), keys);

    // Past the last row or column: kept in the list, never drawn.
    lighting.highlightKey(0x0600);
    lighting.highlightKey(0x0016);
    lighting.highlightKey(0x3F3F);
    expectKeyboard(with(kMovementKeys, {{0x0001, L::RED}}));
}

TEST_F(KeyboardLightingTest, SuspendAndResumeBringBackTheLastEffectsEvenThoseChosenWhileSuspended)
{
    lighting.start();
    lighting.showPlatformerKeys();
    library().journal.clear();

    lighting.suspend();
    EXPECT_EQ(library().journal, (Journal{"UnInit", "release"}));
    EXPECT_FALSE(chroma::isLoaded());

    // Chosen while away: remembered, not shown.
    lighting.showMovementKeys();
    chroma::setMousepadEffect(L::CYAN);
    EXPECT_EQ(library().journal, (Journal{"UnInit", "release"}));
    library().journal.clear();

    lighting.resume();
    EXPECT_EQ(library().journal, (Journal{"load RzChromaSDK.dll", "Init", "keyboard", "headset", "mouse", "mousepad"}));
    expectKeyboard(with(kMovementKeys, {{0x0001, L::RED}}));
    for (uint32_t led : library().mousepad) EXPECT_EQ(led, L::CYAN) << "all 15 mouse pad lights";
    EXPECT_EQ(library().headset, L::ORANGE);
}

TEST_F(KeyboardLightingTest, ReleaseHappensOnlyWhenTheLibraryAgreesToStop)
{
    lighting.start();
    library().uninitResult = 1;
    lighting.suspend();
    EXPECT_TRUE(chroma::isLoaded()) << "a failed UnInit keeps the library";
    EXPECT_EQ(count("release"), 0);

    library().uninitResult = 0;
    library().missingExports = {"UnInit"};
    lighting.stop();
    EXPECT_FALSE(chroma::isLoaded()) << "without UnInit the library is released";
    EXPECT_EQ(count("release"), 1);

    lighting.stop();
    lighting.suspend();
    EXPECT_EQ(count("release"), 1) << "nothing left to release";
}

TEST_F(KeyboardLightingTest, MissingLibraryOrExportsAreSilent)
{
    // A library without the keyboard export still lights the other devices.
    library().missingExports = {"Init", "CreateKeyboardEffect"};
    lighting.showGameplayKeys();
    EXPECT_EQ(library().journal, (Journal{"load RzChromaSDK.dll", "mouse", "mousepad", "headset"}));

    // Without the library nothing is called at all, whatever the game does.
    chroma::setLibraryLoader(nullptr);
    chroma::forgetEverything();
    library().journal.clear();
    KeyboardLighting plain;
    plain.start();
    plain.showDefault();
    plain.showGameplayKeys();
    plain.highlightKey(0x0302);
    plain.suspend();
    plain.showPlatformerKeys();
    plain.resume();
    plain.stop();
    EXPECT_FALSE(chroma::isLoaded());
    EXPECT_TRUE(library().journal.empty());
    EXPECT_EQ(plain.getCurrentKeys().size(), 11u) << "the key list is kept all the same";
}

// The game window under the virtual display: its focus and minimise callbacks, as the window
// system calls them, suspend and resume the lighting.
TEST_F(KeyboardLightingTest, WindowFocusAndIconifySuspendAndResume)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ::setenv("QZ_GL_BACKEND", "glfw", 1);
    cocos2d::GLViewImpl* view =
        cocos2d::GLViewImpl::createWithRect("lighting test", cocos2d::Rect(0, 0, 320, 200), 1.0f, false);
    ::unsetenv("QZ_GL_BACKEND");
    if (view == nullptr) GTEST_SKIP() << "the window could not be opened";
    view->retain();
    GLFWwindow* window = view->getWindow();
    ASSERT_NE(window, nullptr);
    installWindowHooks(view);

    // What the window system calls: the view's own GLFW callbacks.
    GLFWwindowfocusfun focus = glfwSetWindowFocusCallback(window, nullptr);
    glfwSetWindowFocusCallback(window, focus);
    GLFWwindowiconifyfun iconify = glfwSetWindowIconifyCallback(window, nullptr);
    glfwSetWindowIconifyCallback(window, iconify);
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(iconify, nullptr);

    KeyboardLighting& game = *KeyboardLighting::getInstance();
    game.start();
    game.showGameplayKeys();
    const Journal resumed{"load RzChromaSDK.dll", "Init", "keyboard", "headset", "mouse", "mousepad"};

    library().journal.clear();
    focus(window, GLFW_FALSE);
    EXPECT_EQ(library().journal, (Journal{"UnInit", "release"}));
    library().journal.clear();
    focus(window, GLFW_TRUE);
    EXPECT_EQ(library().journal, resumed);
    expectKeyboard(kGameplayKeys);

    // Minimising also sends the application to the background when there is one, which
    // suspends the lighting as well: the second suspend finds nothing to release.
    library().journal.clear();
    iconify(window, GLFW_TRUE);
    EXPECT_EQ(library().journal, (Journal{"UnInit", "release"}));
    library().journal.clear();
    iconify(window, GLFW_FALSE);
    EXPECT_EQ(library().journal, resumed);

    view->setFocusCallback(nullptr);
    view->setIconifyCallback(nullptr);
    view->end();
    view->release();
}

} // namespace
