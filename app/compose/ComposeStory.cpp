/*
 * Installs two function-local statics as story hosts, so the registered pointers outlive the call.
 */
#include "app/GameStoryHost.h"
#include "app/compose/Compose.h"
#include "gui/campaign/GameStoryInterface.h"

void compose::story()
{
    static GameStoryHost storyHost;
    StoryHost::set(&storyHost);
    static GameStoryInterface storyInterface;
    StoryInterface::set(&storyInterface);
}
