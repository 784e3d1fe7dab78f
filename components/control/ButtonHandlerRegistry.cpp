/*
 * Holds the one shared table from kind name to handler factory and fills it with the control and
 * mover kinds.
 */
#include "components/control/ButtonHandlerRegistry.h"

#include "components/control/ControllableButtonHandler.h"
#include "components/movers/Component_ControlledMovementSticky.h"

ButtonHandlerRegistry& ButtonHandlerRegistry::getInstance()
{
    // Built on first use, so it exists whichever register function runs first.
    static ButtonHandlerRegistry instance;
    return instance;
}

void registerButtonHandlers()
{
    ButtonHandlerRegistry& registry = ButtonHandlerRegistry::getInstance();
    // The name is the key that a saved handler's kind must match; each factory call makes a new
    // object for the caller to own.
    registry.registerFactory("Jump", [] { return new JumpButtonHandler(); });
    registry.registerFactory("Emote", [] { return new EmoteButtonHandler(); });
    registry.registerFactory("Fart", [] { return new FartButtonHandler(); });
    registry.registerFactory("ZombiePestilence", [] { return new ZombiePestilenceButtonHandler(); });
    registry.registerFactory("EnableMusicOverride", [] { return new EnableMusicOverrideButtonHandler(); });
    registry.registerFactory("ToggleComponent", [] { return new ToggleComponentButtonHandler(); });
    registry.registerFactory("StickyJump", [] { return new StickyJumpButtonHandler(); });
}
