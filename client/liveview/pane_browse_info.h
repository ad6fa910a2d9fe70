// The browse record of one global pane and the result codes of a browse.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_data.h"
#include "nvrlink/core/msg/dev_records.h"

// Result codes of CMonitorBodyPaneUI::BrowseEncoder, kept in TPaneBrowseInfo::wResult.
enum EBrowseResult : uint16_t {
    BROWSE_OK = 0,
    BROWSE_NO_RIGHT = 1,
    BROWSE_VIEW_REFUSED = 2,
    BROWSE_VIEW_UNREADABLE = 3,
    BROWSE_UNCHANGED = 4,
    BROWSE_NO_NVR_OR_DEVICE = 5,
    BROWSE_LOW_MEMORY = 7,
    BROWSE_PORT_IN_USE = 8,
    BROWSE_NO_CHANNEL_OR_PORT = 10,
    BROWSE_DECODER_EXCEPTION = 11,
    BROWSE_DECODER_FAILED = 12,
    BROWSE_START_REFUSED = 13,
    BROWSE_REPLY_MISMATCH = 14,
    BROWSE_NO_PORT_CONFIG = 15,
    BROWSE_NET_PARAM_FAILED = 16,
    BROWSE_PLAY_FAILED = 17,
    BROWSE_NO_RECORD = 18,
    BROWSE_INVALID_TARGET = 19,
    BROWSE_NVR_NOT_READY = 21,
    BROWSE_OLD_NVR_PANE = 22,
    BROWSE_DEVICE_OFFLINE = 23,
    BROWSE_ALREADY_VIEWING = 24,
    BROWSE_DEVICE_GONE = 25,
    BROWSE_DEFERRED = 26,
    BROWSE_DEVICE_OVER_LIMIT = 28,
};

// Codes a re-browsing caller leaves alone; on any other non-zero code it stops rendering.
inline bool BrowseResultIsFailure(uint16_t code) {
    return code != BROWSE_OK && code != BROWSE_ALREADY_VIEWING && code != BROWSE_DEFERRED;
}

constexpr uint16_t PANE_NO_INSTANCE = 0xFFFB;
constexpr uint8_t PANE_NO_DEVICE = 255;
constexpr uint8_t PANE_NO_CHANNEL = 255;

enum EPaneState : int32_t { PANE_IDLE = 0, PANE_REQUESTED = 1, PANE_VIEWING = 2 };

// Bytes of TBrowseParam's last four: exchange mode, transfer mode, proxy marker, channel type.
enum EBrowseTail { BP_MODE = 0, BP_TRAMODE = 1, BP_SCREEID = 2, BP_CHNTYPE = 3 };
enum EExchangeMode : uint8_t { XMODE_NONE = 0, XMODE_VIDEO = 1, XMODE_AUDIO = 2, XMODE_AV = 3 };
// "ScreeID" of a stream carried by the P2P proxy.
constexpr uint8_t SCREEN_P2P = 2;

struct TPaneBrowseInfo {
    int32_t nWndId = 0;  // play-window index + 4
    uint16_t wNvrInsId = PANE_NO_INSTANCE;
    uint16_t wNvrLocalId = 0;
    uint8_t byDevId = PANE_NO_DEVICE;
    uint8_t byChnId = PANE_NO_CHANNEL;
    uint8_t byMinor = 0;
    uint8_t bySavedStream = 0;
    uint16_t wResult = 0;
    int32_t nState = PANE_IDLE;
    TPaneViewInfo tView{};
    TBrowseParam tParam{};
    std::string strText;
    int32_t nRollState = 0;
    int32_t nRollPos = -1;
};
