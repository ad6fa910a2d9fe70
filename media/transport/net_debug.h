// Debug level and the process-wide switches of the transport (set by the settings file and the
// shell commands), plus the level-gated trace print.
#pragma once

#include <atomic>

#include "media/transport/net_os.h"

// Set by the shell commands while the library's tasks read it, hence atomic.
extern std::atomic<s32> g_nMedianetDebug;      // 0 = quiet; 255 = every level but 5
extern std::atomic<u16> g_wMedianetDebugPort;  // port filter of pdinfo

// A switch that the shell sets from any thread while a task reads it; copyable, so the
// switches can still be reset as a whole.
template <class T>
struct TSharedSwitch : std::atomic<T> {
    using std::atomic<T>::operator=;
    constexpr TSharedSwitch(T v = T()) : std::atomic<T>(v) {}
    TSharedSwitch(const TSharedSwitch& o) : std::atomic<T>(o.load()) {}
    TSharedSwitch& operator=(const TSharedSwitch& o) {
        this->store(o.load());
        return *this;
    }
};

// Process-wide switches (see the settings table of the library start-up).
struct TMedianetSwitches {
    BOOL32 bRawSend = 0;
    u8 byTosType = 2;
    u8 byTosAudio = 184, byTosVideo = 184, byTosData = 184;
    u8 byTtl = 64;
    u8 byChecksum = 1;
    u32 dwAddMcastIf = 0;
    s32 nFrameRelyMode = 0;
    BOOL32 bForceH263Plus = 0;
    TSharedSwitch<BOOL32> bRtcpTaskOn{0};  // read by the RTCP task on each pass
    s32 nLess1M = 300;
    s32 nMore1M = 200;
    TSharedSwitch<u32> dwRtcpPeriodMs{5000};
    BOOL32 bRepeatSend = 1;
    BOOL32 bFrameDelivery = 1;
    BOOL32 bSelfTestSend = 0;
    s32 nSndDiscardSpan = 0;
    s32 nRcvDiscardSpan = 0;
    s32 nSleepBytes = 131072;
    s32 nH263DSend = 0;
};
extern TMedianetSwitches g_tMnSwitch;
extern u32 g_dw4KFrameNum;

inline bool MnLevel(s32 a) {
    const s32 level = g_nMedianetDebug.load(std::memory_order_relaxed);
    return level == a || (level == 255 && a != 5);
}
inline bool MnLevel(s32 a, s32 b) { return MnLevel(a) || MnLevel(b); }

#define MN_TRACE(level, ...)                          \
    do {                                              \
        if (MnLevel(level)) mnos::Print(__VA_ARGS__); \
    } while (0)

#define MN_TRACE2(a, b, ...)                         \
    do {                                             \
        if (MnLevel(a, b)) mnos::Print(__VA_ARGS__); \
    } while (0)
