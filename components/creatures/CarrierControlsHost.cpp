/*
 * Keeps the installed host as a plain pointer and falls back to a static default, so get can
 * return a reference.
 */
#include "components/creatures/CarrierControlsHost.h"

namespace {
CarrierControlsHost carrierControlsDefault;
CarrierControlsHost* carrierControlsInstalled = nullptr;
} // namespace

CarrierControlsHost& CarrierControlsHost::get()
{
    return carrierControlsInstalled != nullptr ? *carrierControlsInstalled : carrierControlsDefault;
}

void CarrierControlsHost::set(CarrierControlsHost* host)
{
    carrierControlsInstalled = host;
}
