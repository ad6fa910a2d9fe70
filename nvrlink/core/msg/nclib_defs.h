// Numbers of the client library: result codes, OSP addressing, the events it sends and
// handles itself, and the window messages of its results.
#ifndef NVRLINK_CORE_NCLIB_DEFS_H
#define NVRLINK_CORE_NCLIB_DEFS_H

#include <cstdint>

// Result codes.
constexpr uint16_t NCLIB_OK = 0;
constexpr uint16_t NCLIB_TIMEOUT = 1;
constexpr uint16_t NCLIB_NOT_LOGIN = 10;
constexpr uint16_t NCLIB_WAIT_FAILED = 13;
constexpr uint16_t NCLIB_ERROR = 51;
constexpr uint16_t NCLIB_APP_FAILED = 53;
constexpr uint16_t NCLIB_NOT_CONNECTED = 56;
constexpr uint16_t NCLIB_INVALID_INS = 0xFFFB;

// OSP addressing.
constexpr uint16_t NCLIB_APP_ID = 27;
constexpr uint32_t NCLIB_NVR_IID = 0x130000;  // application 19, instance 0
constexpr uint16_t NCLIB_MAX_INS = 254;
constexpr uint16_t NCLIB_MAX_CLIENT_INS = 128;
constexpr uint32_t NCLIB_PORT_BASE_DEFAULT = 21000;

// Connection states.
enum ENcConnState : uint32_t {
    NCSTATE_IDLE = 0,
    NCSTATE_CONN = 1,
    NCSTATE_LOGOUT = 2,
    NCSTATE_LOGIN = 3,
    NCSTATE_NORMAL = 4
};

// NVR events and the library's internal events and timers, named as in the event tables.
#include "nvrlink/core/nvr_events.h"

// Internal events of the instance task that the event tables do not list.
constexpr uint16_t EV_NCLIB_SET_DELAY_TIMER = 45011;
constexpr uint16_t EV_NCLIB_DELAY_TIMER = 45012;
constexpr uint16_t EV_NCLIB_CHECK_TIMER = 45013;

// Window messages of the results, named as in the window-message table.
#include "nvrlink/core/nclib_wm.h"

#endif
