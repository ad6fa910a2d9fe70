// Start with the desktop: an autostart entry of the desktop session in the user's autostart
// folder ("corvane-desk.desktop" in $XDG_CONFIG_HOME/autostart) that starts the program.
#pragma once

#include <string>

// The entry's file.
std::string AutoStartEntryPath();
// True when the entry starts exactly this program.
bool IsAutoStartSet(const std::string& programPath);
// Writes or removes the entry; turning it off when no entry starts this program changes
// nothing and succeeds.
bool SetAutoStart(bool on, const std::string& programPath);
