#pragma once

class Component_Chipper;
class Component_Combo;
class Component_Guard;
class Component_Launcher;
class Component_Motion;
class Component_MultiWeapon;
class Component_RayLauncher;
class Entity;
class MeleeAttack;

// What player control does with an entity's weapons and guard in one update: the fire
// button (ACTION_3) fires the multi-weapon's launchers, else raises the guard, else fires the
// launcher of an entity without melee attack or combo; the weapon button picks the next
// loaded weapon; launchers face the way the body does; a launcher without ammunition hides
// the first button. The entity's components are looked up when this is made.
class ControlledWeapons {
public:
    explicit ControlledWeapons(const Entity* entity);

    bool isGuarding() const;
    void lowerGuard();
    // The fire button went down.
    void pressFire();
    // The fire button is held (every update after the one it went down in): the weapons in
    // hand keep shooting even when the first button's handler stopped them meanwhile.
    void holdFire();
    // The fire button is up (every update while it is; letGo in the update it went up).
    void releaseFire(bool letGo);
    // The weapon button went down.
    void switchWeapon();
    // Control is not running: a launcher left shooting stops (not one a melee attack keeps),
    // else a ray launcher left firing, else a catching beam left on.
    void stopWhileUncontrolled();
    // The launchers in use and the beams face the way the body does.
    void faceBody();
    // Whether the first button may show: no launcher, or one with ammunition.
    bool launcherCanFire() const;

private:
    // A launcher of its own on the fire button: no combo and no melee attack.
    bool firesLauncher() const;

    Component_Motion* motion = nullptr;
    Component_Combo* combo = nullptr;
    Component_MultiWeapon* multiWeapon = nullptr;
    MeleeAttack* attack = nullptr;
    Component_Launcher* launcher = nullptr;
    Component_Guard* guard = nullptr;
    Component_RayLauncher* rayLauncher = nullptr;
    Component_Chipper* chipper = nullptr;
    const Entity* owner = nullptr;
};
