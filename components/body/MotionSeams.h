#pragma once

class Entity;

// What the motion component reads of an entity's weapons ("Launcher", "RayLauncher",
// "Chipper"): whether the weapon is busy, whether a chipper holds what it captured, and
// whether a launcher has ammunition for a shot. A weapon the entity lacks reads as idle.
class WeaponState {
public:
    virtual ~WeaponState() = default;
    virtual bool isActive() const = 0;
    virtual bool holdsCapturedItems() const { return false; }
    virtual bool hasAmmunition() const { return true; }
};

// A platform that reacts to being stood on ("Fragile").
class SteppedOnListener {
public:
    virtual ~SteppedOnListener() = default;
    virtual void steppedOnBy(Entity* entity) = 0;
};
