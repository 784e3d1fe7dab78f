#pragma once

#include "gui/input/FocusWidgets.h"

// The focus navigation's view of the engine's interface widgets (buttons, text
// fields, sliders, scroll views and the other widgets).
FocusWidgets& engineFocusWidgets();

// Makes the focus navigation see the engine's widgets. Called once at launch,
// before the first screen registers its menu.
void installEngineFocusWidgets();
