/*
 * Keeps the shared list of open dialogues and gives the answers of an interface with no screen
 * behind it. Speech commands reach the newest dialogue through top(), and a dialogue is taken off
 * the list at the latest by its destructor, so the raw pointers do not outlive their objects. The
 * base interface finds no control and refuses popups with null or false, leaving the block it was
 * given untouched.
 */
#include "story/StoryInterface.h"

#include <algorithm>

// ---------------------------------------------------------------- dialogues

std::vector<StoryDialogue*>& StoryDialogue::openDialogues()
{
    // Created at the first call, so it does not depend on the order in which static objects are
    // built.
    static std::vector<StoryDialogue*> dialogues;
    return dialogues;
}

StoryDialogue* StoryDialogue::top()
{
    const std::vector<StoryDialogue*>& dialogues = openDialogues();
    return dialogues.empty() ? nullptr : dialogues.back();
}

StoryDialogue::~StoryDialogue()
{
    leaveOpenDialogues();
}

void StoryDialogue::leaveOpenDialogues()
{
    std::vector<StoryDialogue*>& dialogues = openDialogues();
    // Finding nothing to erase is fine: a dialogue that left when it closed comes through here
    // again from the destructor.
    dialogues.erase(std::remove(dialogues.begin(), dialogues.end(), this), dialogues.end());
}

// ---------------------------------------------------------------- interface

StoryInterface::~StoryInterface() = default;

cocos2d::Node* StoryInterface::findControl(Root /*root*/, const std::string& /*path*/)
{
    return nullptr;
}

std::string StoryInterface::getTopPopupLayout()
{
    return std::string();
}

cocos2d::Node* StoryInterface::getWorldLayer()
{
    return nullptr;
}

cocos2d::Node* StoryInterface::createWorldTip(const std::string& /*image*/, const std::string& /*arrow*/,
                                              float /*boardX*/, float /*boardY*/, cocos2d::Sprite** tipPicture)
{
    // The out pointer is cleared too, so a caller that passed an uninitialised one does not read
    // garbage.
    if (tipPicture != nullptr) *tipPicture = nullptr;
    return nullptr;
}

void StoryInterface::closePopups() {}

bool StoryInterface::setTopPopupDimOpacity(float /*opacity*/)
{
    return false;
}

void StoryInterface::addToStencil(cocos2d::Node* /*shape*/) {}

void StoryInterface::clearStencil() {}

void StoryInterface::enableStencils() {}

void StoryInterface::disableStencils() {}

bool StoryInterface::openGameplayMenu(const std::string& /*menu*/)
{
    return false;
}

bool StoryInterface::showQuickBar(const std::vector<std::string>& /*elements*/)
{
    return false;
}

StoryDialogue* StoryInterface::openDialogue()
{
    return nullptr;
}

bool StoryInterface::openNotification(const std::string& /*text*/, StoryBlock* /*block*/)
{
    return false;
}

bool StoryInterface::openSplash(const std::string& /*picture*/, const uint8_t /*colour*/[4], StoryBlock* /*block*/)
{
    return false;
}
