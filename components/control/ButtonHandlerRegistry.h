#pragma once

#include "foundation/Registry.h"

class ControllableButtonHandler;

// The button handlers by kind name (the rules of foundation/Registry.h): the control kinds
// from registerButtonHandlers(); the combat families add their kinds (weapons, combos,
// stomps) from their own register functions. ControllableButtonHandler::create reads it.
class ButtonHandlerRegistry : public Registry<ControllableButtonHandler*()> {
public:
    static ButtonHandlerRegistry& getInstance();

private:
    ButtonHandlerRegistry() : Registry("ControllableButtonHandler") {}
};

// Registers the button handlers of the control and mover families.
void registerButtonHandlers();
