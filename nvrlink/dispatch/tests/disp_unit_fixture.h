// A dispatcher outside any connection: handlers are fed crafted messages and the items
// they hand to the result sink are kept with a copy of their records.
#ifndef NVRLINK_DISPATCH_TESTS_DISP_UNIT_FIXTURE_H
#define NVRLINK_DISPATCH_TESTS_DISP_UNIT_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/dispatch/disp_names.h"

// Drives a dispatcher D on the test's own thread: Feed or FeedEx builds a message and calls the
// handler, what the handler passes to NcLibMsgSink lands in CopySink, and the test reads it from
// Got(). The list and the sink pointer are process-wide, so SetUp installs the sink and clears the
// list, and TearDown puts the earlier sink back.
struct TGot {
    uint16_t msg;
    uint16_t result;
    uintptr_t lParam;
    bool sent;
    std::vector<uint8_t> rec;
};

inline std::vector<TGot>& Got() {
    static std::vector<TGot> v;
    return v;
}

inline int CopySink(TMsgItemNode* item) {
    TGot g{item->wMsgId, (uint16_t)item->dwWParam, item->dwLParam, item->wSendMode == MSG_MODE_SEND, {}};
    // dwLParam is read as a record address only for MSG_MODE_SEND; otherwise it is a plain value
    // and rec stays empty.
    if (g.sent && item->wBufLen) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(item->dwLParam);
        g.rec.assign(p, p + item->wBufLen);
    }
    Got().push_back(g);
    return 0;
}

template <class D>
class DispUnit : public ::testing::Test {
public:
    void SetUp() override {
        m_tInfo.wInsId = 3;
        cfg = std::make_unique<CNCInsCfg>(&m_tInfo);
        data = std::make_unique<CNCLibData>(cfg.get());
        disp.m_pInsCfg = cfg.get();
        disp.m_pLibData = data.get();
        disp.SetWnd(0x1234);
        m_pSink = NcLibMsgSink;
        NcLibMsgSink = &CopySink;
        Got().clear();
    }
    void TearDown() override {
        disp.UnSetWnd(0x1234);
        disp.m_pInsCfg = nullptr;
        NcLibMsgSink = m_pSink;
    }
    // Feeds `event` with `body` as the NVR would send it; `wEvent` differs for a time-out.
    int Feed(uint16_t event, const std::vector<uint8_t>& body, uint16_t result = 0, uint16_t value = 0,
             uint16_t wEvent = 0) {
        CNvrMsg m;
        m.SetEvent(wEvent ? wEvent : event);
        m.SetResult(result);
        m.SetValue(value);
        m.SetMsgBody(body.data(), (uint32_t)body.size());
        return disp.HandleEvent(event, &m);
    }
    int FeedEx(uint16_t event, const std::vector<uint8_t>& body, uint16_t value = 0) {
        auto m = std::make_unique<CNvrMsgExt>();
        m->SetEvent(event);
        m->SetValue(value);
        m->SetMsgBody(body.data(), (uint32_t)body.size());
        return disp.HandleEventEx(event, m.get());
    }
    // The handler is looked up by the awaited reply, while the message carries the timer event and
    // no body.
    int Timeout(uint16_t firstAwaited) { return Feed(firstAwaited, {}, 0, 0, EV_NCLIB_RSPMSG_TIMER_TIMEOUT); }

    // Members are destroyed in reverse order, so disp goes before the data and cfg it points to.
    TNcConInfo m_tInfo{};
    std::unique_ptr<CNCInsCfg> cfg;
    std::unique_ptr<CNCLibData> data;
    D disp;
    TNcLibMsgSink m_pSink = nullptr;
};

// Little-endian: bytes 2, 0, 3, 0 give (3 << 16) | 2. The caller must ensure off + 3 is inside v;
// the cast keeps a top byte of 0x80 or more out of the sign bit.
inline uint32_t U32At(const std::vector<uint8_t>& v, size_t off) {
    return v[off] | v[off + 1] << 8 | v[off + 2] << 16 | (uint32_t)v[off + 3] << 24;
}

#endif
