// The TV wall's styles and plans: run state, loading and stopping a style, saving a style
// of generation 20, changing the current style's channels, the channel and project cycle
// plans, showing a channel on one pane, and the refusal record of the panes the NVR's
// decoders cannot show.
#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/tv_disp.h"

namespace {

constexpr uint32_t kShortStyle = 618;
constexpr uint32_t kProjPlan = 85, kMaxProjPlans = 16;
constexpr uint16_t kFullPlanVersion = 12820;
constexpr uint32_t kPanes = 64;
constexpr uint32_t kPaneOffset = 42;       // the 36-byte panes in a style record
constexpr uint32_t kPaneDetail = 143;      // per-pane record in the 9,216-byte table
constexpr uint32_t kDetailRecords = 64;    // they follow one byte per pane
constexpr uint32_t kCurStyleUnknown = 17;  // index of a style the cache does not hold
constexpr uint32_t kLayoutChanged = 256;
constexpr uint8_t kModeVideoAudio = 3;
// Plan head fields, then the compact plan's halves.
constexpr uint32_t kPlanHead = 43, kPlanEntries = 299, kOldPlanEntries = 171;

}  // namespace

// ---- shared forms ----

int CTVDisp::SyncTv(EDispOpId op, const void* body, uint32_t len, void* out, uint32_t outSize) {
    NcLogDebug("开启信号量SemApplySyn()\n");
    std::string who = std::string("CTVDisp::") + NcLibDispOpName(op);
    return m_cCore.Sync(who.c_str(), Op(op), body, len, out, outSize);
}

void CTVDisp::Release(uint16_t result) {
    NcLogDebug("释放信号量SemReleaseSyn()\n");
    m_cCore.SynResult(result);
}

void CTVDisp::ClearRefusal() {
    std::lock_guard<std::mutex> g(m_errMutex);
    std::fill(m_tErrScheme.begin(), m_tErrScheme.end(), 0);
    m_bErrScheme = 0;
}

void CTVDisp::SyncOutcome(const Row& row, const TDispMsg& msg, uint32_t refusalLen, uint32_t at, const char* failText) {
    if (msg.IsTimeout()) {
        Release(NCLIB_TIMEOUT);
        return;
    }
    if (row.eKind != DISP_EV_NACK) {
        Release(NCLIB_OK);
        return;
    }
    // A capacity refusal of the listed length carries the record of the refused panes.
    if (refusalLen && msg.wResult == kCapacityRefused && msg.dwLen == refusalLen) {
        std::lock_guard<std::mutex> g(m_errMutex);
        std::memcpy(m_tErrScheme.data(), msg.pBody + at, kSchemeLen);
        m_bErrScheme = 1;
    }
    if (failText) NcLogInfo(failText, (int)msg.wResult);
    Release(msg.wResult);
}

int CTVDisp::GetTvWallState(uint8_t out[2666]) {
    std::lock_guard<std::mutex> g(m_errMutex);
    if (out) std::memcpy(out, m_tErrScheme.data(), kSchemeLen);
    return m_bErrScheme;
}

// ---- run state ----

int CTVDisp::GetTvWallStatus() { return SyncTv(kOpGetTvWallStatus, nullptr, 0); }

void CTVDisp::OnTvWallStatusRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        if (msg.IsTimeout()) return;
        if (m_cCore.Data()) m_cCore.Data()->Outputs().UpdateTvWallState(msg.pBody, msg.dwLen);
        NcLogInfo("nclib收到电视墙状态变化通知\n");
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
        return;
    }
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && m_cCore.Data())
        m_cCore.Data()->Outputs().UpdateTvWallState(msg.pBody, msg.dwLen);
    SyncOutcome(row, msg, 0, 0, nullptr);
}

// ---- loading, stopping, saving and changing styles ----

int CTVDisp::LoadTvWallScheme16(const uint8_t rec[618]) {
    if (!rec) return NCLIB_FAIL;
    ClearRefusal();
    return SyncTv(kOpLoadTvWallScheme, rec, kShortStyle);
}

int CTVDisp::LoadTvWallScheme(const uint8_t rec[2346]) {
    if (!rec) return NCLIB_FAIL;
    return SyncTv(kOpLoadTvWallSchemeEx, rec, NCLIB_TWSTYLE_LEN);
}

void CTVDisp::OnLoadTvWallSchemeRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        if (msg.IsTimeout()) return;
        if (row.wEvent == NVR40_NC_TW_DO1S_DECCAP_OVER_NTY) {
            NcLogInfo("nclib收到超出解码器能力通知\n");
            m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
        } else {
            m_cCore.Post(row.wWm, NCLIB_OK, msg.U32(0), msg);
        }
        return;
    }
    SyncOutcome(row, msg, NCLIB_TWSTYLE_LEN + kSchemeLen, NCLIB_TWSTYLE_LEN, "电视墙载入失败!错误码:%d\n");
}

int CTVDisp::StopTvWallScheme() {
    ClearRefusal();
    return SyncTv(kOpStopTvWallScheme, nullptr, 0);
}

void CTVDisp::OnStopTvWallSchemeRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        if (!msg.IsTimeout()) m_cCore.Post(row.wWm, NCLIB_OK, msg.U32(0), msg);
        return;
    }
    // No wall channel is browsed any more.
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && m_cCore.Data()) m_cCore.Data()->SetTvWallBrowseChn(TDevChnNo{});
    SyncOutcome(row, msg, kSchemeLen, 0, "停止电视墙失败!错误码:%d\n");
}

int CTVDisp::SaveTvWallStyle16(const uint8_t rec[618]) {
    if (!rec) return NCLIB_FAIL;
    return SyncTv(kOpSaveTvWallStyle, rec, kShortStyle);
}

int CTVDisp::SaveTvWallStyle(const uint8_t rec[2346]) {
    if (!rec) return NCLIB_FAIL;
    return SyncTv(kOpSaveTvWallStyleEx, rec, NCLIB_TWSTYLE_LEN);
}

// The changed-style notifications are not handed on (the cache of this library keeps no
// style count to set).
void CTVDisp::OnSaveTvWallStyleRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        // The fourth part of the changed styles completes the set of sixteen.
        if (msg.wEvent == NVR20_NC_CHANGED_TVWALLSTYLE4_NTY && m_cCore.Data()) m_cCore.Data()->SetTvWallStyleCount(16);
        return;
    }
    SyncOutcome(row, msg, 0, 0, "保存电视墙预案失败!错误码:%d\n");
}

int CTVDisp::ChangeTvWallChn(const uint8_t* style, const uint8_t* panes, const uint8_t* details) {
    if (!style || !panes || !details) return NCLIB_FAIL;
    ClearRefusal();
    const std::vector<uint8_t> body = StyleBody40(style, panes, details);
    return SyncTv(kOpChangeTvWallChn, body.data(), kStyleBody40);
}

void CTVDisp::OnChangeTvWallChnRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind != DISP_EV_NTY) {
        SyncOutcome(row, msg, kStyleBody40 + kSchemeLen, kStyleBody40, nullptr);
        return;
    }
    if (msg.IsTimeout()) return;
    // The current style changed: the cache's style of that number is replaced; the
    // windows hear its index (17 for none) and whether its pane layout changed.
    uint32_t index = kCurStyleUnknown;
    int changed = 0;
    if (msg.dwLen >= kStyleBody40 && m_cCore.Data())
        changed = m_cCore.Data()->Outputs().UpdateTvWallCfg(msg.pBody, msg.pBody + NCLIB_TWSTYLE_LEN,
                                                            msg.pBody + NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN, &index);
    else if (msg.dwLen < kStyleBody40)
        NcLogError("CTVDisp: current style of %u bytes, not kept\n", msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_OK, (changed ? kLayoutChanged : 0) | index, msg);
}

void CTVDisp::OnLoginAuthStatusNty(const Row& row, const TDispMsg& msg) {
    const uint32_t value = msg.dwLen == 4 ? msg.U32(0) : 0;
    NcLogInfo("Receive LOGINAUTH_STATUS_NTY: MsgLen = %d, Msg = %u, eCode = %d\n", (int)msg.dwLen, value, msg.wResult);
    if (msg.dwLen == 4) m_cCore.Post(row.wWm, msg.wResult, value, msg);
}

// ---- channel cycle plans ----

bool CTVDisp::OldPlans() const { return m_cCore.Data() && m_cCore.Data()->GetNvrVersion() < kFullPlanVersion; }

std::vector<uint8_t> CTVDisp::PlanBody(const uint8_t* plan) const {
    if (!OldPlans()) return std::vector<uint8_t>(plan, plan + NCLIB_TWPLAN_LEN);
    // The head, the first half of the 256-byte block, the first 64 channel entries.
    std::vector<uint8_t> body(NCLIB_TWPLAN_OLD_LEN);
    std::memcpy(&body[0], plan, kPlanHead);
    std::memcpy(&body[kPlanHead], plan + kPlanHead, 128);
    std::memcpy(&body[kOldPlanEntries], plan + kPlanEntries, 64 * 8);
    return body;
}

int CTVDisp::GetTwChnCyclePlan() { return SyncTv(kOpGetTwChnCyclePlan, nullptr, 0); }

void CTVDisp::OnGetTwChnCyclePlanRsp(const Row& row, const TDispMsg& msg) {
    const bool keep = !msg.IsTimeout() && row.eKind != DISP_EV_NACK;
    // A list of more than 16 plans leaves the cache's plans as they were.
    if (keep && m_cCore.Data() && !m_cCore.Data()->Outputs().UpdateTwCyclePlans(msg.pBody, msg.dwLen, OldPlans()))
        NcLogError("CTVDisp: plan list of %u bytes not kept\n", msg.dwLen);
    if (row.eKind == DISP_EV_NTY) {
        if (!msg.IsTimeout()) m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
        return;
    }
    SyncOutcome(row, msg, 0, 0, nullptr);
}

int CTVDisp::CtrlTwChnCyclePlan(const uint8_t plan[1323], uint8_t control) {
    if (!plan) return NCLIB_FAIL;
    ClearRefusal();
    std::vector<uint8_t> body = PlanBody(plan);
    body.push_back(control);
    return SyncTv(kOpCtrlTwChnCyclePlan, body.data(), (uint32_t)body.size());
}

void CTVDisp::OnCtrlTwChnCyclePlanRsp(const Row& row, const TDispMsg& msg) {
    const uint32_t sent = (OldPlans() ? NCLIB_TWPLAN_OLD_LEN : NCLIB_TWPLAN_LEN) + 1;
    SyncOutcome(row, msg, sent + kSchemeLen, sent, nullptr);
}

int CTVDisp::SaveTwChnCyclePlan(const uint8_t plan[1323]) {
    if (!plan) return NCLIB_FAIL;
    const std::vector<uint8_t> body = PlanBody(plan);
    return SyncTv(kOpSaveTwChnCyclePlan, body.data(), (uint32_t)body.size());
}

void CTVDisp::OnSaveTwChnCyclePlanRsp(const Row& row, const TDispMsg& msg) { SyncOutcome(row, msg, 0, 0, nullptr); }

// ---- project cycle plans ----

int CTVDisp::CtrlTwProjCyclePlan40(const uint8_t plan[85], uint8_t control) {
    if (!plan) return NCLIB_FAIL;
    ClearRefusal();
    uint8_t body[kProjPlan + 1];
    std::memcpy(body, plan, kProjPlan);
    body[kProjPlan] = control;
    return SyncTv(kOpCtrlTwProjCyclePlan40, body, sizeof(body));
}

void CTVDisp::OnCtrlTwProjCyclePlan40Rsp(const Row& row, const TDispMsg& msg) {
    SyncOutcome(row, msg, kProjPlan + 1 + kSchemeLen, kProjPlan + 1, nullptr);
}

int CTVDisp::GetTwProjCyclePlan40() { return Request(kOpGetTwProjCyclePlan40, nullptr, 0); }

void CTVDisp::OnGetTwProjCyclePlan40Rsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        Common(row, msg);
        return;
    }
    // One count byte, then at most 16 plans.
    uint32_t n = msg.dwLen / kProjPlan, len = msg.dwLen;
    if (n > kMaxProjPlans) {
        n = kMaxProjPlans;
        len = n * kProjPlan;
    }
    std::vector<uint8_t> rec(1 + len);
    rec[0] = (uint8_t)n;
    if (len) std::memcpy(&rec[1], msg.pBody, len);
    m_cCore.Send(row.wWm, NCLIB_OK, rec.data(), (uint32_t)rec.size(), msg);
}

int CTVDisp::SaveTvWallProCyclePlan40(uint8_t plan[85]) {
    if (!plan) return NCLIB_FAIL;
    const std::vector<uint8_t> body(plan, plan + kProjPlan);
    return SyncTv(kOpSaveTvWallProCyclePlan40, body.data(), kProjPlan, plan, kProjPlan);
}

void CTVDisp::OnSaveTvWallProCyclePlan40Rsp(const Row& row, const TDispMsg& msg) {
    NcLogDebug("释放信号量SemReleaseSyn()\n");
    m_cCore.SynReply(msg, row.eKind);
}

// ---- a channel on one pane of the current style ----

int CTVDisp::SetTvWallPaneChn(uint8_t pane, uint8_t chnNo) {
    CNCLibData* data = m_cCore.Data();
    if (pane >= kPanes || !data) return 0;
    if (GetTvWallStyleSet40() != NCLIB_OK) return 0;
    if (GetTvWallStatus() != NCLIB_OK) return 0;
    const uint32_t styleNo = data->GetTvWallState().dwStyle & 0xFF;
    if (styleNo < 1 || styleNo > kStyles) return 0;
    // The channel by its number (byte 62 of the encoder-channel record).
    std::vector<uint8_t> chns(NCLIB_MAX_CHN * NCLIB_ENCCHN_SLOT, 0);
    data->GetAllEncChn(chns.data(), NCLIB_MAX_CHN);
    const uint8_t* chn = nullptr;
    for (uint32_t i = 0; i < NCLIB_MAX_CHN && !chn; i++)
        if (chns[i * NCLIB_ENCCHN_SLOT] && chns[i * NCLIB_ENCCHN_SLOT + 62] == chnNo)
            chn = &chns[i * NCLIB_ENCCHN_SLOT];
    if (!chn) return 0;
    // The cache's entry of the current style.
    TNcTvWallTables* entry = nullptr;
    for (uint32_t i = 0; i < kStyles && !entry; i++) {
        TNcTvWallTables* t = data->GetTvWallStylePtrs(i);
        if (t && LoadLe32(t->abyStyle) == styleNo) entry = t;
    }
    if (!entry) return 0;
    std::vector<uint8_t> style(entry->abyStyle, entry->abyStyle + NCLIB_TWSTYLE_LEN);
    uint8_t* src = &style[kPaneOffset + pane * sizeof(TBrowseParam)];
    if (src[0] == chn[0] && src[5] == chn[5]) return 0;  // the pane shows it already
    // The pane's source becomes the channel's address.
    std::memset(src, 0, sizeof(TDevChnNo));
    src[0] = chn[0];
    src[1] = chn[1];
    src[4] = chn[4];
    src[5] = chn[5];
    std::memcpy(src + 8, chn + 8, 4);
    std::memcpy(src + 12, chn + 12, 2);
    src[15] = chn[15];
    for (uint32_t p = 0; p < kPanes; p++) {
        uint8_t* pp = &style[kPaneOffset + p * sizeof(TBrowseParam)];
        if (pp[0]) pp[32] = kModeVideoAudio;
    }
    std::memcpy(entry->abyStyle, style.data(), NCLIB_TWSTYLE_LEN);
    entry->abyDetail[pane] = 0;
    std::memset(&entry->abyDetail[kDetailRecords + pane * kPaneDetail], 0, kPaneDetail);
    if (SaveTvWallStyle40(entry->abyStyle, entry->abyPane, entry->abyDetail) != NCLIB_OK) return 0;
    return LoadTvWallScheme(style.data()) == NCLIB_OK ? 1 : 0;
}
