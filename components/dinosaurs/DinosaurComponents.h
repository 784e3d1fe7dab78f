#pragma once

// Registers the dinosaurs' component names: the charging dinosaur, its boss and bomb, the
// charge, grazing and heavy steps, the spinosaurus, triceratops and brachiosaurus.
void registerDinosaurComponents();
