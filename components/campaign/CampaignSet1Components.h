#pragma once

// Registers the components of the first campaign set (the random flier and the leap attack
// so far; the maze and ghost pieces join it when they land).
void registerCampaignSet1();
