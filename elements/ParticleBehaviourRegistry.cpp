#include "elements/ParticleBehaviourRegistry.h"

#include "elements/ParticleBehaviour.h"
#include "world/ParticleDescriptor.h"

ParticleBehaviourRegistry* ParticleBehaviourRegistry::getInstance()
{
    static ParticleBehaviourRegistry registry;
    return &registry;
}

ParticleBehaviour* ParticleBehaviourRegistry::create(const ParticleDescriptor& descriptor) const
{
    return create(descriptor.type);
}

const std::vector<std::string>& ParticleBehaviourRegistry::elementNames()
{
    static const std::vector<std::string> names = {
        "AcidSteam", "DulocWall", "Anchor", "Antivirus", "BinderWall", "DarkStone", "Fire",
        "Folliage", "Gas", "Girder", "Glass", "Ice", "Invisible", "LemmingStair", "Metal", "Mud",
        "Multi", "Outside", "PacmanGrid10", "PacmanGrid2", "PacmanGrid3", "PacmanGrid4",
        "PacmanGrid5", "PacmanGrid6", "PacmanGrid7", "PacmanGrid8", "PacmanGrid9", "PacmanGrid",
        "PacmanPath", "Permafrost", "Raindrop", "Repellite", "RetroSoil", "Ruins", "Sand",
        "SandWet", "Smog", "Smoke", "Snow", "Snowflake", "Soil", "Solid", "Steam", "Stone",
        "TechWall", "Virus", "Void", "Wall", "Wood", "WoodBroken", "BrainiacWall", "Pulser",
        "Switch", "C4", "Nitro", "Tnt", "FakeCopy", "FireTornadoCopy", "TornadoCopy", "Acid",
        "DirtyWater", "EctoplasmSlime", "Lava", "LiquidNitrogen", "Oil", "OilBurning", "Water",
        "PsychoResidue", "PianoNote", "Pipe", "PipeIn", "PipeValve", "PipeOut", "Color",
        "BuildPowder", "ClimbPowder", "DigBelowPowder", "DigSidePowder", "ExplodePowder",
        "FloatPowder", "StopPowder", "WalkPowder", "Battery", "Bright", "Bulb", "CrossWire",
        "E.Battery", "E.Block", "E.BlockSwitch", "E.Cooler", "E.Drain", "E.Fuse", "E.Heater",
        "Electro", "E.Multi", "E.Spawner", "E.Victory", "FlipFlop", "LED", "Resistance",
        "ColdSensor", "DawnSensor", "DuskSensor", "HotSensor", "HumanSensor", "Detector",
        "LaserSensor", "Lever", "LiquidSensor", "NightSensor", "NoonSensor", "NormalSensor",
        "VeryColdSensor", "VeryHotSensor", "Cooler", "Heater", "Insulator"};
    return names;
}
