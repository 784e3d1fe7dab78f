#pragma once

// Registers the device components ("LightningRod", "Door", "E.Door", "SaveOnEnter", ...).
void registerDeviceComponents();
