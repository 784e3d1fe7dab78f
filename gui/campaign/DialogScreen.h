#pragma once
// The popup in which story characters speak: a portrait slides in at the bottom left or right,
// a speech box grows beside it, a voice plays as the speaker comes in and the line appears letter
// by letter. A tap (or any key event) completes the line; the next one goes on. Another speaker
// makes the current one leave first. end() plays the leave animations and closes the dialogue.
//
// Scripts drive it through their dialogue commands (start, say, the gifts, end): the script's
// block waits while a line is on screen and goes on when the player has read it, when a gift's
// coins have reached the counters, and when the dialogue has closed. The block is held through a
// handle that dies with its level, so a dialogue that outlives its level advances nothing. The
// menus use it with no script behind it (a continue and a closed callback).

#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "story/StoryBlock.h"
#include "story/StoryInterface.h"

namespace cocos2d {
class Touch;
}
namespace qz::tools {
class Sound;
}

class DialogScreen : public BasePopup, public StoryDialogue, public qz::tools::GlobalListener {
public:
    static DialogScreen* create();
    ~DialogScreen() override;

    const std::string& layoutName() override;
    void setup() override;
    void onClosed() override;
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    bool onKeyEvent(KeyEvent event) override;
    void update(float dt) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // Keeps the script's block and lets it go on at once.
    void start(StoryBlock* block) override;
    // Shows `character` saying `text` (already localised) on the right or the left.
    void say(bool right, const std::string& character, const std::string& text) override;
    // Adds mana ("soft") or karma (any other word) to the profile; the coins fly from the
    // speaker to the counters and the script goes on when they arrive.
    void giveCurrency(bool right, const std::string& currency, int32_t amount) override;
    // The store's starting mana ("soft"), karma ("hard") or both ("both"); another word gives
    // nothing and the script goes on at once.
    void giveInitialCurrency(bool right, const std::string& currency) override;
    // The speaker leaves and the dialogue closes; the script goes on once it has closed.
    void end() override;
    // A tap: completes a line still appearing, else goes on after a complete line.
    void onTap();

    // A control of the screen below that stays within reach while the dialogue speaks (the
    // menu's Skip tutorial): a touch that begins on it, while it shows, goes to it and is no tap
    // of the dialogue.
    void letTouchesThrough(cocos2d::Node* control);

    void setOnContinue(std::function<void()> callback) { onContinue = std::move(callback); }
    void setOnClosed(std::function<void()> callback) { onClosedCallback = std::move(callback); }

    const std::string& getText() const { return text; }
    const std::string& getCharacterName() const { return characterName; }
    bool isRightSide() const { return rightSide; }
    bool isWaitingForTap() const { return waitingForTap; }
    bool isTextComplete() const { return textComplete; }
    // A character or speech box is moving: taps do not go on.
    bool isBusy() const { return busy; }
    bool isGiving() const { return giftsInAir > 0; }
    // The file of the voice last played (empty before any).
    const std::string& getVoiceFile() const { return voiceFile; }

    // The voice of a speaker: the first voice set whose name the character's name holds
    // ("God" before "Gaia") gives its next voice in a shuffled order, reshuffled after the last;
    // any other speaker has the first Gaia voice.
    static std::string nextVoiceFile(const std::string& character);

    static constexpr int kTouchPriority = -2;
    // How long the coins of a gift fly to the counters (seconds).
    static constexpr float kGiftFlight = 0.75f;
    // Letters a line shows per second while it appears.
    static constexpr float kRevealSpeed = 45.0f;

private:
    bool onPassage(const cocos2d::Touch* touch) const;
    void showSpeaker(bool right, const std::string& character, const std::string& line);
    void startLine(const std::string& line);
    void playVoice();
    // Plays one named animation of a side's timeline on its node; then runs `done` when the
    // animation reaches its last frame (at once when the animation cannot play).
    void playSide(const std::string& node, bool right, const std::string& animation, std::function<void()> done);
    // Runs the gift: the profile's counters grow and the script goes on when the mana (or the
    // only) flight arrives.
    void give(bool right, int32_t mana, int32_t karma);
    void startFlight(bool right, bool karma, bool advances);
    void onGiftArrived(bool advances);
    cocos2d::Node* lineLabel(bool right);

    StoryBlockHandle block;
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    // The control below that touches reach through the dialogue (retained), or null.
    cocos2d::Node* passage = nullptr;
    std::string text;
    size_t revealedCount = 0;
    float revealTime = 0.0f;
    bool textComplete = true;
    std::string characterName;
    bool rightSide = false;
    bool noSpeaker = true;
    bool busy = false;
    bool waitingForTap = false;
    bool ended = false;
    int giftsInAir = 0;
    std::function<void()> onContinue;
    std::function<void()> onClosedCallback;
    qz::tools::Sound* voice = nullptr;
    std::string voiceFile;
    bool holdsCharacters = false;
};
