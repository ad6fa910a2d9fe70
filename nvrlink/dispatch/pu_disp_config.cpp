// The front-end device dispatcher's device configuration: items read and written through
// the NVR (with the older layouts of items 8, 10 and 11 on older NVRs), the web
// configuration data, saving, rebooting, defaults, disk format, bit rates, OSD bitmaps and
// the firmware upgrade of generation 30.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/pu_disp.h"

namespace {

constexpr uint32_t kChnRec = 8, kHead = 9, kReplyHead = 11, kSetHead = 11;
constexpr uint16_t kLastOldItemVersion = 12821;
constexpr uint16_t kFirstPackedAudioVersion = 10243;
constexpr uint32_t kOldRec = 66, kOldItem11 = 15, kItem11 = 20;
constexpr uint32_t kResEntry = 10;
constexpr uint32_t kDecCfgNty = 86;
constexpr uint32_t kUpdateRec = 69, kUpdateEx = 611, kUpdateExOld = 355;
static_assert(256 + (kUpdateEx - 512) == kUpdateExOld, "the compact upgrade record drops bytes 256 to 511");
constexpr uint16_t kFullLayoutVersion = 12820;

bool IsResolutionList(uint8_t item) { return item == 33 || item == 34; }

// The 9-byte head of a read: the channel's device number and type, its valid flag and
// channel index, and the item (or the caller's byte).
void Head(const uint8_t chn[8], uint8_t last, uint8_t out[9]) {
    std::memset(out, 0, kHead);
    out[0] = chn[0];
    out[1] = chn[1];
    out[4] = chn[4];
    out[5] = chn[5];
    out[8] = last;
}

// Item 11 narrowed to the older 15-byte record, and widened back.
void NarrowItem11(const uint8_t* rec, uint8_t out[15]) {
    out[0] = rec[0];
    std::memcpy(out + 1, rec + 4, 4);
    std::memcpy(out + 5, rec + 8, 4);
    std::memcpy(out + 9, rec + 12, 4);
    std::memcpy(out + 13, rec + 16, 2);
}

void WidenItem11(const uint8_t old[15], uint8_t out[20]) {
    std::memset(out, 0, kItem11);
    out[0] = old[0];
    std::memcpy(out + 4, old + 1, 4);
    std::memcpy(out + 8, old + 5, 4);
    std::memcpy(out + 12, old + 9, 4);
    std::memcpy(out + 16, old + 13, 2);
}

}  // namespace

bool CPUDisp::OldItemLayout(uint8_t item) const {
    if (!m_cCore.Data()) return false;
    const uint32_t version = m_cCore.Data()->GetNvrVersion();
    // The first audio NVRs keep an 11-byte record of their own, carried as it is.
    if (item == 11 && version < kFirstPackedAudioVersion) return false;
    return (item == 8 || item == 10 || item == 11) && version <= kLastOldItemVersion;
}

// ---- reading ----

int CPUDisp::GetDvsConfiguration(const uint8_t chn[8], uint8_t item, void* buf, uint32_t size) {
    if (!chn) return NCLIB_FAIL;
    // A read without a buffer still asks: what the device reports comes as a notice.
    if (!buf) size = 0;
    uint8_t head[kHead];
    Head(chn, item, head);
    if (!OldItemLayout(item))
        return m_cCore.Sync("CPUDisp::GetDvsConfiguration", Op(kOpGetDvsConfiguration), head, kHead, buf, size);
    // The older record is received on its own and then handed over in the caller's layout.
    uint8_t old[kOldRec] = {};
    const uint32_t oldSize = item == 11 ? kOldItem11 : kOldRec;
    const int rc = m_cCore.Sync("CPUDisp::GetDvsConfiguration", Op(kOpGetDvsConfiguration), head, kHead, old, oldSize);
    NcLogInfo("CPUDisp::GetDvsConfiguration: old [请求], ErrorCode:%d, Size:%d\n", rc, (int)oldSize);
    if (rc != NCLIB_OK) return rc;
    uint8_t wide[kItem11];
    const uint8_t* from = old;
    uint32_t n = kOldRec;
    if (item == 11) {
        WidenItem11(old, wide);
        from = wide;
        n = kItem11;
    }
    if (buf) std::memcpy(buf, from, n < size ? n : size);
    return rc;
}

void CPUDisp::OnGetDvsConfigRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        NcLogWarning("接收前端参数超时\n");
        m_cCore.SynResult(NCLIB_TIMEOUT);
        return;
    }
    if (row.eKind == DISP_EV_NACK) {
        NcLogError("接收前端参数，失败\n");
        m_cCore.SynResult(NCLIB_ERROR);
        return;
    }
    const uint32_t n = msg.dwLen > kReplyHead ? msg.dwLen - kReplyHead : 0;
    NcLogEvent("[接收到前端参数]: 缓存长度: %d(%d)\n", (int)n, 2);
    if (IsResolutionList(msg.Byte(8))) {
        // The entry count, then the entries; never more than the caller's buffer.
        std::vector<uint8_t> rec(2 + n);
        StoreLe16(rec.data(), (uint16_t)(n / kResEntry));
        NcLogEvent("[接收到前端参数] : 分辨率个数 %d", (int)(n / kResEntry));
        if (n) std::memcpy(rec.data() + 2, msg.pBody + kReplyHead, n);
        m_cCore.SynDeliver(rec.data(), (uint32_t)rec.size(), NCLIB_OK);
    } else if (n) {
        m_cCore.SynDeliver(msg.pBody + kReplyHead, n, NCLIB_OK);
    } else {
        m_cCore.SynResult(NCLIB_FAIL);
    }
}

void CPUDisp::OnDecCfgNty(const Row& row, const TDispMsg& msg) {
    if (msg.dwLen == kDecCfgNty) m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

int CPUDisp::GetDvsWebConfiguration(const uint8_t chn[8], uint8_t value, void* buf, uint32_t size) {
    if (!chn || !buf || !size) return NCLIB_FAIL;
    uint8_t head[kHead];
    Head(chn, value, head);
    const int rc =
        m_cCore.Sync("CPUDisp::GetDvsWebConfigurationn", Op(kOpGetDvsWebConfiguration), head, kHead, buf, size);
    if (rc == NCLIB_OK) NcLogInfo("CPUDisp::GetDvsWebConfiguration: [返回]\n");
    return rc;
}

void CPUDisp::OnGetDvsWebConfigRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        NcLogWarning("接收前端参数超时\n");
        m_cCore.SynResult(NCLIB_TIMEOUT);
    } else if (row.eKind == DISP_EV_NACK) {
        NcLogError("接收前端参数，失败\n");
        m_cCore.SynResult(NCLIB_FAIL);
    } else if (!msg.dwLen) {
        m_cCore.SynResult(NCLIB_FAIL);
    } else {
        // At most the caller's buffer.
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
    }
}

// ---- writing ----

int CPUDisp::WaitSet(const void* body, uint32_t len) {
    return m_cCore.SyncMarked(m_bWaitSetCfg, "CPUDisp::SetDvsConfiguration", Op(kOpSetDvsConfiguration), body, len,
                              nullptr, 0);
}

int CPUDisp::SetDvsConfiguration(const uint8_t chn[8], uint8_t item, uint16_t len, const void* data) {
    if (!chn || (!data && len)) return NCLIB_FAIL;
    const bool old = OldItemLayout(item);
    uint32_t dataLen = len;
    if (old) dataLen = item == 11 ? kOldItem11 : kOldRec;
    if (old && len < (item == 11 ? kItem11 : kOldRec)) {
        NcLogError("SetDvsConfiguration: item %u of %u bytes, the older layout needs more\n", item, len);
        return NCLIB_FAIL;
    }
    // The channel record, the item, the caller's length (also for the older layouts), the data.
    std::vector<uint8_t> body(kSetHead + dataLen);
    std::memcpy(body.data(), chn, kChnRec);
    body[8] = item;
    StoreLe16(&body[9], len);
    if (old && item == 11)
        NarrowItem11(static_cast<const uint8_t*>(data), &body[kSetHead]);
    else if (dataLen)
        std::memcpy(&body[kSetHead], data, dataLen);
    return WaitSet(body.data(), (uint32_t)body.size());
}

int CPUDisp::DvsSetConfig(const void* body, uint32_t len) {
    if (!body && len) return NCLIB_FAIL;
    return WaitSet(body, len);
}

int CPUDisp::DvsSetConfigEx(const void* body, uint32_t len, uint32_t wait) {
    if (!body && len) return NCLIB_FAIL;
    if (wait) return WaitSet(body, len);
    return m_cCore.Awaited(Op(kOpDvsSetConfigEx), body, len, 0);
}

void CPUDisp::OnSetDvsConfigRsp(const Row& row, const TDispMsg& msg) {
    // A reply to a write nobody waits for releases nobody.
    if (m_bWaitSetCfg != 1) return;
    m_cCore.SynReply(msg, row.eKind);
}

// ---- posted maintenance requests ----

int CPUDisp::DvsSaveConfig(const uint8_t chn[8]) { return chn ? Request(kOpDvsSaveConfig, chn, kChnRec) : NCLIB_FAIL; }

int CPUDisp::DvsSaveConfigEx(const void* body, uint32_t len) {
    if (!body && len) return NCLIB_FAIL;
    return Request(kOpDvsSaveConfigEx, body, len);
}

int CPUDisp::DvsReboot(const uint8_t chn[8]) { return chn ? Request(kOpDvsReboot, chn, kChnRec) : NCLIB_FAIL; }
int CPUDisp::DvsRebootEx(const uint8_t chn[8]) { return chn ? Request(kOpDvsRebootEx, chn, kChnRec) : NCLIB_FAIL; }

int CPUDisp::DvsLoadDefaultSettings20(const uint8_t chn[8]) {
    return chn ? Request(kOpDvsLoadDefaultSettings20, chn, kChnRec) : NCLIB_FAIL;
}

int CPUDisp::DvsFormatDisk(const uint8_t rec[4]) { return rec ? Request(kOpDvsFormatDisk, rec, 4) : NCLIB_FAIL; }

int CPUDisp::DvsGetAllBitRate(const uint32_t* list, uint32_t count) {
    if (!list && count) return NCLIB_FAIL;
    std::vector<uint8_t> body(4u * count);
    for (uint32_t i = 0; i < count; i++) StoreLe32(&body[4 * i], list[i]);
    return Request(kOpDvsGetAllBitRate, body.data(), (uint32_t)body.size());
}

int CPUDisp::DvsSetBmpOsd(const uint8_t chn[8], const uint8_t bmp[1054]) {
    if (!chn || !bmp) return NCLIB_FAIL;
    std::vector<uint8_t> body(chn, chn + kChnRec);
    body.insert(body.end(), bmp, bmp + 1054);
    return Request(kOpDvsSetBmpOsd, body.data(), (uint32_t)body.size());
}

int CPUDisp::DvsSetBmpOsdEx(const uint8_t chn[8], const uint8_t bmp[1055]) {
    if (!chn || !bmp) return NCLIB_FAIL;
    std::vector<uint8_t> body(chn, chn + kChnRec);
    body.insert(body.end(), bmp, bmp + 1055);
    return Request(kOpDvsSetBmpOsdEx, body.data(), (uint32_t)body.size());
}

int CPUDisp::DvsUpdate30() { return Request(kOpDvsUpdate30, nullptr, 0); }

int CPUDisp::DvsUpdateNty30(uint8_t value, const uint8_t rec[69]) {
    if (!rec) return NCLIB_FAIL;
    uint8_t body[1 + kUpdateRec];
    body[0] = value;
    std::memcpy(body + 1, rec, kUpdateRec);
    return Request(kOpDvsUpdateNty30, body, sizeof(body));
}

int CPUDisp::DvsUpdateNtyEx30(const uint8_t rec[611]) {
    if (!rec) return NCLIB_FAIL;
    const bool compact = m_cCore.Data() && m_cCore.Data()->GetNvrVersion() < kFullLayoutVersion;
    if (!compact) return Request(kOpDvsUpdateNty30Ex, rec, kUpdateEx);
    // Bytes 0 to 255, then 512 to 610 (the compact record drops 256 to 511).
    std::vector<uint8_t> body(rec, rec + 256);
    body.insert(body.end(), rec + 512, rec + kUpdateEx);
    return Request(kOpDvsUpdateNty30Ex, body.data(), (uint32_t)body.size());
}
