/*
 * Fires bullets of a given entity type from the owner, at a steady rate while active. update
 * counts the recharge time, spends ammunition and calls shoot, which either plays an attack
 * animation or calls launch directly; with an animation, its AnimationEnded event leads to launch
 * instead. launch creates the bullet, aims it and counts the shot. The sibling parts used on the
 * way (defense, motion, gun) are looked up on BoardReady and are null before it, so each use
 * checks them.
 */
#include "components/combat/Component_Launcher.h"

#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/combat/CombatSeams.h"
#include "components/combat/Component_Proyectile.h"
#include "components/items/Component_Inventory.h"
#include "components/movers/Component_MovementSine.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"

namespace launcher_events {
const StringHash launchStart("launchStart");
const StringHash launchEnd("launchEnd");
} // namespace launcher_events

namespace combat_names {
const StringHash Inventory("Inventory");
} // namespace combat_names

namespace {

const StringHash LAUNCHER_NAME("Launcher");
const StringHash LAUNCHER_DEFENSE("Defense");
const StringHash LAUNCHER_RENDER("Render");
const StringHash LAUNCHER_ANIMATION("Animation");
const StringHash LAUNCHER_PHYSICS("Physics");
const StringHash LAUNCHER_SINE("MovementSine");
const StringHash LAUNCHER_FOLLOW("FollowEntity");
const StringHash LAUNCHER_GUN("Gun");
constexpr float LAUNCHER_TWO_PI = 6.2831855f;

// A direction turned so that it points `a` radians from +y toward +x, keeping its length.
cocos2d::Vec2 launcherTurned(const cocos2d::Vec2& v, float a)
{
    // The angle is the one atan2(x, y) gives, with x first, so 0 is straight up. A vector (5, 0)
    // has angle pi/2; given angle 0 instead, it becomes (0, 5).
    const float s = std::sqrt(v.x * v.x + v.y * v.y);
    return cocos2d::Vec2(s * std::sin(a), s * std::cos(a));
}

void launcherFlip(Entity* entity, bool flip)
{
    if (auto* render = dynamic_cast<Component_Render*>(entity->getComponent(LAUNCHER_RENDER))) render->setFlipX(flip);
}

} // namespace

Component_Launcher::~Component_Launcher()
{
    launchSound.release();
}

const FieldTable* Component_Launcher::fieldTable() const
{
    using C = Component_Launcher;
    // A key missing everywhere takes its default, except the attack id and the clip's
    // refill settings, which keep what stands.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("attackID", &C::attackID), field::saved("offset", &C::offset, cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("velocity", &C::velocity, cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("rechargeCounter", &C::rechargeCounter, 0.0f),
        field::saved("rechargeTime", &C::rechargeTime, 0.0f),
        field::saved("bulletType", &C::bulletType, StringHash("")),
        field::saved("ammoType", &C::ammoType, StringHash("")),
        field::saved("shootEffect", &C::shootEffect, StringHash("")), field::saved("active", &C::active, false),
        field::saved("facingRight", &C::facingRight, false),
        field::saved("useRelativeSpeed", &C::useRelativeSpeed, false),
        field::saved("dipersionAngle", &C::dipersionAngle, 0.0f), field::saved("angle", &C::angle, 0.0f),
        field::saved("maxLaunches", &C::maxLaunches, -1), field::saved("canShootInWater", &C::canShootInWater, true),
        field::saved("clipRechargeCounter", &C::clipRechargeCounter),
        field::saved("clipRechargeTime", &C::clipRechargeTime),
        field::saved("clipRechargeSpeed", &C::clipRechargeSpeed), field::saved("clipMaxBullets", &C::clipMaxBullets),
        field::saved("autoRecharge", &C::autoRecharge), field::saved("multiShot", &C::multiShot, false),
        field::saved("multiShotButtonNum", &C::multiShotButtonNum, 0), field::copied(&C::shotCount));
    return &table;
}

// ---------------------------------------------------------------- life

void Component_Launcher::onAttach()
{
    Component::onAttach();
    attackID = "Launch";
    shootEffect = ammoType = StringHash("");
    dipersionAngle = angle = 0.0f;
    canShootInWater = true;
    maxLaunches = -1;
    shotCount = 0;
    clipRechargeCounter = 0.0f;
    clipRechargeTime = 1.5f;
    clipRechargeSpeed = 0.1f;
    clipMaxBullets = 5;
    autoRecharge = multiShot = false;
    multiShotButtonNum = 0;
    // The siblings may not be attached yet at this point, so these stay null until BoardReady
    // fills them.
    defense = nullptr;
    motion = nullptr;
    gun = nullptr;
    elapsedTime = 0.0f;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::BeginDie);
    // A sound that is already set is kept; the owner's launch sound only fills the gap.
    if (!launchSound.hasFile()) {
        const std::string path = owner->getSfx("on_launch");
        if (!path.empty()) launchSound.setFile(path);
    }
}

void Component_Launcher::onDetach()
{
    // The view holds a reference to the inventory component, so it must not outlive the time on
    // this owner.
    inventoryView.reset();
    inventoryOf = nullptr;
    defense = nullptr;
    motion = nullptr;
    gun = nullptr;
    Component::onDetach();
}

bool Component_Launcher::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // Has to follow the reading of the fields, because the sound is chosen by attackID.
    settleLaunchSound();
    return true;
}

void Component_Launcher::settleLaunchSound()
{
    if (owner == nullptr) return;
    // A launcher of its own id uses the sound of that id, else the entity's launch sound.
    if (attackID != "Launch" && launchSound.hasFile()) {
        // Drops the sound taken over in onAttach first, so that it does not stay when neither
        // lookup below finds a path.
        launchSound.release();
        launchSound.setFile(std::string());
    }
    // An attackID of "Spear" looks for "on_launch_Spear" and then for "on_launch".
    std::string path = owner->getSfx("on_launch_" + attackID);
    if (path.empty()) path = owner->getSfx("on_launch");
    if (path.empty()) return;
    launchSound.release();
    launchSound.setFile(path);
}

// ---------------------------------------------------------------- shooting

void Component_Launcher::startShooting()
{
    active = true;
    // Starts both the limit of maxLaunches and the alternation of the two attack animations anew.
    // rechargeCounter is left alone: it also runs while inactive, so the first shot can come with
    // the next update.
    shotCount = 0;
}

void Component_Launcher::stopShooting()
{
    active = false;
    if (gun != nullptr) lowerGun();
}

// Needs a gun; callers check for it. It also clears the aim, so a later shot goes straight unless
// angle is set again.
void Component_Launcher::lowerGun()
{
    angle = 0.0f;
    gun->angle = 0.0f;
    gun->setFlipX(!facingRight);
}

void Component_Launcher::showAimOnGun()
{
    // The angle is stored as if facing right and mirrored for the left: 0.5 shows as 0.5 to the
    // right and as -0.5 to the left. Callers make sure there is a gun.
    gun->angle = facingRight ? angle : -angle;
    gun->setFlipX(!facingRight);
}

namespace {

// The entity's inventory as the launcher spends it.
class LauncherInventory : public AmmoStore {
public:
    explicit LauncherInventory(Component_Inventory& items) : inventory(items) {}
    int32_t getCount(const StringHash& type) const override { return inventory.getCount(type); }
    void addItems(const StringHash& type, int32_t amount) override { inventory.addItems(type, amount); }
    void removeItems(const StringHash& type, int32_t amount) override { inventory.removeItems(type, amount); }

private:
    // Not owned: the component has to live as long as this adapter is used.
    Component_Inventory& inventory;
};

} // namespace

AmmoStore* Component_Launcher::inventory() const
{
    // The entity's "Inventory"; a component of that name that answers as a store otherwise.
    if (Component_Inventory* items = Component_Inventory::of(owner)) {
        // The adapter is kept between calls and rebuilt only when the owner's inventory is a
        // different component. The launcher owns it, so callers must not delete the result or hold
        // on to it.
        if (inventoryView == nullptr || inventoryOf != items) {
            inventoryView = std::make_unique<LauncherInventory>(*items);
            inventoryOf = items;
        }
        return inventoryView.get();
    }
    return findPart<AmmoStore>(owner, combat_names::Inventory);
}

bool Component_Launcher::hasAmmo() const
{
    // A launcher without an ammoType never runs out.
    if (ammoType.text().empty()) return true;
    const AmmoStore* items = inventory();
    return items != nullptr && items->hasItems(ammoType, 1);
}

void Component_Launcher::update(float dt)
{
    if (owner == nullptr) return;
    if (defense != nullptr && defense->isDead()) return;
    // Both clocks run ahead of the liquid test, so a launcher that cannot shoot in water goes on
    // recharging there and may fire as soon as it is out. The clip refill comes after that test
    // and pauses.
    rechargeCounter += dt;
    elapsedTime += dt;
    if (!canShootInWater && motion != nullptr && motion->isInLiquid()) return;
    refillClip(dt);
    if (rechargeCounter >= rechargeTime && active) {
        // The excess is dropped, not carried over: with a rechargeTime of 0.25 and steps of 0.1
        // the shot falls on the third update, at 0.3, and counting begins again from 0. Resetting
        // before the ammunition test also limits OutOfAmmo to one event per recharge time while
        // the trigger is held on an empty store.
        rechargeCounter = 0.0f;
        if (!ammoType.text().empty()) {
            AmmoStore* items = inventory();
            if (items == nullptr || !items->hasItems(ammoType, 1)) {
                owner->dispatch(EntityEvent(entity_events::OutOfAmmo));
                return;
            }
            items->removeItems(ammoType, 1);
            // Sent as the last item is taken; the shot paid with it is still fired.
            if (items->getCount(ammoType) <= 0) owner->dispatch(EntityEvent(entity_events::OutOfAmmo));
        }
        shoot();
    }
    // The facing or the aim may change between shots, so the gun is turned on each update that
    // gets here.
    if (gun != nullptr && angle != 0.0f) showAimOnGun();
}

void Component_Launcher::refillClip(float dt)
{
    if (!autoRecharge || ammoType.text().empty()) return;
    AmmoStore* items = inventory();
    if (items == nullptr) return;
    const int32_t count = items->getCount(ammoType);
    // Firing with items left restarts the waiting time. With none left the clip refills even while
    // active.
    if (active && count > 0) {
        clipRechargeCounter = 0.0f;
        return;
    }
    clipRechargeCounter += dt;
    // The second test also keeps the division below from dividing by zero.
    if (clipRechargeCounter <= clipRechargeTime || clipRechargeSpeed <= 0.0f) return;
    // The number of items the clip should hold by now. With a time of 1.5, a speed of 0.1 and a
    // counter at 1.85, due is 3; holding 1 item, the owner gets one more in this update and
    // another in the next. Items already held count too: with 3 in store nothing is added until
    // due reaches 4. clipMaxBullets caps the refill.
    const auto due = static_cast<int32_t>((clipRechargeCounter - clipRechargeTime) / clipRechargeSpeed);
    if (std::min(clipMaxBullets, due) > count) items->addItems(ammoType, 1);
}

void Component_Launcher::shoot()
{
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(LAUNCHER_ANIMATION));
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(LAUNCHER_RENDER));
    if (animation != nullptr && render != nullptr) {
        // Frame names are the animation name plus an index, so these are the first frames of two
        // variants, such as "Launch0" and "Launch1". Both must exist for the shots to alternate:
        // an even shotCount plays the first, an odd one the second.
        if (render->hasFrame(attackID + "00") && render->hasFrame(attackID + "10")) {
            if (motion != nullptr) motion->stop();
            animation->play(attackID + (shotCount % 2 == 0 ? "0" : "1"), animation->frameRate, false, false);
            // No bullet yet: onAnimationEnded calls launch when this animation is over.
            return;
        }
        if (render->hasFrame(attackID + "0")) {
            if (motion != nullptr) motion->stop();
            animation->play(attackID, animation->frameRate, false, false);
            return;
        }
    }
    // Without a matching animation nothing would trigger the launch later, so it happens at once.
    launch();
}

cocos2d::Vec2 Component_Launcher::getLaunchPosition() const
{
    if (owner == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    const float x = owner->getX();
    const float y = owner->getY();
    const float w = owner->getWidth();
    const float h = owner->getHeight();
    // The offset is in fractions of the body size, sideways from the middle and upward from the
    // bottom. With x 10, width 2 and offset.x 0.5 the muzzle is at 12 facing right and at 10
    // facing left.
    const cocos2d::Vec2 muzzle(x + w * 0.5f + w * (facingRight ? offset.x : -offset.x), y + h * offset.y);
    cocos2d::Vec2 pivot(x + w * 0.5f, y + h * 0.5f);
    if (gun != nullptr) {
        // The gun turns around its own place, not the middle of the body, so its offset moves the
        // pivot, mirrored with the facing.
        pivot.x += facingRight ? -gun->offsetX : gun->offsetX;
        pivot.y -= gun->offsetY;
    }
    const cocos2d::Vec2 d(muzzle.x - pivot.x, muzzle.y - pivot.y);
    if (angle == 0.0f) return muzzle;
    // Turns the muzzle around the pivot at a constant distance. Angles grow from +y toward +x, so
    // subtracting on the right and adding on the left makes a positive angle raise a muzzle held
    // level on either side.
    const float a = std::atan2(d.x, d.y) + (facingRight ? -angle : angle);
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    return cocos2d::Vec2(pivot.x + r * std::sin(a), pivot.y + r * std::cos(a));
}

cocos2d::Vec2 Component_Launcher::getBulletSize() const
{
    EntityManager* manager = getManager();
    // Obtains a real bullet just to measure it. It has to be given back, and its size read before
    // that. An unknown type or a missing manager gives a size of zero.
    Entity* bullet = manager != nullptr ? manager->obtainEntity(bulletType.text()) : nullptr;
    if (bullet == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    const cocos2d::Vec2 size(bullet->getWidth(), bullet->getHeight());
    manager->releaseEntity(bullet);
    return size;
}

void Component_Launcher::launch()
{
    if (owner == nullptr) return;
    // Counted before the bullet exists, so a failed creation also uses up one of maxLaunches.
    ++shotCount;
    const cocos2d::Vec2 p = getLaunchPosition();
    cocos2d::Vec2 v(facingRight ? velocity.x : -velocity.x, velocity.y);
    if (angle != 0.0f) {
        // Turned by the same rule as the muzzle, so bullet and gun point the same way; the speed
        // does not change.
        v = launcherTurned(v, std::atan2(v.x, v.y) + (facingRight ? -angle : angle));
        if (gun != nullptr) showAimOnGun();
    }
    if (dipersionAngle != 0.0f) {
        const float r = static_cast<float>(qz::tools::rand()) / 32767.0f;
        // Spreads the shot to both sides: r = 0 turns it by -dipersionAngle, r = 0.5 not at all
        // and r = 1 by +dipersionAngle.
        v = launcherTurned(v, std::atan2(v.x, v.y) + (2.0f * r - 1.0f) * dipersionAngle);
    }
    EntityManager* manager = getManager();
    Entity* bullet = manager != nullptr ? manager->createEntity(p.x, p.y, bulletType.text()) : nullptr;
    if (bullet != nullptr) {
        bullet->dispatch(EventBoardReady(getBoard(), &board_ready_reasons::Created));
#ifndef NDEBUG
        qz::tools::log("[Launcher] Bullet width: %f", static_cast<double>(bullet->getWidth()));
#endif
        // Moves the bullet back by half its size, so its middle and not its corner lies on the
        // launch point: 0.5 wide and created at x 12, it ends up at 11.75.
        bullet->setPosition(bullet->getX() - bullet->getWidth() * 0.5f, bullet->getY() - bullet->getHeight() * 0.5f);
        if (auto* sine = dynamic_cast<Component_MovementSine*>(bullet->getComponent(LAUNCHER_SINE))) {
            // Takes the direction before the shooter's own speed is added below, so
            // useRelativeSpeed does not bend the path of the wave.
            sine->dir = v;
            // One full turn per second of elapsedTime: a shot at 0.25 s starts a quarter turn in,
            // so a stream of bullets follows one continuous wave.
            sine->angle = LAUNCHER_TWO_PI * elapsedTime;
        }
        if (useRelativeSpeed) {
            // Only the horizontal speed is passed on; a jump or a fall of the owner does not
            // change the shot.
            if (const auto* own = findPart<VelocitySource>(owner, LAUNCHER_PHYSICS)) v.x += own->getVelocityX();
        }
        if (!shootEffect.text().empty()) {
            if (Entity* effect = manager->createEntity(p.x, p.y, shootEffect.text())) {
                effect->dispatch(EventBoardReady(getBoard(), &board_ready_reasons::Created));
                effect->setPosition(effect->getX() - effect->getWidth() * 0.5f,
                                    effect->getY() - effect->getHeight() * 0.5f);
                launcherFlip(effect, !facingRight);
                // The distance to keep is taken from the effect's position, so this has to come
                // after it has been centred.
                if (auto* follow = findPart<EntityFollower>(effect, LAUNCHER_FOLLOW))
                    follow->setTarget(owner, effect->getX() - owner->getX(), effect->getY() - owner->getY());
#ifndef NDEBUG
                qz::tools::log("[Launcher] Effect: %f, %f", static_cast<double>(effect->getX()),
                               static_cast<double>(effect->getY()));
#endif
            }
        }
        // Set last, once aim, spread and the owner's speed are all in v.
        if (auto* physics = findPart<PhysicsControl>(bullet, LAUNCHER_PHYSICS)) physics->setVelocity(v.x, v.y);
        launcherFlip(bullet, !facingRight);
        if (auto* projectile = dynamic_cast<Component_Proyectile*>(bullet->getComponent(attack_names::Proyectile)))
            projectile->setShooter(owner);
        GameBoard* board = getBoard();
        if (launchSound.hasFile() && board != nullptr && owner->isInView()) launchSound.play(board->getHost());
#ifndef NDEBUG
        qz::tools::log("[Launcher] Bullet: %f, %f", static_cast<double>(bullet->getX()),
                       static_cast<double>(bullet->getY()));
#endif
    }
    // Zero and the default of -1 mean no limit. With 3, the third launch ends the shooting until
    // startShooting resets the count.
    if (maxLaunches > 0 && shotCount >= maxLaunches) {
        active = false;
        if (gun != nullptr) lowerGun();
    }
    // Sent for each launch, also when no bullet could be created.
    owner->dispatch(EntityEvent(launcher_events::launchStart));
}

// ---------------------------------------------------------------- events

std::vector<Component_Launcher*> Component_Launcher::allOf(const Entity* entity)
{
    std::vector<Component_Launcher*> launchers;
    if (entity == nullptr) return launchers;
    for (Component* component : entity->getComponents(LAUNCHER_NAME))
        if (auto* launcher = dynamic_cast<Component_Launcher*>(component)) launchers.push_back(launcher);
    return launchers;
}

Component_Launcher* Component_Launcher::findByAttackID(const Entity* entity, const std::string& id)
{
    const StringHash wanted(id);
    Component_Launcher* found = nullptr;
    // The loop does not stop at a match, so with several launchers of the same id the last one is
    // returned, and null if there is none.
    for (Component_Launcher* launcher : allOf(entity))
        if (StringHash(launcher->attackID) == wanted) found = launcher;
    return found;
}

void Component_Launcher::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        // These lookups hold until the next BoardReady; a part added or removed in between is not
        // noticed here.
        defense = dynamic_cast<Component_Defense*>(owner->getComponent(LAUNCHER_DEFENSE));
        motion = Component_Motion::get(owner);
        gun = nullptr;
        for (Component* component : owner->getComponents(LAUNCHER_RENDER)) {
            auto* render = dynamic_cast<Component_Render*>(component);
            if (render != nullptr && render->renderID == LAUNCHER_GUN) gun = render;
        }
    } else if (event.is(entity_events::BeginDie)) {
        active = false;
        if (gun != nullptr) {
            // The gun has to be lowered before it is removed, and the pointer cleared after, since
            // update and launch test it before use.
            lowerGun();
            owner->removeComponent(gun);
            gun = nullptr;
        }
    } else if (event.is(entity_events::AnimationEnded)) {
        if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) onAnimationEnded(ended->animID);
    }
}

void Component_Launcher::onAnimationEnded(const std::string& name)
{
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(LAUNCHER_ANIMATION));
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(LAUNCHER_RENDER));
    const bool looks = animation != nullptr && render != nullptr;
    const float rate = looks ? animation->frameRate : 0.0f;
    if (name == attackID || name == attackID + "0" || name == attackID + "1") {
        if (looks) {
            // The closest recovery wins. After "Launch0" that is "LaunchRecover0", then
            // "LaunchRecover", then the shared "Recover"; each is tested by its first frame, hence
            // the extra 0.
            if (name == attackID + "0" && render->hasFrame(attackID + "Recover00")) {
                animation->play(attackID + "Recover0", rate, false, false);
            } else if (name == attackID + "1" && render->hasFrame(attackID + "Recover10")) {
                animation->play(attackID + "Recover1", rate, false, false);
            } else if (render->hasFrame(attackID + "Recover0")) {
                animation->play(attackID + "Recover", rate, false, false);
            } else if (render->hasFrame("Recover0")) {
                animation->play("Recover", rate, false, false);
            } else {
                if (render->hasFrame("Idle0")) {
                    // With no recovery to wait for, the owner goes back to idle and launchEnd is
                    // sent right away.
                    animation->play("Idle", rate, true, false);
                    if (motion != nullptr) motion->resume();
                }
                owner->dispatch(EntityEvent(launcher_events::launchEnd));
            }
        }
        // The bullet leaves at the end of the attack animation, while any recovery is already
        // playing.
        launch();
        return;
    }
    if (name == attackID + "Recover" || name == attackID + "Recover0" || name == attackID + "Recover1" ||
        name == "Recover") {
        if (looks) {
            // An owner with a "Fly" animation returns to that rather than to "Idle". The motion
            // stopped in shoot resumes only along with one of the two, whereas launchEnd is sent
            // in any case.
            if (render->hasFrame("Fly0")) {
                animation->play("Fly", rate, true, false);
                if (motion != nullptr) motion->resume();
            } else if (render->hasFrame("Idle0")) {
                animation->play("Idle", rate, true, false);
                if (motion != nullptr) motion->resume();
            }
        }
        owner->dispatch(EntityEvent(launcher_events::launchEnd));
    }
}
