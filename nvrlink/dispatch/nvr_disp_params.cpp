// Configuration items, network, ports and console settings of the NVR dispatcher, and the
// copy rules its synchronous replies share.
#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

// Item types whose request and reply carry a sub-item byte after the type.
bool HasSubItem(uint32_t type) { return type == 32 || type == 49; }

// Item type of the video parameters, whose set replies the windows also hear of.
constexpr uint8_t kItemVideo = 4;
constexpr uint8_t kItemSeqNo = 43;

}  // namespace

// ---- copy rules ----

bool CNVRDisp::TakeAck(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK) return true;
    m_cCore.SynReply(msg, row.eKind);
    return false;
}

void CNVRDisp::OnExact(const Row& row, const TDispMsg& msg) { m_cCore.SynReply(msg, row.eKind); }

void CNVRDisp::OnExact10(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    if (msg.dwLen != m_cCore.m_dwStructSize) {
        NcLogError("Failed: %s m_dwStructSize == cMsg.GetMsgBodyLen()\n", NcLibEventName(row.wEvent));
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
        return;
    }
    m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
}

void CNVRDisp::OnFits(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    if (msg.dwLen > m_cCore.m_dwStructSize)
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
    else
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
}

void CNVRDisp::OnFirst(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    // A body shorter than the caller's record leaves the rest zero.
    std::vector<uint8_t> rec(m_cCore.m_dwStructSize, 0);
    if (msg.pBody && !rec.empty()) std::memcpy(rec.data(), msg.pBody, msg.dwLen < rec.size() ? msg.dwLen : rec.size());
    m_cCore.SynDeliver(rec.data(), (uint32_t)rec.size(), NCLIB_OK);
}

void CNVRDisp::OnStatus(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    m_cCore.SynDeliver(nullptr, 0, NCLIB_OK);
}

namespace {

// Synchronous operations whose refusal, while another call runs, reads otherwise than
// "CNVRDisp::<operation> failed: m_pStructBuf NOT NULL!" and the common second line.
struct TBusyRow {
    EDispOpId eOp;
    TSynBusyLines tLines;
};
constexpr TSynBusyLines kQuiet{nullptr, nullptr, true};
constexpr TBusyRow kBusyRows[] = {
    {kOpSetSvrAlarm20, {"CNVRDisp::SetSvrAlarm failed: m_pStructBuf NOT NULL!"}},
    {kOpGetDstParam, {nullptr, "夏时令获取接口内存检测失败"}},
    {kOpSetQ7XEncodecChnParams, {nullptr, "设置解码器参数失败"}},
    {kOpGetQ7XEncodecChnParams, {nullptr, "获取编码器的基本参数失败"}},
    // The SNTP and ONVIF time settings are refused without a line.
    {kOpSetSntpDns, kQuiet},
    {kOpGetSntpDns, kQuiet},
    {kOpSetSntpSynIntervalmin, kQuiet},
    {kOpGetSntpSynIntervalmin, kQuiet},
    {kOpSetOnvifTimeSync, kQuiet},
    {kOpGetOnvifTimeSync, kQuiet},
};

TSynBusyLines BusyLines(EDispOpId op) {
    for (const TBusyRow& row : kBusyRows)
        if (row.eOp == op) return row.tLines;
    return {};
}

}  // namespace

int CNVRDisp::SyncVal(EDispOpId op, const void* body, uint32_t len, void* out, uint32_t outSize, uint16_t value,
                      uint32_t expect, std::atomic<uint32_t>* mark, const TSynHooks* hooks) {
    const std::string who = std::string("CNVRDisp::") + NcLibDispOpName(op);
    if (mark)
        return m_cCore.SyncMarked(*mark, who.c_str(), Op(op), body, len, out, outSize, value, BusyLines(op), expect,
                                  hooks);
    return m_cCore.Sync(who.c_str(), Op(op), body, len, out, outSize, value, BusyLines(op), expect, hooks);
}

int CNVRDisp::SyncInPlace(EDispOpId op, uint8_t* rec, uint32_t len) {
    const std::vector<uint8_t> body(rec, rec + len);
    return SyncVal(op, body.data(), len, rec, len);
}

// ---- configuration items ----

int CNVRDisp::GetSystemParam(uint32_t type, void* buf, uint32_t size) {
    uint8_t body[2] = {(uint8_t)type, 0};
    uint32_t len = 1;
    if (HasSubItem(type)) {
        body[1] = (buf && size) ? *static_cast<const uint8_t*>(buf) : 0;
        len = 2;
    }
    return SyncVal(kOpGetSystemParam, body, len, buf, size);
}

void CNVRDisp::ItemReply(const TDispMsg& msg, uint32_t lenOff, const char* what) {
    const uint32_t size = m_cCore.m_dwStructSize;
    if (msg.dwLen < lenOff + 2) {
        NcLogError("[CNVRDisp]%s: reply of %u bytes without its length\n", what, msg.dwLen);
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
        return;
    }
    const uint32_t n = LoadLe16(msg.pBody + lenOff);
    NcLogInfo("[CNVRDisp]当前参数长度:%d.m_dwStructSize=%d\n", (int)n, (int)size);
    if (msg.dwLen - lenOff - 2 < n) {
        // The item claims more data than the reply carries: nothing of it is trusted.
        NcLogError("[CNVRDisp]%s: item of %u bytes in a reply of %u\n", what, n, msg.dwLen);
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
        return;
    }
    if (size >= n) {
        m_cCore.SynDeliver(msg.pBody + lenOff + 2, n, NCLIB_OK);
        return;
    }
    NcLogError("[CNVRDisp]参数长度错误!当前需要的长度%d,实际获取的长度:%d.\n", (int)size, (int)n);
    // The caller's buffer then begins with the length word and the first data bytes.
    m_cCore.SynDeliver(msg.pBody + lenOff, msg.dwLen - lenOff, kNoFit);
}

void CNVRDisp::OnGetConfig(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    // Items 2 and 18 are also kept in the cache, whatever the caller's buffer holds.
    const uint8_t item = msg.Byte(0);
    if ((item == 2 || item == 18) && msg.dwLen >= 3 && m_cCore.Data()) {
        const uint32_t n = LoadLe16(msg.pBody + 1);
        const uint32_t have = msg.dwLen - 3 < n ? msg.dwLen - 3 : n;
        if (item == 2)
            m_cCore.Data()->SetNvrBaseCfg(msg.pBody + 3, have);
        else
            m_cCore.Data()->SetNvrNetExCfg(msg.pBody + 3, have);
    }
    ItemReply(msg, HasSubItem(msg.Byte(0)) ? 2 : 1, "GetSystemParam");
}

int CNVRDisp::Get4GParam(uint32_t item, void* buf, uint32_t size) {
    uint8_t body[2];
    StoreLe16(body, (uint16_t)item);
    return SyncVal(kOpGet4GParam, body, sizeof(body), buf, size);
}

void CNVRDisp::OnGet4G(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    ItemReply(msg, 2, "Get4GParam");
}

int CNVRDisp::Set4GParam(uint16_t item, const void* data, uint16_t len) {
    if (!data) len = 0;
    std::vector<uint8_t> body(4u + len);
    StoreLe16(&body[0], item);
    StoreLe16(&body[2], len);
    if (len) std::memcpy(&body[4], data, len);
    return SyncVal(kOpSet4GParam, body.data(), (uint32_t)body.size(), nullptr, 0, 0, (uint32_t)body.size());
}

void CNVRDisp::OnSet4G(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    m_cCore.SynDeliver(nullptr, 0, msg.dwLen == m_cCore.m_dwExpectLen ? NCLIB_OK : kNoFit);
}

int CNVRDisp::SetSystemParam(uint8_t type, const void* data, uint16_t len) {
    if (!data) len = 0;
    std::vector<uint8_t> body(3u + len);
    body[0] = type;
    StoreLe16(&body[1], len);
    if (len) std::memcpy(&body[3], data, len);
    const uint16_t value = (type == kItemSeqNo && m_cCore.Data()) ? m_cCore.Data()->GetSeqNo() : 0;
    NcLogDebug("设置m_bIsUserReq = TRUE\n");
    // The mark tells the reply to this request from an unsolicited one; its handler gives it
    // back, and a request that never reached the NVR leaves no reply to wait for.
    return SyncVal(kOpSetSystemParam, body.data(), (uint32_t)body.size(), nullptr, 0, value, (uint32_t)body.size(),
                   &m_bIsUserReq);
}

int CNVRDisp::SetSystemParam(const void* rec, uint16_t size) {
    if (!rec) size = 0;
    NcLogDebug("[SetSystemParam] Enter %u\n", (unsigned)OspTickGet());
    return SyncVal(kOpSetSystemParamEx, rec, size, nullptr, 0, 0, size, &m_bIsUserReq);
}

void CNVRDisp::OnSetConfig(const Row& row, const TDispMsg& msg) {
    const bool user = m_bIsUserReq == 1;
    const bool video = msg.Byte(0) == kItemVideo && !msg.IsTimeout();
    uint16_t result;
    if (msg.IsTimeout()) {
        NcLogInfo("[OnSetSystemParam] Timeout %u\n", (unsigned)OspTickGet());
        result = NCLIB_TIMEOUT;
    } else if (row.eKind == DISP_EV_ACK) {
        NcLogInfo("[OnSetSystemParam] Ack %u\n", (unsigned)OspTickGet());
        result = msg.dwLen == m_cCore.m_dwExpectLen ? NCLIB_OK : kNoFit;
        if (video && user) {
            NcLogInfo("[nclib]分辨率设置成功\n");
            m_cCore.Post(WM_NCLIB_SET_VIDEOCONFIG_RES, NCLIB_OK, msg.Byte(22) == 2 ? 2 : 0, msg);
        } else if (video) {
            m_cCore.Post(WM_NCLIB_GET_VIDEOCONFIG_RES, NCLIB_OK, 0, msg);
        }
    } else {
        NcLogInfo("[OnSetSystemParam] NAck %u\n", (unsigned)OspTickGet());
        result = msg.wResult;
        if (video && user) {
            NcLogInfo("[nclib]分辨率设置失败2\n");
            m_cCore.Post(WM_NCLIB_SET_VIDEOCONFIG_RES, NCLIB_ERROR, 0, msg);
        } else if (video) {
            NcLogInfo("[nclib]分辨率设置失败1\n");
            m_cCore.Post(WM_NCLIB_GET_VIDEOCONFIG_RES, NCLIB_ERROR, msg.wResult, msg);
        }
    }
    NcLogDebug("m_bIsUserReq:%u\n", (unsigned)m_bIsUserReq.load());
    // Only the reply to this dispatcher's own request ends a wait; an unsolicited one
    // must not release another synchronous call of the NVR.
    uint32_t expected = 1;
    if (m_bIsUserReq.compare_exchange_strong(expected, 0)) {
        NcLogDebug("设置m_bIsUserReq = FALSE\n");
        m_cCore.SynDeliver(nullptr, 0, result);
    }
}

void CNVRDisp::OnSetConfigNty(const Row& row, const TDispMsg& msg) {
    // Items 44 and 43 travel in a fixed record with the header word behind the body.
    auto sendWithWord = [&](uint32_t recLen, uint16_t word) {
        std::vector<uint8_t> rec(recLen, 0);
        uint32_t n = msg.dwLen < recLen ? msg.dwLen : recLen;
        if (n) std::memcpy(rec.data(), msg.pBody, n);
        if (n + 2 <= recLen) StoreLe16(&rec[n], word);
        m_cCore.Send(row.wWm, NCLIB_OK, rec.data(), recLen, msg);
    };
    switch (msg.Byte(0)) {
        case 12:
            if (m_cCore.Cfg() && msg.dwLen > 3) m_cCore.Cfg()->SetAddrKindByte(msg.Byte(3));
            m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
            break;
        case 44: sendWithWord(718, msg.wResult); break;
        case 43: sendWithWord(75, msg.wValue); break;
        default: m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    }
}

// ---- network and ports ----

int CNVRDisp::GetEthPrama(uint8_t rec[6]) {
    uint8_t body[6];
    std::memcpy(body, rec, sizeof(body));
    return SyncVal(kOpGetEthPrama, body, sizeof(body), rec, 6);
}

int CNVRDisp::SetEthPrama(const uint8_t rec[6]) { return Request(kOpSetEthPrama, rec, 6); }

void CNVRDisp::OnSetEth(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.Post(WM_NCLIB_VIEW_SET_FULLSCREEN_30, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind == DISP_EV_NACK)
        NcLogError("[CNVRDisp]当前的全屏状态为:byFullScreen=%d.\n", msg.Byte(0));
}

int CNVRDisp::GetNvrRxFlowStatus(uint8_t item, uint8_t* state) {
    return SyncVal(kOpGetNvrRxFlowStatus, &item, 1, state, state ? 1 : 0);
}

void CNVRDisp::OnRxFlow(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    if (msg.dwLen < 2) {
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
        return;
    }
    m_cCore.SynDeliver(msg.pBody + 1, 1, NCLIB_OK);
}

int CNVRDisp::SetNvrRxFlowStatus(uint8_t item, uint8_t state) {
    const uint8_t body[2] = {item, state};
    return SyncVal(kOpSetNvrRxFlowStatus, body, sizeof(body), nullptr, 0);
}

int CNVRDisp::GetSysMaxChnNum(uint32_t item, void* buf, uint32_t size) {
    uint8_t body[4];
    StoreLe32(body, item);
    return SyncVal(kOpGetSysMaxChnNum, body, sizeof(body), buf, size);
}

int CNVRDisp::GetDDnsState() { return Request(kOpGetDDnsState, nullptr, 0); }

int CNVRDisp::ChangePlyBand(const uint8_t rec[19]) { return Request(kOpChangePlyBand, rec, 19); }

int CNVRDisp::ChangePlyBandExt(const uint8_t rec[26]) { return Request(kOpChangePlyBandEx, rec, 26); }

void CNVRDisp::OnPlyBand(const Row& row, const TDispMsg& msg) {
    const uint16_t wm = WM_NCLIB_CHANGEPLYBAND_RES;
    if (msg.IsTimeout())
        m_cCore.Post(wm, NCLIB_TIMEOUT, 0, msg);
    else
        m_cCore.Post(wm, row.eKind == DISP_EV_ACK ? NCLIB_OK : NCLIB_ERROR, msg.wValue, msg);
}

int CNVRDisp::Get4GStateInfo(uint8_t rec[155]) {
    std::vector<uint8_t> body(rec, rec + 155);
    return SyncVal(kOpGet4GStateInfo, body.data(), 155, rec, 155);
}

int CNVRDisp::GetSystemOnvifWmsCfg(void* buf, uint32_t size) {
    return SyncVal(kOpGetSystemOnvifWmsCfg, nullptr, 0, buf, size);
}

int CNVRDisp::SetSystemOnvifWmsCfg(const void* rec, uint32_t size) {
    return SyncVal(kOpSetSystemOnvifWmsCfg, rec, rec ? size : 0, nullptr, 0);
}

int CNVRDisp::GetFtpPort(uint8_t rec[2]) {
    const uint8_t body[2] = {rec[0], rec[1]};
    return SyncVal(kOpGetFtpPort, body, 2, rec, 2);
}

int CNVRDisp::GetNcConPortInfo(uint8_t rec[4]) { return SyncInPlace(kOpGetNcConPortInfo, rec, 4); }

int CNVRDisp::GetNcConPortInfo30(uint8_t rec[6]) { return SyncInPlace(kOpGetNcConPortInfo30, rec, 6); }

int CNVRDisp::GetNcConPortInfo30Ex(uint8_t rec[6]) {
    // The caller's u32 and u16, then 1: the extended query.
    uint8_t body[7];
    std::memcpy(body, rec, 6);
    body[6] = 1;
    return SyncVal(kOpGetNcConPortInfo30Ex, body, 7, rec, 6);
}

int CNVRDisp::SetNcConPortInfo(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpSetNcConPortInfo, body, 4, nullptr, 0);
}

int CNVRDisp::SetNcConPortInfo30(const uint8_t value[6]) {
    return SyncVal(kOpSetNcConPortInfo30, value, 6, nullptr, 0);
}

int CNVRDisp::GetMobilePhonePortInfo30(uint8_t rec[2]) {
    const uint8_t body[2] = {rec[0], rec[1]};
    return SyncVal(kOpGetMobilePhonePortInfo30, body, 2, rec, 2);
}

int CNVRDisp::SetMobilePhonePortInfo30(uint8_t rec[2]) {
    const uint8_t body[2] = {rec[0], rec[1]};
    return SyncVal(kOpSetMobilePhonePortInfo30, body, 2, rec, 2);
}

// ---- mail, lock, platform and console settings ----

int CNVRDisp::GetDecEmailAddress(void* buf, uint32_t size) {
    return SyncVal(kOpGetDecEmailAddress, nullptr, 0, buf, size);
}

void CNVRDisp::OnMailAddr(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) m_cCore.Post(WM_NCLIB_EMAILADDR_RES, NCLIB_TIMEOUT, 0, msg);
    OnExact(row, msg);
}

int CNVRDisp::SetDecEmailAddress(void* rec, uint32_t size) {
    // The record may hold the mail account's password: it is sent as the NVR expects it
    // and never logged.
    if (!rec) size = 0;
    std::vector<uint8_t> body(static_cast<const uint8_t*>(rec), static_cast<const uint8_t*>(rec) + size);
    return SyncVal(kOpSetDecEmailAddress, body.data(), size, rec, size);
}

void CNVRDisp::OnSetMailAddr(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(WM_NCLIB_EMAILADDR_RES, NCLIB_TIMEOUT, 0, msg);
        m_cCore.SynReply(msg, row.eKind);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
    } else {
        OnFirst(row, msg);
    }
}

int CNVRDisp::SetUserLockInfoConfig(const uint8_t rec[9]) {
    return SyncVal(kOpSetUserLockInfoConfig, rec, 9, nullptr, 0);
}

void CNVRDisp::OnLockInfo(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    m_cCore.SynDeliver(nullptr, 0, msg.dwLen == 9 ? NCLIB_OK : kNoFit);
}

int CNVRDisp::SetCmsiExtparam(uint8_t rec[4]) { return SyncInPlace(kOpSetCmsiExtparam, rec, 4); }

int CNVRDisp::GetCmsiExtparam(uint8_t rec[4]) { return SyncInPlace(kOpGetCmsiExtparam, rec, 4); }

int CNVRDisp::SmtpVerify(const void* rec, uint32_t size) { return Request(kOpSmtpVerify, rec, rec ? size : 0); }

void CNVRDisp::OnSmtpVerify(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK)
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    else
        Common(row, msg);
}

int CNVRDisp::GetKWTPcfg(uint8_t rec[88]) {
    std::vector<uint8_t> body(rec, rec + 88);
    return SyncVal(kOpGetKWTPcfg, body.data(), 88, rec, 88);
}

void CNVRDisp::OnGetKwtp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.SynReply(msg, row.eKind);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
    } else if (msg.dwLen <= m_cCore.m_dwStructSize) {
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
    } else {
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
    }
}

int CNVRDisp::SetKWTPcfg(const uint8_t rec[88]) { return SyncVal(kOpSetKWTPcfg, rec, 88, nullptr, 0); }

int CNVRDisp::GetMouseSensitivity(uint8_t rec[4]) { return SyncInPlace(kOpGetMouseSensitivity, rec, 4); }

int CNVRDisp::SetMouseSensitivity(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpSetMouseSensitivity, body, 4, nullptr, 0);
}

int CNVRDisp::GetRetransport(uint8_t rec[4]) { return SyncInPlace(kOpGetRetransport, rec, 4); }

int CNVRDisp::SetRetransport(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpSetRetransport, body, 4, nullptr, 0);
}

int CNVRDisp::GetConfigGuide(uint8_t rec[4]) { return SyncVal(kOpGetConfigGuide, nullptr, 0, rec, 4); }

int CNVRDisp::SetConfigGuide(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpSetConfigGuide, body, 4, nullptr, 0);
}

// ---- notifications of this domain ----

void CNVRDisp::OnPppoe(const Row& row, const TDispMsg& msg) {
    NcLogInfo("[Nclib]PPPoE IP:%u\n", msg.U32(0));
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

void CNVRDisp::OnRuntime(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) return;
    if (row.eKind == DISP_EV_NACK)
        NcLogError("获取系统已运行时间失败, ErrorCode(%d)\n", msg.wResult);
    else
        m_cCore.Post(row.wWm, NCLIB_OK, msg.U32(0), msg);
}

void CNVRDisp::OnGbRegState(const Row& row, const TDispMsg& msg) {
    uint8_t rec[16] = {};
    StoreLe32(rec, msg.U32(0));
    m_cCore.Send(row.wWm, NCLIB_OK, rec, sizeof(rec), msg);
}

// ---- time ----

int CNVRDisp::SetDstParam(const uint8_t rec[12]) { return SyncVal(kOpSetDstParam, rec, 12, nullptr, 0); }

int CNVRDisp::GetDstParam(uint8_t rec[12]) {
    uint8_t body[12];
    std::memcpy(body, rec, sizeof(body));
    return SyncVal(kOpGetDstParam, body, sizeof(body), rec, 12);
}

int CNVRDisp::SetSntpSynIntervalmin(uint32_t minutes) {
    uint8_t body[4];
    StoreLe32(body, minutes);
    return SyncVal(kOpSetSntpSynIntervalmin, body, 4, nullptr, 0);
}

int CNVRDisp::GetSntpSynIntervalmin(uint32_t* minutes) {
    return SyncVal(kOpGetSntpSynIntervalmin, nullptr, 0, minutes, minutes ? 4 : 0);
}

int CNVRDisp::SetOnvifTimeSync(uint8_t on) { return SyncVal(kOpSetOnvifTimeSync, &on, 1, nullptr, 0); }

void CNVRDisp::OnNack51(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.SynReply(msg, row.eKind);
    else
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
}

void CNVRDisp::OnRecord16(const Row& row, const TDispMsg& msg) {
    // The time-change record holds the body; the switch change only its first byte.
    uint8_t rec[16] = {};
    const bool whole = row.wEvent == NVR_NC_DST_TIMECHANGE_NTY;
    const uint32_t n = whole ? (msg.dwLen < 16 ? msg.dwLen : 16) : (msg.dwLen ? 1 : 0);
    if (n) std::memcpy(rec, msg.pBody, n);
    m_cCore.Send(row.wWm, NCLIB_OK, rec, sizeof(rec), msg);
}

int CNVRDisp::GetOnvifTimeSync(uint8_t* on) {
    if (!on) return NCLIB_FAIL;
    NcLogDebug("OnGetOnVifTimeSyncOnOff  m_dwStructSize = [%d] \n", 1);
    return SyncVal(kOpGetOnvifTimeSync, nullptr, 0, on, 1);
}

// ---- SNTP server name ----

int CNVRDisp::SetSntpDns(uint8_t rec[256], uint32_t mode) {
    if (!rec) return NCLIB_FAIL;
    m_bSynMode = mode;
    if (mode != 1) return Posted(Op(kOpSetSntpDns).wReq, rec, 256);
    const int rc = SyncVal(kOpSetSntpDns, rec, 256, rec, 256);
    if (rc == NCLIB_OK) m_bSynMode = 0;
    return rc;
}

int CNVRDisp::GetSntpDns(uint8_t rec[256], uint32_t mode) {
    if (!rec) return NCLIB_FAIL;
    m_bSynMode = mode;
    if (mode != 1) return Posted(Op(kOpGetSntpDns).wReq, rec, 256);
    const int rc = SyncVal(kOpGetSntpDns, rec, 256, rec, 256);
    if (rc == NCLIB_OK) m_bSynMode = 0;
    return rc;
}

void CNVRDisp::OnSntpDns(const Row& row, const TDispMsg& msg) {
    if (m_cCore.SynOwns(row.wEvent))
        m_cCore.SynReply(msg, row.eKind);
    else
        Common(row, msg);  // ACK sent with the body, NACK 51 with the code, time-out 1
}
