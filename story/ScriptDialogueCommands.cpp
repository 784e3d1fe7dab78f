// The "dialog" commands: a conversation on the dialogue popup. The speech and gift commands
// leave their block to the dialogue, which advances it once the player has read the line or the
// gift has arrived; "dialog/end" once the dialogue has closed.
//
// A command that finds no open dialogue (none was started, or the popups were closed meanwhile)
// logs and goes on, so a script never waits for a dialogue that is gone.

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "story/ScriptInterfaceCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"

namespace {

// The dialogue the command talks to, or null after logging that there is none.
StoryDialogue* topDialogue(const StoryStep& step)
{
    StoryDialogue* dialogue = StoryDialogue::top();
    if (dialogue == nullptr) qz::tools::log("[%s] no dialogue is open; the script goes on", step.getKey().c_str());
    return dialogue;
}

} // namespace

bool isRightSide(const std::string& side)
{
    return side == ">";
}

void Dialog_Start::start()
{
    StoryDialogue* dialogue = StoryInterface::get().openDialogue();
    if (dialogue == nullptr) {
        qz::tools::log("[dialog/start] the dialogue could not be opened; the script goes on");
        block->advance();
        return;
    }
    StoryDialogue::openDialogues().push_back(dialogue);
    dialogue->start(block);
}

void Dialog_Say::deserialize(StoryReader& reader)
{
    right = isRightSide(reader.readStringArgument());
    character = reader.readStringArgument();
    textKey = reader.readStringArgument();
}

void Dialog_Say::start()
{
    if (StoryDialogue* dialogue = topDialogue(*this))
        dialogue->say(right, character, Localization::getInstance().get(textKey));
    else
        block->advance();
}

void Dialog_GiveCurrency::deserialize(StoryReader& reader)
{
    right = isRightSide(reader.readStringArgument());
    currency = reader.readStringArgument();
    amount = reader.readIntArgument();
}

void Dialog_GiveCurrency::start()
{
    if (StoryDialogue* dialogue = topDialogue(*this))
        dialogue->giveCurrency(right, currency, amount);
    else
        block->advance();
}

void Dialog_GiveInitialCurrency::deserialize(StoryReader& reader)
{
    right = isRightSide(reader.readStringArgument());
    currency = reader.readStringArgument();
}

void Dialog_GiveInitialCurrency::start()
{
    if (StoryDialogue* dialogue = topDialogue(*this))
        dialogue->giveInitialCurrency(right, currency);
    else
        block->advance();
}

void Dialog_End::start()
{
    StoryDialogue* dialogue = topDialogue(*this);
    if (dialogue == nullptr) {
        block->advance();
        return;
    }
    StoryDialogue::openDialogues().pop_back();
    dialogue->end();
}

void registerDialogCommands()
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Dialog_Start>();
    registry.registerStep<Dialog_Say>();
    registry.registerStep<Dialog_GiveCurrency>();
    registry.registerStep<Dialog_GiveInitialCurrency>();
    registry.registerStep<Dialog_End>();
}
