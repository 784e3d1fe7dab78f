#pragma once

// Registers the campaign road's screens with the screen factory: the play menu, the campaign
// map and the level detail.
void registerCampaignScreens();
