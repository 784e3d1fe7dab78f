/*
 * Keeps the installed host's pointer and falls back to a static host that shows nothing.
 */
#include "components/items/ItemHost.h"

namespace {

ItemHost* installedItemHost = nullptr;

} // namespace

ItemHost& ItemHost::get()
{
    static ItemHost silent;
    return installedItemHost != nullptr ? *installedItemHost : silent;
}

void ItemHost::set(ItemHost* host)
{
    installedItemHost = host;
}
