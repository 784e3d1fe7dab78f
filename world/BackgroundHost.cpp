/*
 * Holds a non-owning pointer to the installed host, which must outlive its installation, with a
 * silent fallback.
 */
#include "world/BackgroundHost.h"

namespace {

BackgroundHost* installed = nullptr;

} // namespace

BackgroundHost& BackgroundHost::current()
{
    static BackgroundHost silent;
    return installed != nullptr ? *installed : silent;
}

void BackgroundHost::install(BackgroundHost* host)
{
    installed = host;
}
