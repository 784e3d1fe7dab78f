#pragma once
// The editor's screens in the screen factory: "CreateWorld" (argument: the int closeOnBack, 1
// when absent), "LoadWorld" (the same) and "InfoScreen".

void registerEditorScreens();
