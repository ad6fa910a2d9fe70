// Replies and notifications of an NVR as the domain dispatchers receive them: the first
// input bytes pick the dispatcher, one of its events, the form (short, long, time-out), the
// NVR version and its type (a plain NVR or one of the two decoder families); the rest is
// the body. Handlers must never read past the body.
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/log_disp.h"
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tv_disp.h"
#include "nvrlink/dispatch/user_disp.h"
#include "nvrlink/dispatch/video_disp.h"

namespace {

struct TWorld {
    TNcConInfo info{};
    std::unique_ptr<CNCInsCfg> cfg;
    std::unique_ptr<CNCLibData> data;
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
        // The platform stops before the leak check at exit, so log texts still queued for its
        // log task are freed instead of reported.
        std::atexit([] { OspQuit(); });
        g_byNcLogLevel = 0;
        g_dwNcLibPrintMask = 0;
        info.wInsId = 3;
        cfg = std::make_unique<CNCInsCfg>(&info);
        data = std::make_unique<CNCLibData>(cfg.get());
        for (IDispEvent* d :
             {(IDispEvent*)&audio, (IDispEvent*)&camera, (IDispEvent*)&video, (IDispEvent*)&record, (IDispEvent*)&pic,
              (IDispEvent*)&nvr, (IDispEvent*)&log, (IDispEvent*)&pu, (IDispEvent*)&tv, (IDispEvent*)&user}) {
            d->m_pInsCfg = cfg.get();
            d->m_pLibData = data.get();
        }
    }
};

int Sink(TMsgItemNode* item) {
    // Read the whole record the way a window would.
    static uint8_t copy[65536];
    if (item->wSendMode == MSG_MODE_SEND && item->wBufLen)
        std::memcpy(copy, reinterpret_cast<const void*>(item->dwLParam), item->wBufLen);
    return 0;
}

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
    // The upper part of the first byte widens the pick past 256 events.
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
    return 0;
}
