// Fixture of the dispatcher tests against the NVR simulator: the dispatchers of a
// logged-in NVR, the simulator's replies, and a log of the records sent to the windows.
#ifndef NVRLINK_DISPATCH_TESTS_DISP_SIM_FIXTURE_H
#define NVRLINK_DISPATCH_TESTS_DISP_SIM_FIXTURE_H

#include <algorithm>
#include <cstring>
#include <map>

#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/tests/sim_fixture.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "nvrlink/dispatch/disp_names.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/sim_live_media.h"

namespace disptest {

// Records of sent messages, by message id, kept beside the window-message log.
struct TRecLog {
    std::mutex m;
    std::multimap<uint16_t, std::vector<uint8_t>> recs;
};
inline TRecLog& Recs() {
    static TRecLog log;
    return log;
}
inline int RecSink(TMsgItemNode* item) {
    if (item->wSendMode == MSG_MODE_SEND && item->wBufLen) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(item->dwLParam);
        std::lock_guard<std::mutex> g(Recs().m);
        Recs().recs.emplace(item->wMsgId, std::vector<uint8_t>(p, p + item->wBufLen));
    }
    return WmLog::Sink(item);
}
inline std::vector<std::vector<uint8_t>> RecsOf(uint16_t wm) {
    std::lock_guard<std::mutex> g(Recs().m);
    std::vector<std::vector<uint8_t>> v;
    auto [a, b] = Recs().recs.equal_range(wm);
    for (auto it = a; it != b; ++it) v.push_back(it->second);
    return v;
}

class DispSimTest : public SimTest {
protected:
    void SetUp() override {
        NcDispInstall();
        SimTest::SetUp();
        nvrsim::CNvrSim::Instance().Configure(m_tConfig);
        NcLibMsgSink = &RecSink;
        {
            std::lock_guard<std::mutex> g(Recs().m);
            Recs().recs.clear();
        }
        std::vector<nvrsim::TSimRecord> store;
        for (uint32_t i = 0; i < 1300; i++)
            store.push_back({(uint8_t)(i % 4), 86400 * 3 + i * 60, 86400 * 3 + i * 60 + 59, 1, 1000 + i});
        nvrsim::SetSimRecords(store);
        ASSERT_TRUE(ToNormal());
        video = Cfg()->m_pcManager->GetVideoDisp();
        record = Cfg()->m_pcManager->GetNVRRecord();
        camera = Cfg()->m_pcManager->GetCameraDisp();
        pic = Cfg()->m_pcManager->GetPicDisp();
        ASSERT_TRUE(video && record && camera && pic && Cfg()->m_pcManager->GetAudioDisp());
        for (IDispEvent* d : {(IDispEvent*)video, (IDispEvent*)record, (IDispEvent*)camera, (IDispEvent*)pic})
            d->SetWnd(0x77);
    }
    void TearDown() override {
        for (IDispEvent* d : {(IDispEvent*)video, (IDispEvent*)record, (IDispEvent*)camera, (IDispEvent*)pic})
            if (d) d->UnSetWnd(0x77);
        nvrsim::CSimLiveMedia::Instance().StopAll();
        SimTest::TearDown();
        // The library task handles the node's disconnect after the call returns; the next
        // test may reuse the slot only once it is through (as the core's own fixtures do).
        OspTaskDelay(150);
        NcLibSetTimings(TNcLibTimings{});
    }
    // The body of the next request `event` the simulator receives.
    std::vector<uint8_t> LastBody(uint16_t event) {
        int n = ++m_mSeen[event];
        EXPECT_GE(nvrsim::CNvrSim::Instance().WaitRequest(event, 30000, n), n);
        std::vector<uint8_t> b;
        int k = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == event && ++k == n) b = r.body;
        return b;
    }
    std::map<uint16_t, int> m_mSeen;
    TWm WaitWm(uint16_t wm) {
        TWm w{};
        EXPECT_TRUE(WmLog::Get().Wait(ins, wm, &w, &pos)) << NcLibGetWmName(wm);
        return w;
    }
    static TBrowseParam View() {
        TBrowseParam v;
        v.tSrc.tDevNo.byDevId = 1;
        v.tSrc.tDevNo.byDevType = 2;
        v.tSrc.bValid = 1;
        v.tSrc.ChnIdx = 0;
        v.tDst.tDevNo.byDevType = 2;
        v.tDst.ChnIdx = 4 + 3;  // pane 3
        v.tDst.dwReserved8 = 0x0100007F;
        v.tDst.wReserved12 = 30000;
        v.abyReserved[0] = 3;  // video and audio
        return v;
    }

    nvrsim::TSimConfig m_tConfig;
    IVideoDisp* video = nullptr;
    INVRRecord* record = nullptr;
    ICameraDisp* camera = nullptr;
    IPicDisp* pic = nullptr;
};

}  // namespace disptest

#endif
