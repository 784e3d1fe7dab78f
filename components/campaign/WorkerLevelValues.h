#pragma once
// The values of a world of workers that its author sets in the level settings: how many workers
// each start lets out and how far apart, the count shown on each start, and how many workers
// must reach the finish. The components that keep these values ("EntitySpawner" and "Counter"
// of a "LemmingStart", "LemmingLevelConditions" of the "LemmingManager") implement these
// interfaces; the settings find them by component name and a checked cast, so a component that
// is missing, or does not offer its values, leaves that value unset.

#include <cstdint>

class SpawnerValues {
public:
    virtual ~SpawnerValues() = default;
    virtual int32_t getToSpawnCount() const = 0;
    virtual void setToSpawnCount(int32_t count) = 0;
    // Seconds between two workers.
    virtual float getSpawnTime() const = 0;
    // The next spawn times are drawn between the bounds.
    virtual void setSpawnTimeRange(float minimum, float maximum) = 0;
};

class CounterValues {
public:
    virtual ~CounterValues() = default;
    virtual void setCount(int32_t count) = 0;
};

class ArriveTargetValues {
public:
    virtual ~ArriveTargetValues() = default;
    virtual int32_t getArriveTargetCount() const = 0;
    virtual void setArriveTargetCount(int32_t count) = 0;
};
