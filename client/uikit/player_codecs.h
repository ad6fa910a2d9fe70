// The audio codec drivers the local player and the e-map viewer carry, registered with the
// compression manager.
#pragma once

#include <cstddef>
#include <string>

// A driver: its file, the library a build carries it as, description and alias.
struct TAcmCodec {
    const char* file;
    const char* library;
    const char* description;
    const char* alias;
};

// Registers each row's driver found beside the program; a missing one is skipped. Returns
// how many were registered.
int RegisterAcmCodecs(const std::string& programDir, const TAcmCodec* rows, size_t count);
template <size_t N>
int RegisterAcmCodecs(const std::string& programDir, const TAcmCodec (&rows)[N]) {
    return RegisterAcmCodecs(programDir, rows, N);
}

// Registers each driver found beside the program (a shared library named after its file);
// a missing one is skipped. Returns how many were registered.
int RegisterPlayerCodecs(const std::string& programDir);
