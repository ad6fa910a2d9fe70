// Status, hardware version, ping test, keep-alive pings, P2P status and QR code, and the
// tracking pictures of intelligent cameras, in the NVR dispatcher.
#include <cstring>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kTrackQuery = 78, kTrackMonitor = 64, kTrackRec = 56;
constexpr uint32_t kJpegQuery = 260, kJpegText = 255, kJpegReply = 29;
constexpr uint32_t kNvrStatus = 42;
constexpr uint32_t kP2PStatus = 326;
constexpr uint32_t kTrackFound = 1;

}  // namespace

// ---- tracking pictures ----

int CNVRDisp::IntelligentTrackingQuery(const uint8_t query[58], const uint32_t second[5]) {
    if (SyncBusy("CNVRDisp::IntelligentTrackingQuery")) return NCLIB_ERROR;
    if (!query || !second) return NCLIB_ERROR;
    std::vector<uint8_t> body(kTrackQuery, 0);
    std::memcpy(body.data(), query, kTrackRec + 2);
    for (uint32_t i = 0; i < 5; i++) StoreLe32(&body[kTrackRec + 2 + 4 * i], second[i]);
    return Request(kOpIntelligentTrackingQuery, body.data(), kTrackQuery);
}

void CNVRDisp::OnTrackQuery(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        NcLogError("IPCINTELLE_JPEGS_NACK, Result = %d\n", (int)msg.U32(0));
        m_cCore.Post(row.wWm, NCLIB_FAIL, msg.wResult, msg);
    }
    // The ACK only confirms the start; the result comes in a notification.
}

int CNVRDisp::SubscribeFlowCount() { return Request(kOpSubscribeFlowCount, nullptr, 0); }
int CNVRDisp::CancelFlowCount() { return Request(kOpCancelFlowCount, nullptr, 0); }

// ACK: result 0; NACK: 10 with the NVR's code; no answer in time: 1.
void CNVRDisp::OnFlowCount(const Row& row, const TDispMsg& msg) {
    m_cCore.Outcome(row.eKind, row.wWm, msg, NCLIB_FAIL);
}

int CNVRDisp::GetGPSCapality(uint8_t* buf, uint32_t len) {
    if (!buf) return NCLIB_FAIL;
    return SyncVal(kOpGetGPSCapality, nullptr, 0, buf, len);
}

int CNVRDisp::GetGPSParams(const uint8_t req[8], uint8_t* buf, uint32_t len) {
    if (!req || !buf) return NCLIB_FAIL;
    return SyncVal(kOpGetGPSParams, req, 8, buf, len);
}

void CNVRDisp::OnTrackProgress(const Row& row, const TDispMsg& msg) {
    NcLogInfo("IPCINTELLE_JPEGS_PROGRESS_NTY, Progress = %d\n", (int)msg.U32(0));
    m_cCore.Post(row.wWm, NCLIB_OK, msg.U32(0), msg);
}

void CNVRDisp::OnTrackResult(const Row& row, const TDispMsg& msg) {
    const uint32_t result = msg.U32(0);
    NcLogInfo("IPCINTELLE_JPEGS_RESULT_NTY, Result = %d\n", (int)result);
    if (result != kTrackFound || msg.dwLen < 4) {
        m_cCore.Post(row.wWm, NCLIB_FAIL, msg.wResult, msg);
        return;
    }
    // The folder of the stored pictures follows the result.
    const char* path = reinterpret_cast<const char*>(msg.pBody + 4);
    if (m_cCore.Data()) m_cCore.Data()->SetTrackJpegPath(path, msg.dwLen - 4);
    NcLogInfo("IPCINTELLE_JPEGS_RESULT_NTY, File = %s\n", m_cCore.Data() ? m_cCore.Data()->GetTrackJpegPath() : "");
    m_cCore.Post(row.wWm, NCLIB_OK, msg.wResult, msg);
}

int CNVRDisp::IntelligentTrackingMonitor(const uint8_t rec[58], uint8_t value) {
    if (SyncBusy("CNVRDisp::IntelligentTrackingMonitor")) return NCLIB_ERROR;
    if (!rec) return NCLIB_ERROR;
    uint8_t body[kTrackMonitor] = {};
    StoreLe32(body, value);
    std::memcpy(body + 4, rec, kTrackRec + 2);
    return Request(kOpIntelligentTrackingMonitor, body, kTrackMonitor);
}

void CNVRDisp::OnTrackMonitor(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        NcLogError("NVR_NC_MONITOR_IPCINTELLE_JPEGS_NACK, Result = %d\n", (int)msg.wResult);
        m_cCore.Post(row.wWm, NCLIB_FAIL, msg.wResult, msg);
    }
}

void CNVRDisp::OnTrackMonitorNty(const Row& row, const TDispMsg& msg) {
    if (m_cCore.Data()) m_cCore.Data()->SetTrackMonitorResult(msg.pBody, msg.dwLen);
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

int CNVRDisp::IntelligentTrackingQueryImageDuery(uint32_t value, const char* text, uint8_t out[29]) {
    if (!text || !out) return NCLIB_ERROR;
    uint8_t body[kJpegQuery] = {};
    StoreLe32(body, value);
    std::strncpy(reinterpret_cast<char*>(body + 4), text, kJpegText);
    return SyncVal(kOpIntelligentTrackingQueryImageDuery, body, kJpegQuery, out, kJpegReply);
}

// ---- status, version, ping ----

int CNVRDisp::GetNvrStatus(uint8_t rec[42]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kNvrStatus);
    return SyncVal(kOpGetNvrStatus, body.data(), kNvrStatus, rec, kNvrStatus);
}

int CNVRDisp::GetHardwareVersion(void* buf, uint16_t size) {
    if (!buf || !size) return NCLIB_FAIL;
    std::vector<uint8_t> body(static_cast<const uint8_t*>(buf), static_cast<const uint8_t*>(buf) + size);
    return SyncVal(kOpGetHardwareVersion, body.data(), size, buf, size);
}

int CNVRDisp::PingDecet(const void* rec, uint32_t size) {
    if (!rec && size) return NCLIB_FAIL;
    return SyncVal(kOpPingDecet, rec, size, nullptr, 0);
}

int CNVRDisp::StopPingDecet(const void* rec, uint32_t size) {
    if (!rec && size) return NCLIB_FAIL;
    return SyncVal(kOpStopPingDecet, rec, size, nullptr, 0);
}

int CNVRDisp::Ping() { return Request(kOpPing, nullptr, 0); }

int CNVRDisp::GetMonitorConnstat() {
    if (SyncBusy("CNVRDisp::GetMonitorConnstat")) return NCLIB_ERROR;
    return Request(kOpGetMonitorConnstat, nullptr, 0);
}

void CNVRDisp::OnPingStat(const Row& row, const TDispMsg& msg) {
    const uint32_t timeouts = msg.U32(0), reachable = msg.U32(4);
    NcLogInfo("[NcLib Nty] NVR_NC_PING_DECETRESULT_NTY nReachable = %d nTimeOut = %d\n", (int)reachable, (int)timeouts);
    if (m_cCore.Data()) m_cCore.Data()->Outputs().SetPingResult(reachable, timeouts);
    uint8_t rec[8];
    StoreLe32(rec, reachable);
    StoreLe32(rec + 4, timeouts);
    m_cCore.Send(row.wWm, NCLIB_OK, rec, sizeof(rec), msg);
}

// The windows get the record {u32 output, u32 connected} whole, zeros for what a short
// body lacks.
void CNVRDisp::OnMonitorConnstat(const Row& row, const TDispMsg& msg) {
    NcLogDebug("[Debug] receive monitor nty\n");
    uint8_t rec[8] = {};
    if (msg.pBody) std::memcpy(rec, msg.pBody, msg.dwLen < sizeof(rec) ? msg.dwLen : sizeof(rec));
    m_cCore.Send(row.wWm, NCLIB_OK, rec, sizeof(rec), msg);
}

void CNVRDisp::OnMulP2P(const Row& row, const TDispMsg& msg) {
    NcLogInfo("1 收到 NVR_NC_SUPPORT_MULP2P_NTY\n");
    NcLogInfo("1 uSupportMulP2P = %d\n", msg.Byte(0));
    m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
}

// ---- P2P status and QR code ----

int CNVRDisp::GetNvrQRCode(void* buf, uint32_t size) {
    if (!buf || !size) return NCLIB_FAIL;
    std::vector<uint8_t> body(static_cast<const uint8_t*>(buf), static_cast<const uint8_t*>(buf) + size);
    return SyncVal(kOpGetNvrQRCode, body.data(), size, buf, size);
}

int CNVRDisp::GetNvrQRCode(uint8_t rec[326]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kP2PStatus);
    return SyncVal(kOpGetNvrQRCodeEx, body.data(), kP2PStatus, rec, kP2PStatus);
}

void CNVRDisp::OnP2PStatus(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    // One record or the double form, each only when the reply is of that size.
    const uint32_t size = m_cCore.m_dwStructSize;
    if ((size == kP2PStatus || size == 2 * kP2PStatus) && msg.dwLen == size)
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
    else
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
}

int CNVRDisp::GetNvrQRCodeBMP(const uint8_t rec[4]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetNvrQRCodeBMP, rec, 4, nullptr, 0);
}

int CNVRDisp::GetNvrQRCodeBMP() { return SyncVal(kOpGetNvrQRCodeBMPEx, nullptr, 0, nullptr, 0); }

void CNVRDisp::OnQRCodeBmp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.SynResult(NCLIB_TIMEOUT);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.SynResult(NCLIB_FAIL);
    } else {
        // The window reads the bitmap from the cache, which owns the copy.
        if (!m_cCore.Data()) {
            m_cCore.SynResult(NCLIB_FAIL);
            return;
        }
        std::vector<uint8_t> bmp;
        try {
            bmp.assign(msg.pBody, msg.pBody + msg.dwLen);
        } catch (const std::bad_alloc&) {
            NcLogError("二维码申请堆内存失败\n");
            m_cCore.SynResult(NCLIB_FAIL);
            return;
        }
        m_cCore.Data()->SetQRCodeBmp(std::move(bmp));
        m_cCore.SynResult(NCLIB_OK);
    }
}
