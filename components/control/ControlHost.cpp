/*
 * Keeps one replaceable host pointer and falls back to a static default host.
 */
#include "components/control/ControlHost.h"

namespace {
ControlHost defaultHost;
ControlHost* installed = nullptr;
} // namespace

ControlHost& ControlHost::get()
{
    return installed != nullptr ? *installed : defaultHost;
}

void ControlHost::set(ControlHost* host)
{
    installed = host;
}
