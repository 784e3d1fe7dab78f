/*
 * Hands out the installed render host, or one shared default host while none, or null, is
 * installed.
 */
#include "render/RenderHost.h"

namespace {

RenderHost& silentHost()
{
    static RenderHost silent;
    return silent;
}

RenderHost* installed = nullptr;

} // namespace

RenderHost& RenderHost::current()
{
    return installed != nullptr ? *installed : silentHost();
}

void RenderHost::install(RenderHost* host)
{
    installed = host;
    BackgroundHost::install(host);
}
