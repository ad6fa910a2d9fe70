// The player's start-up, single instance, message loop and shut-down.
#pragma once

#include <string>

int RunPlayer(int argc, char** argv);

// The path a later start hands to the running player: the typed one without its outer
// spaces, made absolute against this start's working folder (the running player's may be
// another); "" when nothing was typed.
std::string HandoffPath(const char* typed);
