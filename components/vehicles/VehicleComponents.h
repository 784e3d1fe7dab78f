#pragma once

// Registers the vehicle components ("Vehicle", "VehicleDriver", "Immersion", "Bathysphere",
// "BattleMech", "ReapTire", "Submarine", "Tank", "Helicopter").
void registerVehicleComponents();
