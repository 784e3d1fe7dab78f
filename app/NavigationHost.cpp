/*
 * Gives callers the installed host, or a plain default one while none (or null) is set.
 */
#include "app/NavigationHost.h"

namespace {

NavigationHost* installedHost = nullptr;

} // namespace

NavigationHost* getNavigationHost()
{
    static NavigationHost defaultHost;
    return installedHost != nullptr ? installedHost : &defaultHost;
}

void setNavigationHost(NavigationHost* host)
{
    installedHost = host;
}
