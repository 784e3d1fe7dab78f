/*
 * Holds the one shared pointer to the widget adapter, null until installed.
 */
#include "gui/input/FocusWidgets.h"

namespace {

FocusWidgets* installedWidgets = nullptr;

} // namespace

FocusWidgets* getFocusWidgets()
{
    return installedWidgets;
}

void setFocusWidgets(FocusWidgets* widgets)
{
    installedWidgets = widgets;
}
