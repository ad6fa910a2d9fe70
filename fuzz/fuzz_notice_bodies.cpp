// Replies and notices of an NVR on their whole way to a window: the domain dispatchers hand
// what they make of a body to the result queue, the pump delivers it, and the window reads
// the longest fixed record it may read from such a buffer. The first input bytes pick the
// dispatcher, one of its events and the form (as in the dispatch fuzz target); the rest is
// the body, of any length, none included. Nothing may be read past what the queue delivered.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/slot_alloc.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/log_disp.h"
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tv_disp.h"
#include "nvrlink/dispatch/user_disp.h"
#include "nvrlink/dispatch/video_disp.h"

namespace {

constexpr uintptr_t kWindow = 0x51;
constexpr uintptr_t kMainWindow = 0x52;

// Whether each queued item carries a buffer, in queue order (the sink and the pump run on
// this thread, one input at a time).
std::deque<bool> g_modes;

// Every byte of the longest record, kept where the compiler cannot drop the reads.
volatile uint8_t g_sum;
void Read(const uint8_t* rec) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < NCLIB_GUI_RECORD_MIN; i++) sum = uint8_t(sum + rec[i]);
    g_sum = sum;
}

// The windows' side: a window reads its longest record from a buffer; the main window frees it.
struct TWindows final : CMsgHandler {
    int Send(uintptr_t wnd, uint32_t msg, uintptr_t, uintptr_t lp) override {
        if (wnd == kMainWindow && msg == m_wFreeMsg) {
            CSlotAlloc::Instance()->Free(reinterpret_cast<void*>(lp));
        } else if (wnd == kWindow) {
            const bool buffer = !g_modes.empty() && g_modes.front();
            if (!g_modes.empty()) g_modes.pop_front();
            if (buffer && lp) Read(reinterpret_cast<const uint8_t*>(lp));
        }
        return 1;
    }
    const char* GetMsgName(uint32_t) override { return ""; }
    int IsWndValid(uintptr_t) override { return 1; }
    void Wake(CMsgQueue*) override {}
};

int Sink(TMsgItemNode* item) {
    CMsgQueue* q = CMsgQueue::Instance();
    if (!q) return -1;
    const int rc = q->MessageProc(item);
    // The queue's copy decides whether a buffer travels (an empty one does not).
    if (rc == 0) g_modes.push_back(item->wSendMode == MSG_MODE_SEND);
    return rc;
}

struct TWorld {
    TNcConInfo info{};
    std::unique_ptr<CNCInsCfg> cfg;
    std::unique_ptr<CNCLibData> data;
    TWindows windows;
    CAudioDisp audio;
    CCameraDisp camera;
    CVideoDisp video;
    CNVRRecord record;
    CPicDisp pic;
    CNVRDisp nvr;
    CLogDisp log;
    CPUDisp pu;
    CTVDisp tv;
    CUserDisp user;
    TWorld() {
        OspInit(0, 0, nullptr, 512, 1024);
        std::atexit([] { OspQuit(); });
        g_byNcLogLevel = 0;
        g_dwNcLibPrintMask = 0;
        info.wInsId = 3;
        cfg = std::make_unique<CNCInsCfg>(&info);
        data = std::make_unique<CNCLibData>(cfg.get());
        windows.m_hWnd = kMainWindow;
        CMsgQueue::Instance()->m_pHandler = &windows;
        for (IDispEvent* d :
             {(IDispEvent*)&audio, (IDispEvent*)&camera, (IDispEvent*)&video, (IDispEvent*)&record, (IDispEvent*)&pic,
              (IDispEvent*)&nvr, (IDispEvent*)&log, (IDispEvent*)&pu, (IDispEvent*)&tv, (IDispEvent*)&user}) {
            d->m_pInsCfg = cfg.get();
            d->m_pLibData = data.get();
            d->SetWnd(kWindow);
        }
    }
    ~TWorld() = delete;  // lives to the end of the run
};

template <class D>
void Feed(D& disp, uint32_t pick, uint8_t form, const uint8_t* body, size_t len) {
    auto rows = D::Events();
    const auto& row = rows[pick % rows.size()];
    if (form % 3 == 1) {
        auto m = std::make_unique<CNvrMsgExt>();
        m->SetEvent(row.wEvent);
        m->SetMsgBody(body, (uint32_t)len);
        disp.HandleEventEx(row.wEvent, m.get());
        return;
    }
    auto m = std::make_unique<CNvrMsg>();
    m->SetEvent(form % 3 == 2 ? EV_NCLIB_RSPMSG_TIMER_TIMEOUT : row.wEvent);
    m->SetResult(form);
    m->SetMsgBody(body, (uint32_t)len);
    disp.HandleEvent(row.wEvent, m.get());
}

const uint16_t kVersions[] = {12800, 12819, 12820, 12821, 12822, 12810, 12811};
const uint8_t kTypes[] = {40, 65, 181};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TWorld* w = new TWorld;
    if (size < 3) return 0;
    NcLibMsgSink = &Sink;
    w->data->SetVersion(kVersions[data[2] % 7]);
    const uint8_t which = data[0] % 10, form = data[2] / 7;
    const uint32_t pick = data[1] | (uint32_t)(data[0] / 10) << 8;
    w->data->SetTypeCode(kTypes[(form / 3) % 3]);
    data += 3;
    size -= 3;
    switch (which) {
        case 0: Feed(w->audio, pick, form, data, size); break;
        case 1: Feed(w->camera, pick, form, data, size); break;
        case 2: Feed(w->video, pick, form, data, size); break;
        case 3: Feed(w->record, pick, form, data, size); break;
        case 4: Feed(w->pic, pick, form, data, size); break;
        case 5: Feed(w->nvr, pick, form, data, size); break;
        case 6: Feed(w->log, pick, form, data, size); break;
        case 7: Feed(w->pu, pick, form, data, size); break;
        case 8: Feed(w->tv, pick, form, data, size); break;
        default: Feed(w->user, pick, form, data, size); break;
    }
    while (GetNvrMessage(CMsgQueue::Instance())) {
    }
    g_modes.clear();
    return 0;
}
