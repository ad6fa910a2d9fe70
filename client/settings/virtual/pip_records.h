// The picture-in-picture channels of the NVR's virtual channel (kind 3): the channel record,
// the settings common to all channels, the grid of the little pictures and the record a
// write sends. Packed, little-endian, byte for byte what the NVR keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"

#pragma pack(push, 1)

struct TPipPicture {
    uint8_t byDevId;
    uint8_t abyReserved1[4];
    uint8_t byFlag;
    uint8_t abyReserved2[2];
    uint16_t wX;
    uint16_t wY;
    uint16_t wWidth;
    uint16_t wHeight;
    uint8_t abyReserved3[2];
};

struct TPipChnCfg {
    uint8_t byChnNo;   // from 1
    char achName[32];  // no terminator when all 32 bytes are used
    uint8_t byReserved1;
    uint8_t byFrameRate;
    uint16_t wBitRate;
    uint16_t wWidth;
    uint16_t wHeight;
    uint16_t wLayout;  // little-picture cells: 4, 9 or 16
    uint16_t wLittleCount;
    TPipPicture tMain;
    TPipPicture atLittle[16];
    uint8_t byAudioDevId;
    uint8_t byReserved2;
    uint8_t byIFrameInterval;
    uint8_t abyReserved3[64];
};

struct TPipCommon {
    uint16_t wUploadCap;
    uint8_t byMaxDelay;
    uint8_t abyReserved[8];
};

#pragma pack(pop)

static_assert(sizeof(TPipPicture) == 18);
static_assert(offsetof(TPipPicture, byFlag) == 5);
static_assert(offsetof(TPipPicture, wX) == 8);
static_assert(sizeof(TPipChnCfg) == 418);
static_assert(offsetof(TPipChnCfg, byFrameRate) == 34);
static_assert(offsetof(TPipChnCfg, tMain) == 45);
static_assert(offsetof(TPipChnCfg, atLittle) == 63);
static_assert(offsetof(TPipChnCfg, byAudioDevId) == 351);
static_assert(offsetof(TPipChnCfg, abyReserved3) == 354);
static_assert(sizeof(TPipCommon) == 11);

constexpr int kPipChannelsHeld = 4;
constexpr size_t kPipWriteSize = sizeof(TPipChnCfg) + sizeof(TPipCommon);
static_assert(kPipWriteSize == 429);

struct TPipCell {
    int left, top, right, bottom;
};
// The cells of `count` little pictures over the rectangle, row by row, in a square grid of
// the integer square root of the count.
std::vector<TPipCell> ComputeGridCells(int count, int left, int top, int right, int bottom);

// The name a channel record holds: at most 32 bytes, cut before a double-byte character
// that the field does not hold whole.
std::string PipChannelName(const TPipChnCfg& rec);
// The first 32 bytes of a typed name, cut at a character boundary of the code page.
std::string CutPipName(const std::string& name);

// The channels PIP offers: the NVR's count, but no more than the records the window holds.
int PipChannelsOffered(int capabilityCount);

// What the window collects for a write.
struct TPipEdit {
    uint8_t byChnNo = 1;
    std::string name;
    uint16_t wLayout = 4;
    uint8_t byMainDev = 0;  // 0: no main picture chosen
    struct TLittle {
        int cell;  // 0-based cell of the layout
        uint8_t dev;
        uint8_t flag;
    };
    std::vector<TLittle> little;  // the chosen little pictures, in cell order
    uint8_t byAudioDev = 0;
    uint16_t wWidth = 1920, wHeight = 1080;
    uint8_t byFrameRate = 30;
    uint32_t bitRate = 0, iFrame = 0, uploadCap = 0, maxDelay = 0;  // the edits, as typed
};
// Checks the edit and fills the channel record (starting from `rec`, as read) and the common
// bytes. 0 when done, else the number of the message that says why not: 11781 no main
// picture, 11782 no little picture, 11785 an encoding value of 0.
CTextNo BuildPipWrite(const TPipEdit& edit, TPipChnCfg* rec, TPipCommon* common);
// Fills the record and the common bytes from the edit without checking it (the edits of a
// channel kept while another is shown).
void ApplyPipEdit(const TPipEdit& edit, TPipChnCfg* rec, TPipCommon* common);
// The 429 bytes of a write: the channel record, then the common bytes.
std::vector<uint8_t> PipWriteBytes(const TPipChnCfg& rec, const TPipCommon& common);
