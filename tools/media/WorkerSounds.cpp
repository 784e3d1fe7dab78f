// The workers' job sounds: the puff of a job change, the builder's knock, the miner's pick, the
// driller's rattle (played looping), the paratrooper's canopy opening and a worker's blast.

#include "Recipes.h"

namespace media {

namespace {

Samples jobChange()
{
    Samples s = sweep(500.0f, 1300.0f, 0.15f, Wave::Triangle, 0.5f, kPluck);
    mix(s, tone(1560.0f, 0.08f, Wave::Sine, 0.3f, kPluck), 0.1f);
    normalize(s, 0.7f);
    return s;
}

Samples builderKnock()
{
    Samples s = noiseBurst(0.06f, 0.8f, 0.6f, 9801, kPluck);
    mix(s, tone(220.0f, 0.09f, Wave::Sine, 0.6f, kPluck));
    normalize(s, 0.7f);
    return s;
}

Samples minerPick()
{
    Samples s = noiseBurst(0.05f, 0.9f, 0.2f, 9802, kPluck);
    mix(s, tone(1800.0f, 0.12f, Wave::Square, 0.25f, kPluck));
    normalize(s, 0.7f);
    return s;
}

Samples drillRattle()
{
    Samples s = repeat(noiseBurst(0.04f, 0.8f, 0.4f, 9803, kPluck), 12);
    mix(s, hum(90.0f, 0.48f, 12.0f, 0.3f, Wave::Saw));
    normalize(s, 0.6f);
    return s;
}

Samples canopyOpen()
{
    Samples s = noiseBurst(0.35f, 0.7f, 0.85f, 9804, {0.01f, 0.2f, 0.1f, 0.1f});
    mix(s, sweep(300.0f, 150.0f, 0.3f, Wave::Sine, 0.3f, kPluck));
    normalize(s, 0.7f);
    return s;
}

// A worker blows up: a sharp crack over a long rumbling burst.
Samples workerBlast()
{
    Samples s = noiseBurst(0.7f, 0.8f, 0.96f, 9805, {0.002f, 0.5f, 0.0f, 0.15f});
    mix(s, sweep(160.0f, 40.0f, 0.5f, Wave::Sine, 0.5f, {0.002f, 0.4f, 0.0f, 0.1f}));
    normalize(s, 0.8f);
    return s;
}

} // namespace

Area workerSounds()
{
    return {"workers",
            {
                {"SFX/Entities/ChangeJob.ogg", jobChange},
                {"SFX/Entities/BuilderJob.ogg", builderKnock},
                {"SFX/Entities/MinerJob.ogg", minerPick},
                {"SFX/Entities/DrillerJob.ogg", drillRattle},
                {"SFX/Entities/ParatrooperJob.ogg", canopyOpen},
                {"SFX/Entities/generic_explosion.ogg", workerBlast},
            },
            {}};
}

} // namespace media
