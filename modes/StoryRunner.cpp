/*
 * Keeps one program-wide runner pointer and answers with a do-nothing runner while it is null.
 */
#include "modes/StoryRunner.h"

namespace {

StoryRunner* installed = nullptr;

} // namespace

StoryRunner& StoryRunner::current()
{
    static StoryRunner silent;
    return installed != nullptr ? *installed : silent;
}

void StoryRunner::install(StoryRunner* runner)
{
    installed = runner;
}
