/*
 * Forwards call and live-view results from the client core to the live view, narrowing the message
 * parameters to the integer types the targets take. View records arrive as raw bytes and are
 * copied into a typed local first. Both classes hold a plain pointer to their target, so it must
 * be valid whenever a result is delivered.
 */
#include "client/liveview/live_pane_link.h"

#include <cstring>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_browse_info.h"
#include "nvrlink/core/msg/disp_records.h"

void CPlayCallWnd::OnStartCallRes(WPARAM wParam, LPARAM lParam) {
    // On success lParam is the reply's call identifier; on refusal it carries the cookie and
    // the NVR's error code.
    const bool ok = (wParam & 0xFFFF) == 0;
    // The record pointer is formed only when the low word of wParam is zero; otherwise lParam is
    // no address and the play window gets null.
    m_pPlay->OnStartCallRes(uint32_t(wParam), uint32_t(lParam),
                            ok ? reinterpret_cast<const TNcCallRec*>(lParam) : nullptr);
}

void CPlayCallWnd::OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) {
    const bool ok = (wParam & 0xFFFF) == 0;
    m_pPlay->OnStopCallRes(uint32_t(wParam), uint32_t(lParam),
                           ok ? reinterpret_cast<const TNcCallRec*>(lParam) : nullptr, endedByNvr != 0);
}

uint8_t CPlayCallWnd::ChannelNo() { return uint8_t(m_pPlay->Index()); }

int CLivePaneLink::OnBeginViewRes(WPARAM wParam, LPARAM lParam) {
    m_pPane->OnBeginViewRes(uint32_t(wParam), uint32_t(lParam));
    return 0;
}

int CLivePaneLink::OnBeginViewNty(WPARAM wParam, const uint8_t* record) {
    // Copying avoids reading the bytes through a pointer of another type, but record must hold at
    // least sizeof reply bytes. The pane gets the address of this local, which ends with the call.
    TBrowseParam reply;
    std::memcpy(static_cast<void*>(&reply), record, sizeof reply);
    return m_pPane->OnBeginViewNty(uint32_t(wParam), &reply);
}

int CLivePaneLink::OnSwitchViewRes(LPARAM lParam, WPARAM wParam) {
    m_pPane->OnSwitchViewRes(uint32_t(wParam), uint32_t(lParam));
    return 0;
}

int CLivePaneLink::OnSwitchViewNty(const uint8_t* record, WPARAM wParam) {
    TBrowseParam reply;
    std::memcpy(static_cast<void*>(&reply), record, sizeof reply);
    m_pPane->OnSwitchViewNty(reply, uint16_t(wParam & 0xFFFF));
    return 0;
}

int CLivePaneLink::OnSensorDataNty(const uint8_t* record) {
    // The queue hands windows a copy padded well past the values the pane reads.
    constexpr size_t kSensorRecordLen = 51;
    m_pPane->OnSensorData(record, kSensorRecordLen);
    return 0;
}

bool CLivePaneLink::HasViewEntry() {
    TPaneBrowseInfo* info = m_pPane->BrowseInfo();
    // A pane without a browse record counts as having no entry, like an idle one.
    return info && info->nState != PANE_IDLE;
}
