// The records of the NVR's virtual channel as they travel: the mosaic and zero-encode
// configurations, the front-end resource entries and the per-source video-area records of
// the mosaic editor. All are packed, little-endian, byte for byte what the NVR keeps.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Kind 1: several front-end channels composed into one picture.
struct TVirtualChnMosaicCfg {
    uint8_t byFrameRate;
    uint16_t wBitRate;  // kbit/s
    uint16_t wWidth;
    uint16_t wHeight;
    uint16_t wStyle;  // screen style code
    // One key per pane: byte 0 the device number (0 = none), byte 5 the channel index; the
    // other bytes keep what was read.
    uint8_t abySource[16][8];
    uint8_t byOffline;  // carried through unread
    uint8_t abyReserved[64];
};

// Kind 2: the NVR encodes without sources of the client's choosing.
struct TVirtualChnZeroEncCfg {
    uint8_t byFrameRate;
    uint16_t wBitRate;
    uint16_t wWidth;
    uint16_t wHeight;
    uint8_t byOffline;  // byte 137 of the mosaic record
    uint8_t byIFrameInterval;
    uint16_t wUploadCap;
    uint8_t byMaxDelay;
    uint8_t abyReserved[60];
};

// One front-end channel the NVR can place in a mosaic, with the resolution it delivers.
struct TPuResItem {
    uint8_t abyKey[8];  // byte 0 device number, byte 5 channel index
    uint16_t wWidth;
    uint16_t wHeight;
    uint8_t abyReserved[2];
};

// The visible region of one mosaic position as the video-area request carries it.
struct TVideoMosaicArea {
    uint8_t abyReserved1[4];
    uint8_t byDevId;
    uint8_t abyReserved2[15];
    uint16_t wWinWidth;
    uint16_t wWinHeight;
    int32_t nSrcX;
    int32_t nSrcY;
    uint16_t wSrcWidth;
    uint16_t wSrcHeight;
    uint8_t byFillMode;
    int32_t nDstX;
    int32_t nDstY;
    int32_t nDstWidth;
    int32_t nDstHeight;
    uint8_t byWindowIndex;
};

#pragma pack(pop)

static_assert(sizeof(TVirtualChnMosaicCfg) == 202);
static_assert(offsetof(TVirtualChnMosaicCfg, abySource) == 9);
static_assert(offsetof(TVirtualChnMosaicCfg, byOffline) == 137);
static_assert(offsetof(TVirtualChnMosaicCfg, abyReserved) == 138);
static_assert(sizeof(TVirtualChnZeroEncCfg) == 72);
static_assert(offsetof(TVirtualChnZeroEncCfg, wUploadCap) == 9);
static_assert(offsetof(TVirtualChnZeroEncCfg, abyReserved) == 12);
static_assert(sizeof(TPuResItem) == 14);
static_assert(sizeof(TVideoMosaicArea) == 54);
static_assert(offsetof(TVideoMosaicArea, wWinWidth) == 20);
static_assert(offsetof(TVideoMosaicArea, byFillMode) == 36);
static_assert(offsetof(TVideoMosaicArea, nDstX) == 37);
static_assert(offsetof(TVideoMosaicArea, byWindowIndex) == 53);

// The kinds of configuration the NVR reports and takes.
enum EVirtualKind : uint8_t {
    kVirtualOff = 0,
    kVirtualMosaic = 1,
    kVirtualZeroEncode = 2,
    kVirtualPip = 3,  // written by the picture-in-picture window only
};

constexpr uint8_t kSourceDevAt = 0, kSourceChnAt = 5;
constexpr int kMosaicSourceKeys = 16;
constexpr int kPuResMax = 255;
constexpr uint16_t kNoSource = 255;

// The grid of a screen style code, rows x columns, and the panes it counts. The two are
// separate lookups: a code outside the table lays one pane out and counts none.
struct TScreenGrid {
    int rows;
    int cols;
};
TScreenGrid ScreenStyleGrid(int style);
int ScreenStylePanes(int style);

// The zero-encode record's bytes 0 to 7 and its 64 bytes from byte 12 copied into the
// mosaic record, so that the controls both kinds share show the same values.
void CopyZeroEncodeIntoMosaic(const uint8_t* reply, size_t len, TVirtualChnMosaicCfg* mosaic);
