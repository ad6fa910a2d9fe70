// Writes a bottom-up BGR24 picture as a JPEG file (quality 75, baseline).
#pragma once

#include <cstdint>

int32_t SaveBgrAsJpeg(const uint8_t* pbyBgr, int32_t nWidth, int32_t nHeight, const char* pszPath);
