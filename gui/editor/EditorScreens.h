#pragma once
// The editor's screens in the screen factory: "ElementScreen", "ElementInfoPopup" (argument: the
// element's name), "CreateWorld" (argument: the int closeOnBack, 1 when absent), "LoadWorld" (the
// same) and "InfoScreen". Names registered already keep their maker.

void registerEditorScreens();
