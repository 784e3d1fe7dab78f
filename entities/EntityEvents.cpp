/*
 * Builds the name constants that entity events carry, plus the values that go with some of them:
 * removal causes, board-ready reasons and press phases. The record constructors in the header copy
 * the matching name into the event, and a listener compares it through EntityEvent::is. The one
 * function here mirrors a collision side, so that a contact can be described from the other
 * party's point of view.
 */
#include "entities/EntityEvents.h"

namespace entity_events {
const StringHash Activated("Activated");
const StringHash AnimationEnded("AnimationEnded");
const StringHash BeginDie("BeginDie");
const StringHash BigPelletGrabbed("BigPelletGrabbed");
const StringHash PacStealthGrabbed("PacStealthGrabbed");
const StringHash TimeFreezeGrabbed("TimeFreezeGrabbed");
const StringHash BoardReady("BoardReady");
const StringHash Burning("Burning");
const StringHash ChangeGhostState("ChangeGhostState");
const StringHash Collision("Collision");
const StringHash ContolledByOtherEntity("ContolledByOtherEntity");
const StringHash ControlUpdate("ControlUpdate");
const StringHash ControlWithNoSave("ControlWithNoSave");
const StringHash CoveredChange("CoveredChange");
const StringHash FlippedX("FlippedX");
const StringHash Global("Global");
const StringHash GrabbedBy("GrabbedBy");
const StringHash Hurt("Hurt");
const StringHash LasersCleared("LasersCleared");
const StringHash LongTouch("LongTouch");
const StringHash MovedExt("MovedExt");
const StringHash OutOfAmmo("OutOfAmmo");
const StringHash PixelRemoved("PixelRemoved");
const StringHash PostMove("PostMove");
const StringHash PreMove("PreMove");
const StringHash PostStep("PostStep");
const StringHash Press("Press");
const StringHash ReleaseResources("ReleaseResources");
const StringHash RemoveRequest("RemoveRequest");
const StringHash Removed("Removed");
const StringHash EventRestoreState("EventRestoreState");
const StringHash Sensed("Sensed");
const StringHash SensedParticles("SensedParticles");
const StringHash StopControl("StopControl");
const StringHash Stun("Stun");
const StringHash SwapedOut("SwapedOut");
const StringHash Swipe("Swipe");
const StringHash Tap("Tap");
const StringHash exitVehicle("exitVehicle");
} // namespace entity_events

namespace removal_causes {
const StringHash arbitrary("arbitrary");
const StringHash covered("covered");
const StringHash died("died");
const StringHash erased("erased");
const StringHash finished("finished");
const StringHash gotInside("gotInside");
const StringHash grabbed("grabbed");
const StringHash notPlaced("notPlaced");
const StringHash rescued("rescued");
const StringHash sensedParticle("sensedParticle");
} // namespace removal_causes

namespace board_ready_reasons {
// EventBoardReady keeps a pointer to its reason instead of a copy. These constants last for the
// whole run, so their addresses can be handed out freely.
const StringHash Created("Created");
const StringHash Copied("Copied");
} // namespace board_ready_reasons

namespace press_phases {
// EventPress also points at its phase, and the pointer is null until the sender sets it.
const StringHash Start("Start");
const StringHash Pressing("Pressing");
const StringHash End("End");
} // namespace press_phases

// Swaps single sides only: Left (1) gives Right (2), and Top (4) gives Bottom (8). None and
// combined values take the default branch and come back unchanged, so Left|Top (5) stays 5.
int32_t EventCollision::oppositeSide(int32_t s)
{
    switch (s) {
    case Left:
        return Right;
    case Right:
        return Left;
    case Top:
        return Bottom;
    case Bottom:
        return Top;
    default:
        return s;
    }
}
