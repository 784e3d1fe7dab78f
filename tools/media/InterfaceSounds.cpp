// Sounds of the interface: clicks, popups and purchases ("SFX/GUI/").
#include "Recipes.h"

namespace media {

namespace {

Samples popup()
{
    Samples s = sweep(420.0f, 980.0f, 0.16f, Wave::Triangle, 0.5f, {0.004f, 0.05f, 0.6f, 0.06f});
    mix(s, tone(noteHz("E6"), 0.12f, Wave::Sine, 0.2f, kPluck), 0.08f);
    normalize(s, 0.7f);
    return s;
}

Samples button()
{
    Samples s = tone(noteHz("A5"), 0.06f, Wave::Square, 0.5f, {0.001f, 0.025f, 0.0f, 0.01f});
    mix(s, noiseBurst(0.02f, 0.25f, 0.3f, 7, {0.0005f, 0.006f, 0.0f, 0.004f}));
    normalize(s, 0.6f);
    return s;
}

Samples buttonClose()
{
    Samples s = tone(noteHz("E5"), 0.05f, Wave::Square, 0.5f, {0.001f, 0.02f, 0.0f, 0.01f});
    mix(s, tone(noteHz("A4"), 0.07f, Wave::Square, 0.5f, {0.001f, 0.025f, 0.0f, 0.01f}), 0.045f);
    normalize(s, 0.6f);
    return s;
}

// The top bar's tool tabs: a soft wooden tick, lower than the menu button.
Samples toolbarButton()
{
    Samples s = tone(noteHz("D5"), 0.05f, Wave::Triangle, 0.6f, {0.001f, 0.02f, 0.0f, 0.012f});
    mix(s, noiseBurst(0.015f, 0.2f, 0.25f, 13, {0.0005f, 0.005f, 0.0f, 0.004f}));
    normalize(s, 0.55f);
    return s;
}

Samples purchaseUnlock()
{
    Samples s = melody("C6:0.5 E6:0.5 G6:0.5 C7:1.5", 400.0f, Wave::Triangle, 0.4f, kPluck);
    mix(s, noiseBurst(0.5f, 0.05f, 0.0f, 11, {0.01f, 0.2f, 0.0f, 0.1f}), 0.2f);
    echo(s, 0.09f, 0.35f, 3);
    normalize(s, 0.75f);
    return s;
}

Samples purchaseError()
{
    Samples s = tone(150.0f, 0.14f, Wave::Square, 0.5f, {0.003f, 0.05f, 0.8f, 0.03f});
    mix(s, tone(110.0f, 0.2f, Wave::Square, 0.5f, {0.003f, 0.05f, 0.8f, 0.05f}), 0.17f);
    normalize(s, 0.6f);
    return s;
}

Samples purchaseConfirm()
{
    Samples s = melody("G5:0.5 D6:2", 360.0f, Wave::Sine, 0.45f, {0.002f, 0.25f, 0.0f, 0.05f});
    mix(s, melody("G6:0.5 D7:2", 360.0f, Wave::Sine, 0.12f, {0.002f, 0.2f, 0.0f, 0.05f}));
    normalize(s, 0.7f);
    return s;
}

// A new world is made: a rising arpeggio over a soft swell.
Samples create()
{
    Samples s = melody("C5:0.5 G5:0.5 C6:0.5 E6:2", 420.0f, Wave::Triangle, 0.45f, kPluck);
    mix(s, sweep(180.0f, 520.0f, 0.5f, Wave::Sine, 0.2f, {0.05f, 0.2f, 0.4f, 0.2f}));
    echo(s, 0.08f, 0.3f, 2);
    normalize(s, 0.7f);
    return s;
}

// A world setting switched on or off: two quick clicks a fifth apart.
Samples worldToggle()
{
    Samples s = tone(noteHz("G5"), 0.04f, Wave::Square, 0.45f, {0.001f, 0.015f, 0.0f, 0.01f});
    mix(s, tone(noteHz("D6"), 0.05f, Wave::Triangle, 0.5f, {0.001f, 0.02f, 0.0f, 0.012f}), 0.035f);
    normalize(s, 0.6f);
    return s;
}

// A world preset chosen (hour, temperature, weather): a short bright chime that slides up.
Samples worldChange()
{
    Samples s = sweep(660.0f, 990.0f, 0.09f, Wave::Sine, 0.5f, {0.002f, 0.04f, 0.3f, 0.04f});
    mix(s, tone(noteHz("B6"), 0.1f, Wave::Sine, 0.2f, kPluck), 0.05f);
    normalize(s, 0.6f);
    return s;
}

// The run gauge filled up: a quick rising arpeggio with a bright shimmer on top.
Samples runGaugeFull()
{
    Samples s = melody("C5 E5 G5 C6:3", 1000.0f, Wave::Square, 0.35f, kPluck);
    mix(s, sweep(1200.0f, 2400.0f, 0.18f, Wave::Sine, 0.2f, {0.002f, 0.06f, 0.3f, 0.08f}), 0.16f);
    normalize(s, 0.6f);
    return s;
}

} // namespace

Area interfaceSounds()
{
    return {"interface",
            {
                {"SFX/GUI/s_gui_popup.ogg", popup},
                {"SFX/GUI/s_gui_button.ogg", button},
                {"SFX/GUI/s_gui_button_close.ogg", buttonClose},
                {"SFX/GUI/Game/s_gui_toolbar_button.ogg", toolbarButton},
                {"SFX/GUI/s_gui_purchase_unlock.ogg", purchaseUnlock},
                {"SFX/GUI/s_gui_purchase_error.ogg", purchaseError},
                {"SFX/GUI/s_gui_purchase_confirm.ogg", purchaseConfirm},
                {"SFX/GUI/s_gui_create.ogg", create},
                {"SFX/GUI/Game/s_gui_world_toggle.ogg", worldToggle},
                {"SFX/GUI/Game/s_gui_world_change.ogg", worldChange},
                {"SFX/GUI/s_run_gauge_full.ogg", runGaugeFull},
            },
            {}};
}

} // namespace media
