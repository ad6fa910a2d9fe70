// The playback tab against the simulated NVR: the tab's NVR side is the simulator's record
// dispatcher, the client core's record handler reaches the tab through a main window that
// holds it, and the library's results are handed to the two as the main window would.
#pragma once

#include <arpa/inet.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "client/core/nclib_msg_record.h"
#include "client/core/tests/fake_main_frame.h"
#include "client/playback/playback_tab.h"
#include "client/playback/tests/task_tip_watch.h"
#include "testing/support/clip_support.h"
#include "media/transport/tests/test_util.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "testing/support/test_support.h"

namespace pbtest {

struct TSimTabEnv : IPlaybackTabEnv {
    INVRRecord* record = nullptr;
    uint16_t version = 0x3214;
    uint32_t now = 0;
    std::map<int, uint16_t> ports;  // play channel -> receive port
    std::vector<std::string> tips;
    INVRRecord* Record(uint8_t) override { return record; }
    uint16_t NvrVersion(uint8_t) override { return version; }
    uint32_t Now() override { return now ? now : IPlaybackTabEnv::Now(); }
    std::string picPath;
    std::string PicPath() override { return picPath; }
    std::string CameraName(uint8_t, uint8_t, uint8_t) override { return "cam/1:front"; }
    bool PlayChnRecord(uint8_t, int chn, uint8_t out[16]) override {
        std::memset(out, 0, 16);
        uint16_t& p = ports[chn];
        if (!p) p = static_cast<uint16_t>(mntest::FreePortPair() & ~1);
        const uint32_t ip = htonl(INADDR_LOOPBACK);
        std::memcpy(out + 8, &ip, 4);
        std::memcpy(out + 12, &p, 2);
        return true;
    }
};

struct TSimRecLink : INcRecLink {
    INVRRecord* record = nullptr;
    bool HasNvr(uint16_t) override { return true; }
    uint16_t NvrVersion(uint16_t) override { return 0x3214; }
    uint32_t NvrAddress(uint16_t) override { return htonl(INADDR_LOOPBACK); }
    bool ProxyInfo(uint16_t, uint32_t* a) override {
        *a = 0;
        return false;
    }
    void ProxyChnPort(uint16_t, uint8_t, uint16_t* v, uint16_t* a) override { *v = *a = 0; }
    void DecParam(uint16_t, uint32_t out[4]) override { std::memset(out, 0, 16); }
    void TryNat(uint16_t, uint16_t) override {}
    INVRRecord* Record(uint16_t) override { return record; }
};

struct TTabFrame : CFakeMainFrame, INcPlaybackSink {
    INcPlaybackTab* tab = nullptr;
    NcPlaybackSinkSlot::Registration m_playbackReg{this};
    INcPlaybackTab* PlaybackTab() override { return tab; }
    void RefreshPlayback(uint16_t) override {}
};

// The clip the simulator streams: testsrc2 frames made with ffmpeg.
inline bool SetClip(const std::filesystem::path& dir, int frames, int w, int h) {
    const auto clipPath = dir / "clip.h264";
    if (!codectest::MakeH264Clip(clipPath, frames, w, h, 10, 0)) return false;
    std::vector<nvrsim::TSimFrame> clip;
    for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(clipPath)))
        clip.push_back({codectest::FourByteStartCodes(u.bytes, 6), u.key});
    nvrsim::CSimLiveMedia::Instance().SetClip(clip, w, h);
    return !clip.empty();
}

// The library's results in the order it sent them (message, result word, record).
struct TResult {
    uint16_t wm;
    uint16_t result;
    std::vector<uint8_t> rec;
};
inline std::mutex g_resultsMutex;
inline std::vector<TResult> g_results;
inline int OrderedSink(TMsgItemNode* item) {
    if (item->wSendMode == MSG_MODE_SEND && item->wBufLen) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(item->dwLParam);
        std::lock_guard<std::mutex> g(g_resultsMutex);
        g_results.push_back({item->wMsgId, static_cast<uint16_t>(item->dwWParam), {p, p + item->wBufLen}});
    }
    return disptest::RecSink(item);
}

// Hands each new record result to the tab or to the core's handler, as the main window's
// message loop does.
class CResultPump {
public:
    CResultPump(CPlaybackTab* tab, CNclibMsgNVRRecordHandle* handler, uint16_t ins)
        : m_pTab(tab), m_pHandler(handler), m_wIns(ins) {
        std::lock_guard<std::mutex> g(g_resultsMutex);
        g_results.clear();
        NcLibMsgSink = &OrderedSink;
    }
    void Run() {
        std::vector<TResult> fresh;
        {
            std::lock_guard<std::mutex> g(g_resultsMutex);
            fresh.assign(g_results.begin() + static_cast<long>(m_nSeen), g_results.end());
            m_nSeen = g_results.size();
        }
        for (TResult& r : fresh) {
            if (m_pTab->OnRecordQueryMsg(r.wm, r.result, r.rec.data(), static_cast<uint32_t>(r.rec.size()))) continue;
            m_pHandler->Handle(nullptr, r.wm, static_cast<WPARAM>(m_wIns) << 16 | r.result,
                               reinterpret_cast<LPARAM>(r.rec.data()));
        }
    }
    // Runs the pump until `done` holds; false after a generous bound (the simulator and
    // the decoders run at the machine's pace).
    template <class F>
    bool Until(F done, int timeoutMs = 30000) {
        return corvane_test::WaitUntil(
            [&] {
                Run();
                return bool(done());
            },
            timeoutMs, 20);
    }

private:
    CPlaybackTab* m_pTab;
    CNclibMsgNVRRecordHandle* m_pHandler;
    uint16_t m_wIns;
    size_t m_nSeen = 0;
};

}  // namespace pbtest
