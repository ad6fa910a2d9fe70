#include "nvrlink/dispatch/tv_disp.h"

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CTVDisp::Ops() { return NcDispTableOps(kIfTVDisp); }

int CTVDisp::StartTwSwitch(const uint8_t rec[36]) { return Request(kOpStartTwSwitch, rec, 36); }

int CTVDisp::StopTwSwitch(const uint8_t rec[36]) { return Request(kOpStopTwSwitch, rec, 36); }

int CTVDisp::GetTvWallStyleSet() {
    NcLogDebug("开启信号量SemApplySyn()\n");
    return Sync("CTVDisp::GetTvWallStyleSet", kOpGetTvWallStyleSet, nullptr, 0);
}

int CTVDisp::GetTvWallStyleSet40() {
    NcLogDebug("开启信号量SemApplySyn()\n");
    const TSynHooks hooks{[this] { m_dwPartsSeen = 0; }, {}};
    return m_cCore.Sync("CTVDisp::GetTvWallStyleSet40", Op(kOpGetTvWallStyleSet40), nullptr, 0, nullptr, 0, 0, {}, 0,
                        &hooks);
}

std::vector<uint8_t> CTVDisp::StyleBody40(const uint8_t* style, const uint8_t* panes, const uint8_t* details) {
    std::vector<uint8_t> body(kStyleBody40);
    std::memcpy(&body[0], style, NCLIB_TWSTYLE_LEN);
    std::memcpy(&body[NCLIB_TWSTYLE_LEN], panes, NCLIB_TWPANE_LEN);
    std::memcpy(&body[NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN], details, NCLIB_TWDETAIL_LEN);
    return body;
}

int CTVDisp::SaveTvWallStyle40(const uint8_t* style, const uint8_t* panes, const uint8_t* details) {
    if (!style || !panes || !details) return NCLIB_FAIL;
    const std::vector<uint8_t> body = StyleBody40(style, panes, details);
    return Request(kOpSaveTvWallStyle40, body.data(), kStyleBody40);
}

void CTVDisp::OnGetAllTvStaticProject(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        NcLogDebug("(OnGetAllTvStaticProject)电视墙预案集合消息: EV_NCLIB_RSPMSG_TIMER_TIMEOUT\n");
    } else if (row.eKind == DISP_EV_NACK) {
        NcLogDebug("(OnGetAllTvStaticProject)电视墙预案集合消息: NVR_NC_GET_TVWALLSTYLESET_NACK\n");
    } else {
        const int part = row.wEvent - NVR20_NC_GET_TVWALLSTYLESET1_ACK + 1;
        NcLogDebug("(OnGetAllTvStaticProject)电视墙预案集合消息%d: %s\n", part, NcLibEventName(row.wEvent));
        // The parts are not handed on; the last one ends the wait.
        if (part != 4) return;
    }
    NcLogDebug("释放信号量SemReleaseSyn()\n");
    m_cCore.SynReply(msg, row.eKind);
}

void CTVDisp::OnGetTvWallStyleSet40Rsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        NcLogDebug("释放信号量SemReleaseSyn()\n");
        m_cCore.SynReply(msg, row.eKind);
        return;
    }
    const uint32_t part = row.wEvent - NVR40_NC_GET_TVWALLSTYLESET1_ACK;  // 0..15
    if (msg.dwLen == kStyleBody40) {
        std::memcpy(&m_vStyles[part * NCLIB_TWSTYLE_LEN], msg.pBody, NCLIB_TWSTYLE_LEN);
        std::memcpy(&m_vPanes[part * NCLIB_TWPANE_LEN], msg.pBody + NCLIB_TWSTYLE_LEN, NCLIB_TWPANE_LEN);
        std::memcpy(&m_vDetails[part * NCLIB_TWDETAIL_LEN], msg.pBody + NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN,
                    NCLIB_TWDETAIL_LEN);
        m_dwPartsSeen |= 1u << part;
    } else {
        NcLogError("CTVDisp: style part %u of %u bytes\n", part + 1, msg.dwLen);
    }
    if (part != kStyles - 1) return;
    // Only a complete set replaces the cache's; a set with a missing or short part does not.
    uint16_t result = NCLIB_OK;
    if (m_dwPartsSeen == 0xFFFF) {
        if (m_cCore.Data()) m_cCore.Data()->SetTvWallStyles(m_vStyles.data(), m_vPanes.data(), m_vDetails.data());
    } else {
        result = NCLIB_FAIL;
    }
    m_dwPartsSeen = 0;
    NcLogDebug("释放信号量SemReleaseSyn()\n");
    m_cCore.SynDeliver(nullptr, 0, result);
}

void CTVDisp::OnSaveTvWallStyle40Rsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        // The changed styles are not handed on; the last part completes the set of sixteen.
        if (msg.wEvent == NVR40_NC_CHANGED_TVWALLSTYLE16_NTY && m_cCore.Data()) m_cCore.Data()->SetTvWallStyleCount(16);
        return;
    }
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind == DISP_EV_NACK)
        m_cCore.Post(row.wWm, NCLIB_FAIL, ((uintptr_t)msg.wResult << 16) | (msg.dwLen >= 2 ? LoadLe16(msg.pBody) : 0),
                     msg);
    else
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}
