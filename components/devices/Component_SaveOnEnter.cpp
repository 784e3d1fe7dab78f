/*
 * Runs a checkpoint through closed, opening and open, and ties that to a restore point requested
 * from the device host. Sensor or collision events lead to activate(), which asks for the backup
 * and sets both flags. The confirmation comes back through onEvent() to all listening checkpoints,
 * where the uID in it tells the new checkpoint from the one to close. The animations follow the
 * flags but do not control them, so a checkpoint without the frames works all the same.
 */
#include "components/devices/Component_SaveOnEnter.h"

#include <map>
#include <string>

#include "components/devices/DeviceHost.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {

const StringHash kCheckpointAnimation("Animation");
const StringHash kCheckpointRender("Render");
const StringHash kCheckpointOpen("Open");
// The editor's mode kind: checkpoints rest there, play tests included.
constexpr int32_t kCheckpointEditorMode = 2;
using CheckpointPayload = std::map<std::string, uint32_t>;

// Returns the animation component only when the picture set has the named first frame, so callers
// can simply skip an animation that the entity's pictures lack.
Component_Animation* checkpointAnimationWith(Entity& checkpoint, const char* firstFrame)
{
    auto* animation = dynamic_cast<Component_Animation*>(checkpoint.getComponent(kCheckpointAnimation));
    auto* render = dynamic_cast<Component_Render*>(checkpoint.getComponent(kCheckpointRender));
    if (animation == nullptr || render == nullptr || !render->hasFrame(firstFrame)) return nullptr;
    return animation;
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// EntityPredicate, and destroying the unique_ptr member needs the complete type.
Component_SaveOnEnter::Component_SaveOnEnter() = default;

Component_SaveOnEnter::~Component_SaveOnEnter() = default;

const FieldTable* Component_SaveOnEnter::fieldTable() const
{
    using C = Component_SaveOnEnter;
    // The predicate is owned through a unique_ptr and cannot be copied like the plain fields, so a
    // copied checkpoint gets its own clone, or none when the source has none.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("active", &C::active, false), field::saved("saving", &C::saving, false),
        field::saved("sensorID", &C::sensorID, StringHash("")),
        field::saved("useCollision", &C::useCollision, false).notCopied(), field::copiedBy<C>([](const C& from, C& to) {
            to.activator.reset(from.activator != nullptr ? from.activator->clone() : nullptr);
        }));
    return &table;
}

void Component_SaveOnEnter::onAttach()
{
    Component::onAttach();
    // Attaching puts every setting back to its default and drops the predicate, so deserialize()
    // has to come after it for loaded values to last.
    active = false;
    saving = false;
    useCollision = false;
    sensorID = StringHash("");
    activator.reset();
    qz::tools::GlobalNotifier::getInstance().addListener(this, RESTORE_POINT_SAVED);
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::BoardReady);
    // A sound file that is already set is kept; the entity's own sound is only the default.
    if (!activateSound.hasFile()) activateSound.setFile(owner->getSfx("on_activate"));
}

void Component_SaveOnEnter::onDetach()
{
    Component::onDetach();
    activator.reset();
}

bool Component_SaveOnEnter::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    activator.reset();
    // The predicate is not part of the field table, so it is read by hand, with the template node
    // passed along as a second source.
    const PropertySource source = findProperty("activatorPredicate", json, templateNode, false);
    if (source.node != nullptr) {
        activator.reset(EntityPredicate::create(source.node));
        // An unknown predicate type is only logged: loading still succeeds, and the checkpoint
        // stays in place but inert.
        if (activator == nullptr)
            qz::tools::log("[SaveOnEnter] \"activatorPredicate\" of %s names no entity predicate; it never activates",
                           owner != nullptr ? owner->getType().c_str() : "a checkpoint");
    }
    return true;
}

void Component_SaveOnEnter::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        if (Component_Animation* animation = checkpointAnimationWith(*owner, "ClosedIdle0"))
            animation->play("ClosedIdle", animation->frameRate, false, false);
        // Clears flags that may have been loaded as true, since a restored world can come from a
        // backup in which this checkpoint was active.
        active = false;
        saving = false;
        return;
    }
    if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        // Only the end of "Open" matters; it leads into the looping "OpenedIdle", so the open
        // checkpoint keeps moving.
        if (StringHash(ended->animID) != kCheckpointOpen) return;
        if (Component_Animation* animation = checkpointAnimationWith(*owner, "OpenedIdle0"))
            animation->play("OpenedIdle", animation->frameRate, true, false);
        return;
    }
    // The two ways of reaching a checkpoint exclude each other: with useCollision set, sensor
    // reports are ignored.
    if (useCollision) {
        const auto* hit = dynamic_cast<const EventCollision*>(&event);
        if (hit != nullptr && hit->other != nullptr && !active && !saving) activate(hit->other);
        return;
    }
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    if (sensed == nullptr || sensed->id != sensorID || sensed->entity == nullptr) return;
    // Entities of the checkpoint's own type are ignored, so neighbouring checkpoints do not set
    // each other off.
    if (sensed->entity->getType() == owner->getType()) return;
    if (!active && !saving) activate(sensed->entity);
}

void Component_SaveOnEnter::activate(Entity* entity)
{
    if (owner == nullptr || entity == nullptr) return;
    // A missing predicate accepts nobody.
    if (activator == nullptr || !activator->test(entity)) return;
    const GameBoard* board = getBoard();
    // Tested again here because activate() is public and can be called without the checks in
    // onEntityEvent().
    if (active || (board != nullptr && board->getHost().getModeKind() == kCheckpointEditorMode)) return;
    DeviceHost& host = DeviceHost::get();
    // The uID travels with the request so that onEvent() can tell whose restore point was saved.
    host.makeBackup(RESTORE_POINT_SAVED, qz::tools::Any(CheckpointPayload{{"uID", owner->getUID()}}));
    host.storeCameraView();
    if (Component_Animation* animation = checkpointAnimationWith(*owner, "Open0"))
        animation->play("Open", animation->frameRate, false, false);
    active = true;
    // Stays set until the confirmation with this entity's uID arrives.
    saving = true;
    if (GameBoard* playing = getBoard()) activateSound.play(playing->getHost());
}

void Component_SaveOnEnter::onEvent(const std::string& name, const qz::tools::Any& data)
{
    // Inactive checkpoints have nothing to close or confirm. If 7 is active and 12 is then
    // entered, the confirmation carries 12: checkpoint 12 clears its saving flag, and 7 plays
    // "ClosedIdle" and becomes inactive.
    if (name != RESTORE_POINT_SAVED || !active || owner == nullptr) return;
    // Stays 0 when the payload has another type or lacks "uID"; an active checkpoint with a
    // different uID then closes.
    uint32_t uid = 0;
    if (const auto* payload = data.getIf<CheckpointPayload>()) {
        const auto found = payload->find("uID");
        if (found != payload->end()) uid = found->second;
    }
    if (uid == owner->getUID()) {
        saving = false;
        return;
    }
    if (Component_Animation* animation = checkpointAnimationWith(*owner, "ClosedIdle0"))
        animation->play("ClosedIdle", animation->frameRate, false, false);
    active = false;
}
