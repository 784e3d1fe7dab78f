// Sounds of currency gains ("SFX/GUI/"): the chime of a trail leaving for the counter and the
// ticks of a counter counting up or down.
#include "Recipes.h"

namespace media {

namespace {

Samples currencyEarn()
{
    Samples s = melody("E6:0.5 G6:0.5 C7:0.5 E7:1.5", 560.0f, Wave::Triangle, 0.4f, kPluck);
    mix(s, sweep(900.0f, 2600.0f, 0.35f, Wave::Sine, 0.12f, {0.01f, 0.15f, 0.3f, 0.1f}));
    echo(s, 0.07f, 0.3f, 2);
    normalize(s, 0.7f);
    return s;
}

Samples numberUp()
{
    Samples s = tone(noteHz("C7"), 0.035f, Wave::Square, 0.4f, {0.001f, 0.012f, 0.0f, 0.008f});
    mix(s, tone(noteHz("G7"), 0.03f, Wave::Sine, 0.3f, {0.001f, 0.01f, 0.0f, 0.008f}), 0.012f);
    normalize(s, 0.45f);
    return s;
}

Samples numberDown()
{
    Samples s = tone(noteHz("G5"), 0.035f, Wave::Square, 0.4f, {0.001f, 0.012f, 0.0f, 0.008f});
    mix(s, tone(noteHz("D5"), 0.03f, Wave::Sine, 0.3f, {0.001f, 0.01f, 0.0f, 0.008f}), 0.012f);
    normalize(s, 0.45f);
    return s;
}

} // namespace

Area currencySounds()
{
    return {"currency",
            {
                {"SFX/GUI/s_gui_currency_earn.ogg", currencyEarn},
                {"SFX/GUI/s_gui_number_up.ogg", numberUp},
                {"SFX/GUI/s_gui_number_down.ogg", numberDown},
            },
            {}};
}

} // namespace media
