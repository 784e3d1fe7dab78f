#include "gui/gameplay/popups/PianoNoteScreen.h"

#include <cctype>

#include "elements/NoteBehaviours.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/ScreenEvents.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/MessageWidget.h"
#include "modes/GameMode.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "base/EventListener.h"
#include "ui/UICheckBox.h"

namespace {

const std::string kLayout = "NotePianoScreen";
const std::string kKeys = "center/MainPanel/ContainerNote/";
const char* const kNotesLimitKey = "NotePianoScreen/NotesLimit";

// A note played on its own sounds as a chord of that one note does.
constexpr float kPreviewGain = 0.5f;

const uint32_t kNaturals[] = {0, 1, 2, 3, 4, 5, 6};
const uint32_t kSharps[] = {0, 1, 3, 4, 5};

std::vector<PianoNoteScreen::NoteKeyEntry>& table()
{
    static std::vector<PianoNoteScreen::NoteKeyEntry> keys;
    return keys;
}

GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

std::string scalePath(uint32_t octave)
{
    return qz::tools::strings::Formatter("center/MainPanel/ButtonScale#1").format(octave);
}

} // namespace

const char* const PianoNoteScreen::NOTES_LIMIT_TEXT = "You can only select 6 notes!";
const char* const PianoNoteScreen::NOTES_LIMIT_ID = "NotesLimit";

PianoNoteScreen* PianoNoteScreen::create()
{
    return BasePopup::createPopup<PianoNoteScreen>();
}

const std::string& PianoNoteScreen::layoutName()
{
    return kLayout;
}

const std::vector<PianoNoteScreen::NoteKeyEntry>& PianoNoteScreen::keyTable()
{
    return table();
}

std::string PianoNoteScreen::keyName(uint32_t note, uint32_t type)
{
    std::string name = PianoNoteBehaviour::getNoteName(note, type);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "ButtonNote" + name;
}

cocos2d::ui::CheckBox* PianoNoteScreen::getKey(uint32_t note, uint32_t type)
{
    return dynamic_cast<cocos2d::ui::CheckBox*>(getControl(kKeys + keyName(note, type)));
}

cocos2d::ui::CheckBox* PianoNoteScreen::getScaleButton(uint32_t octave)
{
    return dynamic_cast<cocos2d::ui::CheckBox*>(getControl(scalePath(octave)));
}

void PianoNoteScreen::setup()
{
    // The keys are played with quick taps: the popup lets touches through to its widgets.
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    for (const uint32_t type : {0u, 1u}) {
        for (const uint32_t note : type == 0 ? std::vector<uint32_t>(std::begin(kNaturals), std::end(kNaturals))
                                             : std::vector<uint32_t>(std::begin(kSharps), std::end(kSharps))) {
            cocos2d::ui::CheckBox* key = getKey(note, type);
            if (key == nullptr) continue;
            key->setTouchEnabled(true);
            key->addEventListener([this](cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType event) {
                onKeyEvent(dynamic_cast<cocos2d::ui::CheckBox*>(sender), event);
            });
        }
    }
    for (uint32_t octave = 0; octave < kScaleButtons; ++octave) {
        cocos2d::ui::CheckBox* scale = getScaleButton(octave);
        if (scale == nullptr) continue;
        scale->setTouchEnabled(true);
        scale->addEventListener([this](cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType) {
            onScaleEvent(dynamic_cast<cocos2d::ui::CheckBox*>(sender));
        });
        scale->setSelected(false);
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { close(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonPlay", [this] { play(); }, nullptr);
}

PianoNoteBehaviour* PianoNoteScreen::getNoteBehaviour() const
{
    const GameBoard* board = currentBoard();
    if (!targetSet || board == nullptr || board->getGrid() == nullptr) return nullptr;
    return target.resolve(*board->getGrid());
}

void PianoNoteScreen::setNoteBehaviour(const PianoTarget& piano)
{
    target = piano;
    targetSet = true;
    const PianoNoteBehaviour* behaviour = getNoteBehaviour();
    std::vector<NoteKeyEntry>& keys = table();
    keys.clear();
    for (uint32_t octave = 0; octave < kOctaves; ++octave) {
        auto add = [&](uint32_t type, uint32_t note) {
            const bool held = behaviour != nullptr && behaviour->hasNote(octave, type, note);
            keys.push_back({static_cast<uint8_t>(octave), static_cast<uint8_t>(type), static_cast<uint8_t>(note),
                            static_cast<uint8_t>(held ? 1 : 0)});
        };
        for (const uint32_t note : kNaturals) add(PianoNoteBehaviour::Natural, note);
        for (const uint32_t note : kSharps) add(PianoNoteBehaviour::Sharp, note);
    }
    uint32_t shown = kDefaultOctave;
    for (const NoteKeyEntry& entry : keys) {
        if (entry.selected != 0) {
            shown = entry.octave;
            break;
        }
    }
    selectScale(shown);
}

void PianoNoteScreen::selectScale(uint32_t octave)
{
    shownOctave = static_cast<uint8_t>(octave);
    for (uint32_t number = 0; number < kScaleButtons; ++number) {
        if (cocos2d::ui::CheckBox* scale = getScaleButton(number)) scale->setSelected(number == octave);
    }
    refreshKeys();
}

void PianoNoteScreen::refreshKeys()
{
    for (const uint32_t note : kNaturals) bindKey(shownOctave, note, PianoNoteBehaviour::Natural);
    for (const uint32_t note : kSharps) bindKey(shownOctave, note, PianoNoteBehaviour::Sharp);
}

void PianoNoteScreen::bindKey(uint32_t octave, uint32_t note, uint32_t type)
{
    cocos2d::ui::CheckBox* key = getKey(note, type);
    if (key == nullptr) return;
    for (NoteKeyEntry& entry : table()) {
        if (entry.octave == octave && entry.type == type && entry.note == note) {
            key->setUserData(&entry);
            key->setSelected(entry.selected != 0);
            return;
        }
    }
    key->setUserData(nullptr);
    key->setSelected(false);
}

void PianoNoteScreen::onScaleEvent(cocos2d::ui::CheckBox* scale)
{
    if (scale == nullptr || scale->getName().empty()) return;
    const char digit = scale->getName().back();
    if (digit < '0' || digit > '9') return;
    selectScale(static_cast<uint32_t>(digit - '0'));
}

void PianoNoteScreen::onKeyEvent(cocos2d::ui::CheckBox* key, cocos2d::ui::CheckBox::EventType event)
{
    auto* entry = key != nullptr ? static_cast<NoteKeyEntry*>(key->getUserData()) : nullptr;
    if (entry == nullptr) return;
    PianoNoteBehaviour* behaviour = getNoteBehaviour();
    if (behaviour == nullptr) {
        // The cell was cleared or replaced while the editor was open: nothing to write to.
        qz::tools::log("[PianoNoteScreen] the piano cell at (%d, %d) is gone", static_cast<int>(target.cell.x),
                       static_cast<int>(target.cell.y));
        key->setSelected(entry->selected != 0);
        return;
    }

    if (event == cocos2d::ui::CheckBox::EventType::SELECTED) {
        if (behaviour->getNotes().size() >= PianoNoteBehaviour::kMaxNotes) {
            key->setSelected(false);
            if (Gameplay* scene = Gameplay::getCurrent(); scene != nullptr && scene->getMessageWidget() != nullptr) {
                const Localization& texts = Localization::getInstance();
                const std::string words = texts.hasKey(kNotesLimitKey) ? texts.get(kNotesLimitKey) : NOTES_LIMIT_TEXT;
                scene->getMessageWidget()->pushMessage(MessageWidget::Message(words, 2.0f, NOTES_LIMIT_ID));
            }
            return;
        }
        entry->selected = 1;
    } else {
        entry->selected = 0;
    }

    StoryManager::getInstance().postGameEvent(
        StringHash(qz::tools::strings::Formatter(screen_events::game::NOTE_EDITED)
                       .format(static_cast<uint32_t>(entry->octave), static_cast<uint32_t>(entry->note),
                               static_cast<uint32_t>(entry->type), static_cast<uint32_t>(entry->selected))));
    behaviour->setNote(entry->octave, entry->type, entry->note, entry->selected != 0);

    if (entry->selected != 0) {
        // The pressed key itself is heard, whatever place it takes in the chord.
        GameBoard* board = currentBoard();
        preview.setFile(
            PianoNoteBehaviour::soundFile(PianoNoteBehaviour::code(entry->octave, entry->type, entry->note)));
        preview.setGainFactor(kPreviewGain);
        preview.play(board->getHost());
    }
}

void PianoNoteScreen::play()
{
    if (PianoNoteBehaviour* behaviour = getNoteBehaviour()) behaviour->playNotes();
}
