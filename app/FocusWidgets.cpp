/*
 * Keeps one FocusWidgets pointer without owning it, null until one is set.
 */
#include "app/FocusWidgets.h"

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
