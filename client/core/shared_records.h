// Records the main window shares with the NVR request dispatchers and the playback,
// TV-wall and synopsis windows, as they travel in NVR messages: byte-packed, numbers
// little-endian, each with the defaults its constructor gives. A channel address half
// (TDevChnNo) defaults to 0, 255, 0 in its first three bytes: 255 marks it unset.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"
#include "nvrlink/core/msg/dev_records.h"

// The records are the main window's own views; the client library names some of the same
// records as plain byte blocks, so these live in a namespace of their own.
namespace deskrec {

#pragma pack(push, 1)

// A TV-wall scheme: a 42-byte head and the browse records of its 64 output panes (the
// first of each pane's four tail bytes is the pane's state byte).
struct TTvWallScheme {
    uint32_t dwSchemeId = 0;
    uint8_t abyReserved[4] = {};
    uint8_t byPaneNum = 0;
    char achName[33] = {};
    TBrowseParam atPane[64];
};

// The pane table of a scheme: two words per output.
struct TTvWallPaneTable {
    uint32_t adwPane[64][2] = {};
};

// The pane texts of a scheme: a flag per output, then one text entry per output.
struct TTvWallPaneText {
    uint32_t dwValue1 = 0;
    uint32_t dwValue2 = 0;
    uint16_t wValue3 = 0;
    char achText[132] = {};
    uint8_t byFlag = 0;
};
struct TTvWallPaneTexts {
    uint8_t abyFlag[64] = {};
    TTvWallPaneText atText[64];
};

// The wall's state: its current scheme, which outputs play back, and the client address
// (IPv4, 0 for none) that plays on each output.
struct TTvWallState {
    TTvWallScheme tScheme;
    uint8_t abyPlayback[64] = {};
    uint32_t adwClientIp[64] = {};
};

// The start of a record play.
struct TNvrRecPlayStartInfo {
    uint32_t dwValue0 = 0;
    uint8_t byValue4 = 0;
    TDevChnNo tSrc;
    TDevChnNo tDst;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    uint8_t byValue45 = 0;
    uint8_t abyReserved[4] = {};
    uint32_t dwValue50 = 0;
    uint32_t dwValue54 = 0;
    uint8_t byValue58 = 0;
};

// A synchronised playback group of up to four channels.
struct TPlaybackSyncChn {
    uint8_t byValue0 = 0;
    uint8_t byValue1 = 0;
    TDevChnNo tSrc;
    TDevChnNo tDst;
};
struct TPlaybackSyncGroup {
    uint32_t dwValue0 = 0;
    uint8_t byValue4 = 0;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    TPlaybackSyncChn atChn[4];
    uint8_t abyReserved[4] = {};
    uint32_t dwValue153 = 0;
    uint32_t dwValue157 = 0;
};

// One item of a record-query reply (a reply holds up to 512): the video and audio clock
// rates default to 90000 and 16000. The last eight bytes are not set by the constructor.
struct TRecQueryItem {
    TRecQueryItem() {}
    uint32_t dwValue0 = 0;
    uint8_t abyValue4[4] = {};
    uint32_t adwValue8[4] = {};
    uint32_t dwVideoClock = 90000;
    uint32_t dwAudioClock = 16000;
    uint8_t byValue32 = 1;
    uint8_t byValue33 = 0;
    uint8_t abyUnset[8];
};

// The parameters of a synopsis task: its channel (an address half after the first byte),
// its time range and ten areas. Some bytes are not set by the constructor.
struct TSummaryTaskParam {
    TSummaryTaskParam() {}
    uint8_t byValue0 = 0;
    TDevChnNo tChn;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    uint8_t byValue25 = 0;
    uint8_t abyUnset26[4];
    uint8_t byValue30 = 0;
    uint32_t adwArea[10][2] = {};
    uint16_t wValue111 = 0;
    uint8_t abyValue113[65] = {};
};

// A synopsis task with its parameters, state and two texts.
struct TSummaryTaskInfo {
    TSummaryTaskInfo() {}
    uint32_t dwTaskId = 0;
    uint8_t byValue4 = 0;
    TSummaryTaskParam tParam;
    uint8_t abyUnset183[4];
    uint32_t dwValue187 = 0;
    uint8_t byValue191 = 0;
    uint8_t byValue192 = 0;
    uint32_t adwValue193[3] = {};
    char achText1[250] = {};
    char achText2[250] = {};
    uint32_t adwValue705[4] = {};
};

#pragma pack(pop)

static_assert(sizeof(TBrowseParam) == 36 && sizeof(TDevChnNo) == 16, "browse record and address half");
static_assert(sizeof(TTvWallScheme) == 2346 && offsetof(TTvWallScheme, atPane) == 42, "TV-wall scheme");
static_assert(sizeof(TTvWallPaneTable) == 512 && sizeof(TTvWallPaneTexts) == 9216, "TV-wall pane tables");
static_assert(sizeof(TTvWallState) == 2666, "TV-wall state");
static_assert(sizeof(TNvrRecPlayStartInfo) == 59 && offsetof(TNvrRecPlayStartInfo, dwStart) == 37, "record play start");
static_assert(sizeof(TPlaybackSyncChn) == 34 && sizeof(TPlaybackSyncGroup) == 161, "synchronised playback group");
static_assert(sizeof(TRecQueryItem) == 42 && offsetof(TRecQueryItem, dwVideoClock) == 24, "record-query item");
static_assert(sizeof(TSummaryTaskParam) == 178 && offsetof(TSummaryTaskParam, adwArea) == 31,
              "synopsis task parameters");
static_assert(sizeof(TSummaryTaskInfo) == 721 && offsetof(TSummaryTaskInfo, achText1) == 205, "synopsis task");

}  // namespace deskrec

// The order of the display monitors the main window enumerates: by left edge, then by top
// edge, both ascending.
bool MonitorRectLess(const RECT& a, const RECT& b);

// The module that holds the calling code: the program, or the library the client runs in
// when a host loaded it. Null when it cannot be found.
HMODULE GetOwnModuleHandle();
