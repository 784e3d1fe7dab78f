// The voices of the story characters: a short babble of syllables played when a speaker comes
// into the dialogue, three for the deep-voiced god and three for the bright-voiced Gaia.

#include <vector>

#include "Recipes.h"

namespace media {

namespace {

// A babble: each syllable a quick glide between two pitches (relative to the base), with a
// breath of noise on its attack.
Samples babble(float baseHz, Wave wave, const std::vector<std::pair<float, float>>& syllables, uint32_t seed)
{
    const float syllable = 0.11f;
    const float gap = 0.035f;
    Samples s = silence(float(syllables.size()) * (syllable + gap) + 0.1f);
    float at = 0.0f;
    for (const auto& [from, to] : syllables) {
        mix(s, sweep(baseHz * from, baseHz * to, syllable, wave, 0.5f, {0.01f, 0.05f, 0.6f, 0.04f}), at);
        mix(s, noiseBurst(0.03f, 0.12f, 0.6f, seed++, kPluck), at);
        at += syllable + gap;
    }
    fadeOut(s, 0.05f);
    normalize(s, 0.7f);
    return s;
}

Samples god1()
{
    return babble(120.0f, Wave::Saw, {{1.0f, 1.2f}, {1.3f, 1.1f}, {0.9f, 0.8f}, {1.1f, 1.4f}}, 9301);
}
Samples god2()
{
    return babble(110.0f, Wave::Saw, {{1.2f, 1.0f}, {1.0f, 1.3f}, {1.4f, 1.2f}}, 9311);
}
Samples god3()
{
    return babble(130.0f, Wave::Saw, {{0.9f, 1.1f}, {1.2f, 1.2f}, {1.0f, 0.8f}, {1.1f, 1.0f}, {0.8f, 0.7f}}, 9321);
}
Samples gaia1()
{
    return babble(320.0f, Wave::Triangle, {{1.0f, 1.25f}, {1.2f, 1.0f}, {1.3f, 1.5f}, {1.1f, 0.9f}}, 9331);
}
Samples gaia2()
{
    return babble(300.0f, Wave::Triangle, {{1.2f, 1.4f}, {1.0f, 1.1f}, {1.5f, 1.2f}}, 9341);
}
Samples gaia3()
{
    return babble(340.0f, Wave::Triangle, {{0.9f, 1.2f}, {1.1f, 1.0f}, {1.3f, 1.3f}, {1.2f, 1.5f}, {1.0f, 0.8f}}, 9351);
}

} // namespace

Area dialogueVoices()
{
    return {"dialoguevoices",
            {
                {"SFX/Gameplay/s_gameplay_god1.ogg", god1},
                {"SFX/Gameplay/s_gameplay_god2.ogg", god2},
                {"SFX/Gameplay/s_gameplay_god3.ogg", god3},
                {"SFX/Gameplay/s_gameplay_gaia1.ogg", gaia1},
                {"SFX/Gameplay/s_gameplay_gaia2.ogg", gaia2},
                {"SFX/Gameplay/s_gameplay_gaia3.ogg", gaia3},
            },
            {}};
}

} // namespace media
