#pragma once
// Registers the social screens by class name (profile, social hub, the confirmation popups)
// and gives the main menu the inbox's prefetch. Called once at start-up by the composition
// root; a second call changes nothing.
void registerSocialScreens();
