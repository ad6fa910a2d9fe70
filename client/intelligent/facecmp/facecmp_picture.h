// Picture files as packed 8-bit R, G, B rows for the face algorithm library.
#pragma once

#include <cstdint>
#include <vector>

struct TFacePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * 3 bytes a row, top row first
};

// Reads and decodes the file (JPEG, PNG, BMP...; grey and four-channel pictures become
// three-channel). False when nothing can be read or decoded.
bool LoadFacePicture(const char* path, TFacePicture* picture);
