#pragma once
// A small persistent table of named texts kept between runs in "preferences.dat" in the
// storage folder (one compact JSON object of strings). Loaded on first use and written back
// after every change. Safe to use from the main thread and the online handshake thread.

#include <string>

namespace preferences {

void checkPreferencesLoadedFromFile();
std::string getFromPreferences(const std::string& key, const std::string& defaultValue);
bool isInPreferences(const std::string& key);
// Stores the value and writes the file at once. False, with a log line, when the file could
// not be written: the value then lives in memory for this run only, and a caller saving
// something the player chose tells the player. A key already there with `overwrite` false
// keeps its value and counts as kept (true).
bool saveInPreferences(const std::string& key, const std::string& value, bool overwrite);
// False, with a log line, when the file could not be written.
bool savePreferencesToFile();

// Forgets the table so that the next call loads the file again. Only for tests.
void resetForTesting();

} // namespace preferences
