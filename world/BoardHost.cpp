/*
 * Every call shares one default host, built on the first call.
 */
#include "world/BoardHost.h"

BoardHost& BoardHost::silent()
{
    static BoardHost host;
    return host;
}
