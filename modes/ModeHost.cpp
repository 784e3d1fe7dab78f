/*
 * Holds the installed host, not owned, and falls back to a default one.
 */
#include "modes/ModeHost.h"

namespace {

ModeHost* installedHost = nullptr;

} // namespace

ModeHost& getModeHost()
{
    static ModeHost defaultHost;
    return installedHost != nullptr ? *installedHost : defaultHost;
}

void setModeHost(ModeHost* host)
{
    installedHost = host;
}
