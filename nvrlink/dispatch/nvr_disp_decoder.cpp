// Parameters of the decoder models with outputs of their own (the 16-output and the
// 64-output families) in the NVR dispatcher: display effect, output styles and channel
// status, RTSP sources, channel switching, retransmission, audio and decoding parameters,
// the SD output switch, audio and video channel status, second-output adaptation and the
// 4K virtual channel.
#include <cstring>
#include <vector>

#include "nvrlink/core/data/nc_dec_output.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kEffect = 26, kRtspDvs = 327, kSwitchBody = 9;
constexpr uint32_t kMpuStatus = 1155, kMpuStatusOld = 595;
constexpr uint16_t kMpuStatusFullVersion = 12820;
constexpr uint32_t kRetransEntry = NCLIB_DECOUT_MAP_ITEM, kBaseEntry = NCLIB_DECOUT_ATTR_ITEM, kVideoEntry = 65;
constexpr uint32_t kFamilyEntries[2] = {16, 64};

// A copy of `len` bytes of `rec`, for requests whose reply lands in the same record.
std::vector<uint8_t> Copy(const void* rec, uint32_t len) {
    const uint8_t* p = static_cast<const uint8_t*>(rec);
    return std::vector<uint8_t>(p, p + len);
}

}  // namespace

// ---- records read and written whole ----

int CNVRDisp::GetQ7XFDisplayEffect(uint8_t rec[26]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XFDisplayEffect, Copy(rec, kEffect).data(), kEffect, rec, kEffect);
}
int CNVRDisp::SetQ7XFDisplayEffect(uint8_t rec[26]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetQ7XFDisplayEffect, Copy(rec, kEffect).data(), kEffect, rec, kEffect);
}

int CNVRDisp::GetQ7XFMpuChnStatus(uint8_t* buf) {
    if (!buf) return NCLIB_FAIL;
    // Older NVRs keep the compact status.
    const bool full = m_cCore.Data() && m_cCore.Data()->GetNvrVersion() >= kMpuStatusFullVersion;
    const uint32_t size = full ? kMpuStatus : kMpuStatusOld;
    return SyncVal(kOpGetQ7XFMpuChnStatus, Copy(buf, size).data(), size, buf, size);
}

int CNVRDisp::SetQ7XFMpuStyle(uint32_t style) {
    uint8_t body[4];
    StoreLe32(body, style);
    return SyncVal(kOpSetQ7XFMpuStyle, body, 4, nullptr, 0);
}

int CNVRDisp::GetQ8XFMpuStyle(uint8_t rec[2]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetQ8XFMpuStyle, Copy(rec, 2).data(), 2, rec, 2);
}
int CNVRDisp::SetQ8XFMpuStyle(uint8_t rec[2]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetQ8XFMpuStyle, Copy(rec, 2).data(), 2, rec, 2);
}

int CNVRDisp::StartRTSPDvs(uint8_t rec[327]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpStartRTSPDvs, Copy(rec, kRtspDvs).data(), kRtspDvs, rec, kRtspDvs);
}
int CNVRDisp::StopRTSPDvs(uint8_t rec[327]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpStopRTSPDvs, Copy(rec, kRtspDvs).data(), kRtspDvs, rec, kRtspDvs);
}

void CNVRDisp::OnExactTimeoutPost(const Row& row, const TDispMsg& msg) {
    m_cCore.SynReply(msg, row.eKind);
    if (msg.IsTimeout()) m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
}

// These two send nothing: they wait for a release by another reply of this dispatcher.
int CNVRDisp::GetHISIQ7XFDecFrame(uint8_t out[2]) { return WaitOnly("CNVRDisp::GetHISIQ7XFDecFrame", out); }
int CNVRDisp::WaitQ7XFMpuStyle(uint8_t out[2]) { return WaitOnly("CNVRDisp::WaitQ7XFMpuStyle", out); }

int CNVRDisp::GetQ7XFSdDis(uint8_t* out) {
    if (!out) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XFSdDis, nullptr, 0, out, 1);
}

int CNVRDisp::SetQ7XFSdDis(uint8_t* rec) {
    if (!rec) return NCLIB_FAIL;
    const uint8_t body = *rec;
    return SyncVal(kOpSetQ7XFSdDis, &body, 1, rec, 1);
}

void CNVRDisp::OnFirstTimeoutPost(const Row& row, const TDispMsg& msg) {
    OnFirst(row, msg);
    if (msg.IsTimeout()) m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
}

void CNVRDisp::OnSdDisSet(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_NACK) {
        m_cCore.SynDeliver(nullptr, 0, kNoFit);
        return;
    }
    OnFirstTimeoutPost(row, msg);
}

int CNVRDisp::SwitchChannel(const uint8_t rec[10]) {
    if (!rec) return NCLIB_FAIL;
    const uint8_t body[kSwitchBody] = {rec[0], rec[4], rec[5], 0, 0, rec[8], rec[9], 0, 0};
    return SyncVal(kOpSwitchChannel, body, kSwitchBody, nullptr, 0);
}

// ---- retransmission and decoding base parameters, kept by the cache per family ----

int CNVRDisp::GetQ7XRetransParams() { return SyncVal(kOpGetQ7XRetransParams, nullptr, 0, nullptr, 0); }

namespace {

// The entries of a body in a zeroed area of the family's size; false for other NVRs.
bool FamilyArea(int family, const TDispMsg& msg, uint32_t entry, std::vector<uint8_t>* area) {
    if (family < 0) return false;
    const uint32_t max = kFamilyEntries[family];
    uint32_t n = msg.dwLen / entry;
    if (n > max) n = max;
    area->assign(max * entry, 0);
    if (n) std::memcpy(area->data(), msg.pBody, n * entry);
    return true;
}

}  // namespace

void CNVRDisp::OnRetrans(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    std::vector<uint8_t> area;
    if (FamilyArea(DecoderFamily(), msg, kRetransEntry, &area) && m_cCore.Data())
        m_cCore.Data()->SetDecOutputMap(area.data());
    m_cCore.SynDeliver(nullptr, 0, NCLIB_OK);
}

void CNVRDisp::OnRetransNty(const Row&, const TDispMsg& msg) {
    const int family = DecoderFamily();
    std::vector<uint8_t> area;
    if (!FamilyArea(family, msg, kRetransEntry, &area)) return;
    if (m_cCore.Data()) m_cCore.Data()->SetDecOutputMap(area.data());
    m_cCore.Post(family == 0 ? WM_NCLIB_Q7XF_RETRANS_PARAM_NTY : WM_NCLIB_Q8XF_RETRANS_PARAM_NTY, NCLIB_OK, 0, msg);
}

int CNVRDisp::SetQ7XRetransParams(const uint8_t* rec, uint32_t count) {
    if (!rec && count) return NCLIB_FAIL;
    return SyncVal(kOpSetQ7XRetransParams, rec, count * kRetransEntry, nullptr, 0, 0, count * kRetransEntry);
}

void CNVRDisp::OnEchoSize(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    m_cCore.SynDeliver(nullptr, 0, msg.dwLen == m_cCore.m_dwExpectLen ? NCLIB_OK : kNoFit);
}

int CNVRDisp::GetQ7XEncodecChnParams() { return SyncVal(kOpGetQ7XEncodecChnParams, nullptr, 0, nullptr, 0); }

void CNVRDisp::OnBaseParams(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    std::vector<uint8_t> area;
    if (FamilyArea(DecoderFamily(), msg, kBaseEntry, &area) && m_cCore.Data())
        m_cCore.Data()->SetDecOutputAttr(area.data());
    m_cCore.SynDeliver(nullptr, 0, NCLIB_OK);
}

int CNVRDisp::SetQ7XEncodecChnParams(const uint8_t* rec, uint32_t count) {
    if (!rec && count) return NCLIB_FAIL;
    return SyncVal(kOpSetQ7XEncodecChnParams, rec, count * kBaseEntry, nullptr, 0);
}

// ---- audio parameters and channel status ----

int CNVRDisp::GetQ7XAudioEncChnParams(uint8_t rec[6]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XAudioEncChnParams, Copy(rec, 6).data(), 6, rec, 6);
}
int CNVRDisp::GetQ7XAudioEncChnParamsEx(uint8_t rec[9]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XAudioEncChnParamsEx, Copy(rec, 9).data(), 9, rec, 9);
}
int CNVRDisp::SetQ7XAudioEncChnParams(const uint8_t rec[6]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetQ7XAudioEncChnParams, rec, 6, nullptr, 0, 0, 6);
}
int CNVRDisp::SetQ7XAudioEncChnParamsEx(const uint8_t rec[9]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetQ7XAudioEncChnParamsEx, rec, 9, nullptr, 0, 0, 9);
}
int CNVRDisp::GetQ7XAudioDecChnParams(uint8_t rec[2]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XAudioDecChnParams, Copy(rec, 2).data(), 2, rec, 2);
}
int CNVRDisp::GetQ8XFAudioDecChnParams(uint8_t rec[3]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetQ8XFAudioDecChnParams, Copy(rec, 3).data(), 3, rec, 3);
}
int CNVRDisp::SetQ7XAudioDecChnParams(const uint8_t rec[2]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetQ7XAudioDecChnParams, rec, 2, nullptr, 0, 0, 2);
}
int CNVRDisp::SetQ8XFAudioDecChnParams(const uint8_t rec[3]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpSetQ8XFAudioDecChnParams, rec, 3, nullptr, 0, 0, 3);
}

int CNVRDisp::GetQ7XP2PStatus(uint8_t rec[1]) {
    if (!rec) return NCLIB_FAIL;
    const uint8_t body = rec[0];
    return SyncVal(kOpGetQ7XP2PStatus, &body, 1, rec, 1);
}

int CNVRDisp::GetQ7XFAudioChnStatus(void* buf, uint32_t size) {
    if (!buf || !size) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XFAudioChnStatus, nullptr, 0, buf, size);
}

void CNVRDisp::OnAudioChnStatus(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    if (!TakeAck(row, msg)) return;
    // u16 length, then the data; never more than the reply carries.
    const uint32_t avail = msg.dwLen >= 2 ? msg.dwLen - 2 : 0;
    uint32_t n = avail ? LoadLe16(msg.pBody) : 0;
    if (n > avail) n = avail;
    m_cCore.SynDeliver(n ? msg.pBody + 2 : nullptr, n, NCLIB_OK);
}

int CNVRDisp::GetSecResAdaptive(uint8_t* out) {
    if (!out) return NCLIB_FAIL;
    return SyncVal(kOpGetSecResAdaptive, nullptr, 0, out, 1);
}

void CNVRDisp::OnSecResGet(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout()) NcLogDebug("1:%u 2:%u\n", msg.U32(0), msg.dwLen);
    OnFirst(row, msg);
}

int CNVRDisp::SetSecResAdaptive(uint8_t value) { return SyncVal(kOpSetSecResAdaptive, &value, 1, nullptr, 0); }

// ---- video channel status: the list form and the count form share the reply ----

int CNVRDisp::Q7XfGetVideoChnStatus(uint8_t* buf, uint32_t* count) {
    if (!buf || !count) return NCLIB_FAIL;
    const uint32_t max = kFamilyEntries[DecoderFamily() == 1 ? 1 : 0];
    // The reply lands as u32 count and entries; the caller's outputs change on success only.
    std::vector<uint8_t> got(4 + max * kVideoEntry, 0);
    const TSynHooks hooks{[&] { m_dwVideoChnForm = 1; }, [&] { m_dwVideoChnForm = 0; }};
    const int rc =
        SyncVal(kOpQ7XfGetVideoChnStatus, nullptr, 0, got.data(), (uint32_t)got.size(), 0, 0, nullptr, &hooks);
    if (rc != NCLIB_OK) return rc;
    uint32_t n = LoadLe32(got.data());
    if (n > max) n = max;
    *count = n;
    if (n) std::memcpy(buf, got.data() + 4, n * kVideoEntry);
    return rc;
}

int CNVRDisp::Q7XfGetVideoChnCount(uint32_t* count) {
    if (!count) return NCLIB_FAIL;
    uint8_t rec[4] = {};
    const TSynHooks hooks{[&] { m_dwVideoChnForm = 2; }, [&] { m_dwVideoChnForm = 0; }};
    const int rc = SyncVal(kOpQ7XfGetVideoChnStatusEx, nullptr, 0, rec, 4, 0, 0, nullptr, &hooks);
    *count = rc == NCLIB_OK ? LoadLe32(rec) : 0;
    return rc;
}

void CNVRDisp::OnVideoChnStatus(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_NACK) {
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
        return;
    }
    if (!TakeAck(row, msg)) return;
    uint32_t n = msg.dwLen / kVideoEntry;
    // The list form takes as many entries as the decoder family has outputs; the count
    // form the count alone, at most 16.
    const uint32_t max = m_dwVideoChnForm == 1 ? kFamilyEntries[DecoderFamily() == 1 ? 1 : 0] : kFamilyEntries[0];
    if (n > max) n = max;
    std::vector<uint8_t> rec(4 + (m_dwVideoChnForm == 1 ? n * kVideoEntry : 0));
    StoreLe32(rec.data(), n);
    if (rec.size() > 4) std::memcpy(rec.data() + 4, msg.pBody, n * kVideoEntry);
    m_cCore.SynDeliver(rec.data(), (uint32_t)rec.size(), NCLIB_OK);
}

// ---- the 4K virtual channel ----

int CNVRDisp::SetQ7XFVirtualChnCfg(uint8_t type, const void* data, uint16_t len, uint32_t* out) {
    if (!out || (!data && len)) return NCLIB_FAIL;
    std::vector<uint8_t> body(3u + len);
    body[0] = type;
    StoreLe16(&body[1], len);
    if (len) std::memcpy(&body[3], data, len);
    *out = 0;
    uint8_t rec[4] = {};
    const int rc = SyncVal(kOpSetQ7XFVirtualChnCfg, body.data(), (uint32_t)body.size(), rec, 4);
    *out = LoadLe32(rec);
    return rc;
}

void CNVRDisp::OnQ7xVirtualSet(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    uint8_t rec[4];
    StoreLe32(rec, msg.U32(0));
    m_cCore.SynDeliver(rec, 4, NCLIB_OK);
}

int CNVRDisp::GetQ7XF4KVirtualChnCfg(void* rec, uint16_t size) {
    if (!rec || !size) return NCLIB_FAIL;
    return SyncVal(kOpGetQ7XF4KVirtualChnCfg, Copy(rec, size).data(), size, rec, size);
}
