// JFIF header for RTP/JPEG (RFC 2435) frames: quantisation tables made from Q and the standard
// Huffman tables.
#pragma once

#include "media/transport/medianet_types.h"

// Makes the 128 table bytes (luminance then chrominance, zigzag order) for a Q below 128.
void MakeJpegTables(u32 q, u8 out[128]);
// Writes the header into out (room at least 1024 bytes); returns its length.
u32 MakeJpegHeader(u8* out, u32 type, u32 w8, u32 h8, const u8* tables, u32 tableLen, u16 restart);
