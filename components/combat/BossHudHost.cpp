/*
 * Hands out the installed host, or a shared do-nothing default while none is set.
 */
#include "components/combat/BossHudHost.h"

namespace {
BossHudHost bossHudDefault;
BossHudHost* bossHudInstalled = nullptr;
} // namespace

BossHudHost& BossHudHost::get()
{
    return bossHudInstalled != nullptr ? *bossHudInstalled : bossHudDefault;
}

void BossHudHost::set(BossHudHost* host)
{
    bossHudInstalled = host;
}
