#pragma once

// Registers the daily quests, the mission tracker, the victory popup of worlds and the share
// popup with the screen factory, under their class names and their layout names.
void registerQuestScreens();
