/*
 * Keeps one process-wide host pointer; while it is null, get() answers with a shared do-nothing
 * host.
 */
#include "components/devices/DeviceHost.h"

namespace {

DeviceHost* installedDeviceHost = nullptr;

} // namespace

DeviceHost& DeviceHost::get()
{
    static DeviceHost silent;
    return installedDeviceHost != nullptr ? *installedDeviceHost : silent;
}

void DeviceHost::set(DeviceHost* host)
{
    installedDeviceHost = host;
}
