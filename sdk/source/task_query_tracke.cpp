#include "sdk/source/task_query_tracke.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "base/byte_order.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/track_index.h"

namespace recsdk {
namespace {

constexpr uint16_t kResultFailed = 10;
constexpr size_t kMaxPath = 259;

std::string Backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

void BuildTrackeRequest(const NORV_RECSDK::TSDK_TrackeQuery& q, uint8_t out[58]) {
    std::memset(out, 0, 58);
    StoreLe32(out, q.dwQueryType);
    StoreLe16(out + 4, q.tStartTime.wYear);
    out[6] = q.tStartTime.byMonth;
    out[7] = q.tStartTime.byDay;
    out[8] = q.tStartTime.byHour;
    out[9] = q.tStartTime.byMinute;
    StoreLe16(out + 11, q.tEndTime.wYear);
    out[13] = q.tEndTime.byMonth;
    out[14] = q.tEndTime.byDay;
    out[15] = q.tEndTime.byHour;
    out[16] = q.tEndTime.byMinute;
    out[17] = q.tEndTime.bySecond;
    for (int i = 0; i < 8; i++) StoreLe32(out + 18 + 4 * i, q.adwValue[i]);
    StoreLe32(out + 54, 0xFFFFFFFF);
}

int CTaskQueryTracke::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_tQuery), &m_tQuery) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskQueryTracke::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    if (!disp) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    // The client library's body is these 58 bytes and five words of a second record, unused.
    uint8_t req[58];
    BuildTrackeRequest(m_tQuery, req);
    const uint32_t second[5] = {};
    int rc = disp->IntelligentTrackingQuery(req, second);
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskQueryTracke::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB_ITQUERY_PROGRESS_NTY) return 1;
    if (rec.wMsgCode != WM_NCLIB_ITQUERY_RESULT_NTY) return CTaskInfo::OnMessage(rec);
    if (rec.wResult == NCLIB_OK) {
        ReadIndexFile();
        SetState(TASK_DONE);
    } else if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == kResultFailed) {
        uint16_t code = rec.wErrorCode ? rec.wErrorCode : static_cast<uint16_t>(rec.dwValue);
        if (!code) code = rec.wResult == NCLIB_TIMEOUT ? SDK_ERR_TIMEOUT : SDK_ERR_NVR_FAILED;
        SetError(code, TASK_FAILED);
    }
    return 1;
}

void CTaskQueryTracke::ReadIndexFile() {
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!nvr || !lib) return;
    const char* stored = lib->GetTrackJpegPath();
    const std::string path = Backslashed(stored ? std::string(stored, strnlen(stored, kMaxPath)) : "");
    const std::string root = "\\\\" + nvr->AddressText();
    m_vecPaths.clear();
    // The index file is named by the NVR: it must lie on the NVR's own share.
    if (!StaysBelow(path)) {
        LogError("tracking index file leaves the share: %s\n", path.c_str());
        return;
    }
    std::ifstream in(ShareFileName(root + path), std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_vecPaths = ReadTrackIndex(bytes, root);
    for (const std::string& p : m_vecPaths) {
        NORV_RECSDK::TSDK_TrackeItemInfo item;
        std::memcpy(item.achPath, p.data(), p.size() < kMaxPath ? p.size() : kMaxPath);
        nvr->AddTrackItem(item);
    }
}

}  // namespace recsdk
