// The six descriptive attributes of the 256 camera channels of an NVR that reports to a
// GB/T 28181 platform, and their form on the NVR: 16 user-data blocks named
// "xinjianggbdata1".."xinjianggbdata16", each holding 16 cameras as ASCII digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kGbCameras = 256, kGbAttrs = 6, kGbBlocks = 16, kGbCamerasPerBlock = 16;
// A camera's 16 characters (two for the place, one for each other attribute, nine reserved);
// the block's last camera has eight reserved, so that a block is 255 characters.
constexpr size_t kGbCameraChars = 16, kGbBlockChars = kGbCamerasPerBlock * kGbCameraChars - 1;
// The largest 1-based value of each attribute: place, camera type, installation, use, fill
// light, direction.
constexpr std::array<uint8_t, kGbAttrs> kGbAttrMax = {10, 4, 2, 3, 3, 8};

using TGbAttrTable = std::array<uint8_t, kGbCameras * kGbAttrs>;

// The user-data name of block `block` (1 to 16).
std::string GbBlockName(size_t block);
// The block's cameras from its stored text (`len` characters; missing or non-digit ones 0).
void ParseGbBlock(const char* text, size_t len, size_t block, TGbAttrTable* table);
// The block's text of the table's cameras.
std::string FormatGbBlock(const TGbAttrTable& table, size_t block);
// Whether any attribute of the block's cameras differs between the two tables.
bool GbBlockChanged(const TGbAttrTable& a, const TGbAttrTable& b, size_t block);
// Values of 0 or above their attribute's largest become 1.
void ClampGbAttrs(TGbAttrTable* table);
