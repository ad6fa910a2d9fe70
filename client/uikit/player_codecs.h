// The audio codec drivers the local player and the e-map viewer carry, registered with the
// compression manager.
#pragma once

#include <string>

// Registers each driver found beside the program (a shared library named after its file);
// a missing one is skipped. Returns how many were registered.
int RegisterPlayerCodecs(const std::string& programDir);
