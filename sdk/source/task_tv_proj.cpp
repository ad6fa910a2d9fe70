/*
 * Shows one encoder channel on one decoder channel by writing a whole TV-wall scheme with a single
 * used entry, then loading it; a second task stops the running scheme. SetParam takes four bytes
 * that pick the two channels, DoTask looks both up in the NVR's cached library data, and
 * BuildTvProjScheme turns the two records into the scheme. Both tasks check that the NVR is known
 * before they ask for its TV dispatcher.
 */
#include "sdk/source/task_tv_proj.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

// The scheme is a 42-byte head and 64 entries of 36 bytes: 42 + 64 * 36 = 2346. Entry 1 therefore
// starts at byte 78.
constexpr size_t kHead = 42, kEntry = 36, kEntries = 64;
constexpr size_t kDevTypeAt = 1;  // of a media address
constexpr uint8_t kNoDeviceType = 255;

// A media address from a cached channel record: its first 16 bytes without bytes 2-3, 6-7.
void MediaAddress(const uint8_t* rec, uint8_t* out) {
    // Reads 16 bytes, so both cached channel records must be at least that long.
    std::memcpy(out, rec, 16);
    out[2] = out[3] = out[6] = out[7] = 0;
}

ITVDisp* TvDisp(int nvrId) {
    IManagerDisp* m = NcLibGetManagerDisp(static_cast<uint16_t>(nvrId));
    return m ? m->GetTVDisp() : nullptr;
}

}  // namespace

std::vector<uint8_t> BuildTvProjScheme(const uint8_t* src, const uint8_t* dst) {
    std::vector<uint8_t> scheme(NCLIB_TWSTYLE_LEN, 0);
    static_assert(kHead + kEntries * kEntry == NCLIB_TWSTYLE_LEN, "scheme layout");
    StoreLe32(&scheme[0], 1);
    StoreLe32(&scheme[8], 1);
    // An all-zero entry would carry device type 0 instead of "none", so both addresses of each
    // entry are marked first. Entry 0 is overwritten below, which is why this loop has to run
    // before it.
    for (size_t i = 0; i < kEntries; i++) {
        uint8_t* e = &scheme[kHead + i * kEntry];
        e[kDevTypeAt] = kNoDeviceType;       // source: none
        e[16 + kDevTypeAt] = kNoDeviceType;  // destination: none
    }
    uint8_t* first = &scheme[kHead];
    MediaAddress(src, first);
    MediaAddress(dst, first + 16);
    first[32] = 3;
    return scheme;
}

int CTaskLoadTvProj::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    // Without the flag, frame is the four bytes themselves and is copied unchecked; with it, frame
    // is a serial frame that must pass its check.
    if (!flag) {
        std::memcpy(m_abyProj, frame, sizeof(m_abyProj));
        return 1;
    }
    if (CheckSerialFrame(frame, sizeof(m_abyProj), m_abyProj) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskLoadTvProj::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!nvr) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    ITVDisp* tv = TvDisp(m_nNvrId);
    CNCLibData* lib = nvr->GetLibData();
    // With no TV dispatcher or no cached data nothing is sent, and the task still ends as done.
    if (!tv || !lib) {
        SetState(TASK_DONE);
        return;
    }
    // A channel record that is not found stays in its default state: no device (type 255),
    // everything else zero. The decoder side is the NVR's second list, its decoders' outputs.
    uint8_t src[NCLIB_ENCCHN_ITEM] = {};
    uint8_t dst[NCLIB_DECCHN_ITEM] = {};
    src[kDevTypeAt] = dst[kDevTypeAt] = kNoDeviceType;
    // Each pair of request bytes is passed second byte first: 5, 2, 7, 1 asks for encoder (2, 5)
    // and decoder (1, 7). The results are not tested, because the defaults set above stand for a
    // channel that is not found.
    lib->GetEncChnInfo(m_abyProj[1], m_abyProj[0], src);
    lib->GetDecChnInfo(m_abyProj[3], m_abyProj[2], dst);
    const std::vector<uint8_t> scheme = BuildTvProjScheme(src, dst);
    std::vector<uint8_t> panes(NCLIB_TWPANE_LEN, 0), details(NCLIB_TWDETAIL_LEN, 0);
    int rc = tv->SaveTvWallStyle40(scheme.data(), panes.data(), details.data());
    // The scheme is loaded only once it has been saved; a failed save skips the load, and its code
    // becomes the task's error.
    if (rc == 0) rc = tv->LoadTvWallScheme(scheme.data());
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

void CTaskStopTvProj::DoTask() {
    SetState(TASK_SENT);
    if (!CRecSdkGlobal::Get()->GetNvrData(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    ITVDisp* tv = TvDisp(m_nNvrId);
    // A missing TV dispatcher counts as nothing to stop, so rc stays 0 and the task ends as done.
    int rc = tv ? tv->StopTvWallScheme() : 0;
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

}  // namespace recsdk
