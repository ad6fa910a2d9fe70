// Channel settings of the NVR dispatcher: encoder-channel information, user-defined data,
// sensors, cut lines, frame-rate reduction, keyboard messages and the serial port, the
// mosaic area, virtual channels, the resource list and custom cycles.
#include <cstring>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kUserData = 291, kUserName = 33, kUserContent = 256;
constexpr uint32_t kSensorList = 9292, kCutLine = 16, kCustomCyc = 562;
constexpr uint32_t kResEntry = 14;
constexpr uint32_t kVirtualMaxData = 1019, kVirtualArea = 2048, kVirtualHead = 3;

std::vector<uint8_t> Copy(const void* rec, uint32_t len) {
    const uint8_t* p = static_cast<const uint8_t*>(rec);
    return std::vector<uint8_t>(p, p + len);
}

// Length of a text field of `max` bytes, up to its zero.
uint32_t TextLen(const uint8_t* p, uint32_t max) {
    uint32_t n = 0;
    while (n < max && p[n]) n++;
    return n;
}

}  // namespace

int CNVRDisp::GetEncChannelInfo() { return Request(kOpGetEncChannelInfo, nullptr, 0); }
// The request carries no body.
int CNVRDisp::SetEncChannelBaseInfo() { return Request(kOpSetEncChannelBaseInfo, nullptr, 0); }
int CNVRDisp::StopSerialPort() { return Request(kOpStopSerialPort, nullptr, 0); }

// ---- user-defined data and sensors: records read back in place ----

int CNVRDisp::GetUserDefineData(uint8_t rec[291]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetUserDefineData, Copy(rec, kUserData).data(), kUserData, rec, kUserData);
}

int CNVRDisp::SaveUserDefineData(uint8_t rec[291]) {
    if (!rec) return NCLIB_FAIL;
    const std::vector<uint8_t> body = Copy(rec, kUserData);
    const uint32_t nameLen = TextLen(&body[2], kUserName), contentLen = TextLen(&body[2 + kUserName], kUserContent);
    NcLogDebug("[nclib]-----name=%.*s,namelen=%d,content=%.*s,conten len=%d ----\n", (int)nameLen,
               reinterpret_cast<const char*>(&body[2]), (int)nameLen, (int)contentLen,
               reinterpret_cast<const char*>(&body[2 + kUserName]), (int)contentLen);
    return SyncVal(kOpSaveUserDefineData, body.data(), kUserData, rec, kUserData);
}

int CNVRDisp::DeleteUserDefineData(uint8_t rec[291]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpDeleteUserDefineData, Copy(rec, kUserData).data(), kUserData, rec, kUserData);
}

int CNVRDisp::GetSharpParam(uint8_t rec[291]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetSharpParam40, Copy(rec, kUserData).data(), kUserData, rec, kUserData);
}

int CNVRDisp::GetSensorIOList(uint8_t rec[9292]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetSensorIOList, Copy(rec, kSensorList).data(), kSensorList, rec, kSensorList);
}

// ---- cut lines ----

int CNVRDisp::GetCutLineParamSyn30(uint8_t rec[16]) {
    if (!rec) return NCLIB_FAIL;
    m_bSynMode = 1;
    return SyncVal(kOpGetCutLineParamSyn30, Copy(rec, kCutLine).data(), kCutLine, rec, kCutLine);
}

int CNVRDisp::SetCutLine30(const uint8_t rec[16]) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpSetCutLine30, rec, kCutLine);
}

// The cache of this library keeps no cut lines; the windows hear of the change.
void CNVRDisp::OnCutLineSet(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
        return;
    }
    if (row.eKind != DISP_EV_NACK) StoreCutLine(msg);
    m_cCore.Post(row.wWm, row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_OK, msg.wValue, msg);
}

// ---- frame rate, keyboard, mosaic ----

int CNVRDisp::ReduceVideoRate(const uint32_t rec[2]) {
    if (!rec) return NCLIB_FAIL;
    uint8_t body[8];
    StoreLe32(body, rec[0]);
    StoreLe32(body + 4, rec[1]);
    return Request(kOpReduceVideoRate, body, 8);
}

void CNVRDisp::OnReduceRate(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        NcLogError("降帧请求-超时!\n");
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.Post(row.wWm, NCLIB_FAIL, 0, msg);
    } else {
        NcLogInfo("降帧请求-成功!\n");
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    }
}

int CNVRDisp::KeyBoardMsg(const void* data, uint32_t size) {
    if (SyncBusy("CNVRDisp::KeyBoardMsg")) return NCLIB_ERROR;
    if (!data && size) return NCLIB_FAIL;
    return Request(kOpKeyBoardMsg, data, size);
}

int CNVRDisp::SetVideoMosaicArea(const void* rec, uint32_t size) {
    if (!rec && size) return NCLIB_FAIL;
    return SyncVal(kOpSetVideoMosaicArea, rec, size, nullptr, 0);
}

void CNVRDisp::OnNack10(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_NACK)
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
    else
        OnStatus(row, msg);
}

// ---- virtual channels ----

int CNVRDisp::SetVirtualChnCfg(uint8_t type, const void* data, uint16_t len, uint32_t* out, uint8_t* outByte) {
    if (!out || !outByte || (!data && len)) return NCLIB_FAIL;
    if (len > kVirtualMaxData) {
        NcLogError("SetVirtualChnCfg: %u data bytes, at most %u\n", len, kVirtualMaxData);
        return NCLIB_FAIL;
    }
    // Type, u16 length, the data and two zero bytes.
    std::vector<uint8_t> body(kVirtualHead + len + 2, 0);
    body[0] = type;
    StoreLe16(&body[1], len);
    if (len) std::memcpy(&body[kVirtualHead], data, len);
    uint8_t rec[5] = {};
    const int rc = SyncVal(kOpSetVirtualChnCfg, body.data(), (uint32_t)body.size(), rec, sizeof(rec));
    *out = LoadLe32(rec);
    *outByte = rec[4];
    return rc;
}

void CNVRDisp::OnVirtualSet(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    uint8_t rec[5];
    StoreLe32(rec, msg.U32(0));
    rec[4] = msg.Byte(4);
    m_cCore.SynDeliver(rec, sizeof(rec), NCLIB_OK);
}

int CNVRDisp::GetVirtualChnCfg(uint8_t* kind, void* data, uint32_t size, uint16_t* len) {
    if (!kind || !len || (!data && size)) return NCLIB_FAIL;
    std::vector<uint8_t> area(kVirtualArea, 0);
    const int rc = SyncVal(kOpGetVirtualChnCfg, nullptr, 0, area.data(), kVirtualArea);
    if (rc != NCLIB_OK) return rc;
    // Kind 0 has no data; kinds 1 to 3 carry a u16 length and the data.
    const uint8_t k = area[0];
    if (k == 0) {
        *kind = 0;
        *len = 0;
    } else if (k <= 3) {
        uint32_t n = LoadLe16(&area[1]);
        if (n > kVirtualArea - kVirtualHead) n = kVirtualArea - kVirtualHead;
        if (n > size) {
            NcLogError("GetVirtualChnCfg: %u data bytes for a buffer of %u\n", n, size);
            return NCLIB_FAIL;
        }
        *kind = k;
        *len = (uint16_t)n;
        if (n) std::memcpy(data, &area[kVirtualHead], n);
    }
    return rc;
}

void CNVRDisp::OnVirtualGet(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    if (msg.dwLen > kVirtualArea)
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
    else
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
}

int CNVRDisp::GetVirtualChnCapability(void* buf, uint32_t size) {
    if (!buf || !size) return NCLIB_FAIL;
    return SyncVal(kOpGetVirtualChnCapability, nullptr, 0, buf, size);
}

void CNVRDisp::OnVirtualCap(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    // At most the caller's buffer.
    m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
}

// ---- resource list ----

int CNVRDisp::GetPuResList(void* buf, uint16_t* count) {
    if (!count) {
        NcLogError("OnGetPuResList 参数无效\n");
        return NCLIB_ERROR;
    }
    if (!buf && *count) return NCLIB_FAIL;
    const uint32_t room = *count;
    std::vector<uint8_t> body(static_cast<const uint8_t*>(buf), static_cast<const uint8_t*>(buf) + room * kResEntry);
    // The reply lands as u16 count and entries; the caller's outputs change on success only.
    std::vector<uint8_t> got(2 + room * kResEntry, 0);
    const TSynHooks hooks{[&] { m_dwStructSize2 = room; }, [&] { m_dwStructSize2 = 0; }};
    const int rc = SyncVal(kOpGetPuResList, body.data(), (uint32_t)body.size(), got.data(), (uint32_t)got.size(), 0, 0,
                           nullptr, &hooks);
    const uint16_t n = rc == NCLIB_OK ? LoadLe16(got.data()) : 0;
    *count = n;
    if (n) std::memcpy(buf, got.data() + 2, n * kResEntry);
    return rc;
}

void CNVRDisp::OnPuResList(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    const uint32_t n = msg.dwLen >= 2 ? LoadLe16(msg.pBody) : 0;
    if (n > m_dwStructSize2) {
        NcLogError("OnGetPuResList 中给的buf太小 原始buf%d  发送buf %d\n", (int)m_dwStructSize2.load(), (int)n);
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
        return;
    }
    if (msg.dwLen < 2 + n * kResEntry) {
        NcLogError("OnGetPuResList: %u entries in a reply of %u bytes\n", n, msg.dwLen);
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
        return;
    }
    m_cCore.SynDeliver(msg.pBody, 2 + n * kResEntry, NCLIB_OK);
}

// ---- custom cycles ----

int CNVRDisp::GetCustomCycCfg(uint8_t rec[562]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetCustomCycCfg, Copy(rec, kCustomCyc).data(), kCustomCyc, rec, kCustomCyc);
}

int CNVRDisp::SetCustomCycCfg(const uint8_t rec[562]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetCustomCycCfg, rec, kCustomCyc, nullptr, 0);
}
