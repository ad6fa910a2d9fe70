// Caption bitmaps for the front ends that overlay a picture of their caption: the caption's
// lines drawn white with a dark outline into a 16-grey picture, the 4-bit BMP file of it,
// and the 1,024-byte packets that carry the file to the device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kDvsBmpHeadLen = 118;
constexpr size_t kDvsBmpPacketLen = 1055;
constexpr size_t kDvsBmpPieceLen = 1024;

// A picture of grey levels 0 to 15, rows from the top.
struct TOsdGrey {
    int width = 0, height = 0;
    std::vector<uint8_t> levels;
};

// The grey level of a colour: (blue + green + red) / 51.
uint8_t OsdGreyLevel(uint32_t rgb);

// The 4-bit BMP file of the picture: the 118-byte head (its size field 14, the 16 grey
// entries), rows from the bottom, two pixels a byte, the left one in the high nibble. The
// width must be even.
std::vector<uint8_t> BuildOsdBmpFile(const TOsdGrey& grey);

// The packets of a file for the device's caption number: each repeats the file's width and
// height words and the count, numbered from 1, with at most 1,024 data bytes; none for a
// file of more pieces than the 16-bit numbers count.
std::vector<std::array<uint8_t, kDvsBmpPacketLen>> BuildOsdPackets(const std::vector<uint8_t>& file, uint8_t caption);

class OSDGen {
public:
    virtual ~OSDGen() = default;
    // The lines (text of the current language's code page), right-aligned or not, drawn into
    // a picture sized as the device expects; `language` is the number of the language switch
    // (1 simplified Chinese). Empty when no line is given.
    TOsdGrey Generate(const std::vector<std::string>& lines, bool alignRight, int language) const;
};

// A caption's text as the picture shows it: at most 64 bytes, not ending inside a double-byte
// character, at most three lines, "□" as a blank.
std::vector<std::string> OsdCaptionLines(std::string text);
