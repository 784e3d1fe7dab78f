#pragma once

// Registers the item components: the lotto box ("Lotto").
void registerItemComponents();
