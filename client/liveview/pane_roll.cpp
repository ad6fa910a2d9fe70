// A pane's channel roll through a poll cycle, and drops of device-tree items onto a pane.
#include <cstring>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_pane_float.h"
#include "client/liveview/pane_controls.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The pane index is added to this id, which gives each pane a roll timer of its own.
constexpr uint32_t kTimerRoll = 3000;
constexpr uint32_t kTextSchemeRolling = 183;
constexpr uint32_t kTextNothingToShow = 184;
constexpr uint16_t kPortSplitVersion = 5120;

struct TCycleEntry {
    uint8_t localId, dev, chn, major;
};

// Unpacks from the lowest byte up: 0x01020305 is local id 5, device 3, channel 2, major stream.
TCycleEntry EntryAt(const TCycleInfo& c, int i) {
    const uint32_t v = c.adwChn[i];
    return TCycleEntry{(uint8_t)(v & 0xFF), (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

int EntryCount(const TCycleInfo& c) { return c.ChnNum < NCDATA_CYCLE_CHN_MAX ? c.ChnNum : NCDATA_CYCLE_CHN_MAX; }

}  // namespace

// `pos` is the entry before the one to show first: RollChn goes on at pos + 1, or at 0 when it is
// negative.
bool CMonitorBodyPaneUI::StartChnRoll(uint8_t cycle, int pos, bool save) {
    if (cycle == 0 || !m_pInfo || m_nPaneIndex < 0) return false;
    if (m_pEnv->SchemeRollFlag()) {
        m_pEnv->ShowMessage(TextNo(kTextSchemeRolling));
        return false;
    }
    // The old roll must end before the new values are stored, because stopping resets both the
    // position and the pane's cycle.
    if (IsChnRolling()) StopChnRollSaved(save);
    const TCycleInfo* c = m_pEnv->GetCycle(cycle);
    if (!c) return false;
    m_pInfo->nRollPos = pos;
    m_pEnv->SetPaneCycle(m_nPaneIndex, cycle);
    if (save) m_pEnv->SaveCycleState();
    // Shows the first channel at once instead of after one interval. It reads the position and the
    // pane's cycle, so both are set before it.
    RollChn();
    m_pInfo->nRollState = 1;
    ShowChnRollButtons();
    SetPaneTimer(kTimerRoll + (uint32_t)m_nPaneIndex, (uint32_t)c->Interval * 1000u);
    return true;
}

// Does nothing when no roll is on or the pane's cycle is unknown. Without `save` the stored cycle
// state is not rewritten.
void CMonitorBodyPaneUI::StopChnRollSaved(bool save) {
    if (!m_pInfo || m_pInfo->nRollState == 0 || m_nPaneIndex < 0) return;
    if (!m_pEnv->GetCycle(m_pEnv->PaneCycle(m_nPaneIndex))) return;
    m_pInfo->nRollPos = -1;
    m_pEnv->SetPaneCycle(m_nPaneIndex, 0);
    if (save) m_pEnv->SaveCycleState();
    KillPaneTimer(kTimerRoll + (uint32_t)m_nPaneIndex);
    m_pInfo->nRollState = 0;
    ShowChnRollButtons();
}

// Only the state changes: the position, the pane's cycle and the timer stay, so ResumeChnRoll
// merely has to set the state back.
void CMonitorBodyPaneUI::SuspendChnRoll() {
    if (!m_pInfo || m_pInfo->nRollPos < 0 || m_nPaneIndex < 0 || !m_pEnv->GetCycle(m_pEnv->PaneCycle(m_nPaneIndex)))
        return;
    m_pInfo->nRollState = 2;
    ShowChnRollButtons();
}

void CMonitorBodyPaneUI::ResumeChnRoll() {
    if (!m_pInfo || m_pInfo->nRollState != 2) return;
    m_pInfo->nRollState = 1;
    ShowChnRollButtons();
}

// Draws the buttons from nRollState: 0 no roll, 1 rolling, 2 suspended. Callers change the state
// first and then call this, which also refreshes the floating title and tool bar.
void CMonitorBodyPaneUI::ShowChnRollButtons() {
    const int state = m_pInfo ? m_pInfo->nRollState : 0;
    const struct {
        const char* name;
        bool shown;
    } buttons[] = {{"monitor_pane_chn_roll_stop", state == 1 || state == 2},
                   {"monitor_pane_chn_roll_suspend", state == 1},
                   {"monitor_pane_chn_roll_resume", state == 2}};
    for (const auto& b : buttons)
        if (CControlUI* c = FindPaneControl(b.name)) c->SetVisible(b.shown);
    SetPaneButtonActive(FindPaneControl("monitor_pane_tool_roll"), state != 0);
    if (m_pFloatTitle) m_pFloatTitle->Refresh();
    if (m_pFloatToolbar) m_pFloatToolbar->Refresh();
}

// Moves to the next usable entry and browses it. The search runs to the end and then wraps round
// to the current entry: at position 2 of 4 it tries 3, 0, 1, 2.
void CMonitorBodyPaneUI::RollChn() {
    if (m_nPaneIndex < 0 || m_nPaneIndex > 63) return;
    const TCycleInfo* c = m_pInfo ? m_pEnv->GetCycle(m_pEnv->PaneCycle(m_nPaneIndex)) : nullptr;
    if (!c) {
        // The cycle is gone: the roll ends (and the ended state is saved).
        if (m_pInfo) {
            m_pInfo->nRollPos = -1;
            m_pInfo->nRollState = 0;
        }
        m_pEnv->SetPaneCycle(m_nPaneIndex, 0);
        m_pEnv->SaveCycleState();
        KillPaneTimer(kTimerRoll + (uint32_t)m_nPaneIndex);
        ShowChnRollButtons();
        return;
    }
    const int n = EntryCount(*c);
    // An entry is usable when its NVR is known and in connection state 4 and its device is listed.
    // Windows 19 to 67 also need an NVR of version 5120 or later.
    auto usable = [&](int i) {
        const TCycleEntry e = EntryAt(*c, i);
        const int ins = m_pEnv->NvrInsOfLocalId(e.localId);
        if (ins < 0 || m_pEnv->ConnectState((uint16_t)ins) != 4 || !m_pEnv->DvsInList((uint16_t)ins, e.dev))
            return false;
        if (m_pInfo->nWndId >= 19 && m_pInfo->nWndId <= 67 && m_pEnv->NvrVersion((uint16_t)ins) < kPortSplitVersion)
            return false;
        return true;
    };
    const int pos = m_pInfo->nRollPos;
    int found = -1;
    for (int i = pos < 0 ? 0 : pos + 1; i < n && found < 0; i++)
        if (usable(i)) found = i;
    // The current entry is included, so a cycle with one usable channel finds it again.
    if (found < 0 && pos >= 0)
        for (int i = 0; i <= pos && i < n && found < 0; i++)
            if (usable(i)) found = i;
    // With nothing usable, entry 0 is tried all the same; in an empty cycle the check below then
    // stops the method.
    if (found < 0) found = 0;
    m_pInfo->nRollPos = found;
    if (found >= n) return;
    const TCycleEntry e = EntryAt(*c, found);
    const int ins = m_pEnv->NvrInsOfLocalId(e.localId);
    if (ins < 0) return;
    uint16_t rc = BrowseEncoder((uint16_t)ins, e.dev, e.chn, e.major != 0, false, false, false, false);
    // A failed browse clears the pane but leaves the roll state alone here, so the roll is not
    // ended by it.
    if (BrowseResultIsFailure(rc)) {
        NcLogInfo("RollChn BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, bMajor = %d\n", rc, ins, e.dev,
                  e.chn, e.major);
        StopRendering();
    }
}

// False means the drop was not taken: a foreign tag, no pane info, an unknown type or an NVR that
// cannot be resolved. A browse that fails still returns true.
bool CMonitorBodyPaneUI::OnMDLDropTargetDrop(const char* tag, uint32_t type, uintptr_t payload) {
    if (!tag || strcmp(tag, "MDLDragDataObject") != 0 || !m_pInfo) return false;
    auto logFail = [](const char* kind, uint16_t rc, int ins, int dev, int chn, bool major) {
        NcLogInfo(
            "CMonitorBodyPaneUI::OnMDLDropTargetDrop %s BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, "
            "bMajor = %d\n",
            kind, rc, ins, dev, chn, major);
    };
    // One channel, or one device on its channel 0, into this pane.
    if ((type >= 2 && type <= 4) || (type >= 7 && type <= 9)) {
        // Types 4 and 9 start from the minor stream, the others from the major one;
        // SelectStreamMode gets a pointer and may change the choice.
        bool major = type != 4 && type != 9;
        SelectStreamMode(&major);
        // The payload holds the NVR in bits 16 to 23, the device in 8 to 15 and the channel in 0
        // to 7: 0x020104 is NVR 2, device 1, channel 4. From type 7 on the NVR part is a local id
        // and must be translated.
        int ins = (int)((payload >> 16) & 0xFF);
        const uint8_t dev = (uint8_t)(payload >> 8);
        const uint8_t chn = type >= 7 ? 0 : (uint8_t)payload;
        if (type >= 7) ins = m_pEnv->NvrInsOfLocalId((uint16_t)ins);
        if (ins < 0) return false;
        uint16_t rc = BrowseEncoder((uint16_t)ins, dev, chn, major, true, false, true, false);
        if (rc == BROWSE_OK && m_pBody && m_pBody->MaxPane() >= 0) m_pBody->m_bModified = true;
        if (BrowseResultIsFailure(rc)) {
            logFail("Enc", rc, ins, dev, chn, major);
            StopRendering();
        }
        return true;
    }
    if (type != 1 && type != 6) return false;
    // An NVR or a channel group fills the panes of the window.
    std::vector<uint32_t> chns;
    if (type == 1) {
        // Only an NVR that is logged in and synchronised fills the panes: the others would
        // only lose the panes' views for browses that cannot start.
        for (uint32_t c : m_pEnv->NvrTreeChannels(m_nPaneIndex, payload))
            if (((c >> 8) & 0xFF) != PANE_NO_DEVICE && m_pEnv->ConnectState((uint16_t)((c >> 16) & 0xFF)) == 4)
                chns.push_back(c);
        if (chns.empty()) NcLogInfo("DeviceTreeGetNvrAllChildNodeData get none item.\n");
    } else {
        for (uint32_t c : m_pEnv->GroupChannels((int32_t)payload)) {
            const int ins = m_pEnv->NvrInsOfLocalId((uint16_t)((c >> 16) & 0xFF));
            // Repacked with the translated NVR number, so the browse loop below can decode both
            // kinds of list alike.
            if (ins >= 0) chns.push_back(((uint32_t)ins << 16) | (c & 0xFFFF));
        }
    }
    if (chns.empty() || !m_pBody) {
        m_pEnv->ShowMessage(TextNo(kTextNothingToShow));
        return true;
    }
    const int n = (int)chns.size();
    std::vector<CMonitorBodyPaneUI*> targets;
    // With this setting the layout stays: the first page is filled, panes left over are cleared
    // and channels beyond the visible panes are dropped.
    if (m_pEnv->ProfileSetInt("BrowsePage")) {
        m_pBody->StopAllBrowse(true, false);
        m_pBody->JumpToPage(1);
        for (int i = 0; i < m_pBody->VisiblePaneCount() && i < MONITOR_BODY_PANES; i++) {
            CMonitorBodyPaneUI* p = m_pBody->Pane(i);
            if (i < n)
                targets.push_back(p);
            else
                p->StopRendering();
        }
    } else {
        // Takes the smallest layout that holds all channels: 10 channels get 16 panes, and more
        // than 64 stay at 64.
        static const int kCounts[] = {1, 4, 9, 16, 25, 36, 49, 64};
        int count = 64;
        for (int k : kCounts)
            if (k >= n) {
                count = k;
                break;
            }
        int variant = 1;
        if (m_pBody->RangeSize() < count) count = m_pEnv->FitPaneCountToLayout(m_nPaneIndex, count, &variant);
        m_pEnv->SetSchemeStyle(m_nPaneIndex, count, variant);
        m_pBody->SetLayout(variant, count, false, false);
        m_pBody->StopAllBrowse(true, false);
        // Visibility is read after SetLayout, as it must reflect the new layout. Collecting stops
        // once every channel has a pane.
        for (int i = 0; i < MONITOR_BODY_PANES && (int)targets.size() < n; i++)
            if (m_pBody->Pane(i)->IsVisible()) targets.push_back(m_pBody->Pane(i));
    }
    // Ends at the shorter list, since channels and panes may differ in number.
    for (size_t i = 0; i < targets.size() && i < chns.size(); i++) {
        const uint32_t c = chns[i];
        // Set afresh for each pane, because SelectStreamMode may have changed it for the one
        // before.
        bool major = true;
        targets[i]->SelectStreamMode(&major);
        const uint16_t ins = (uint16_t)((c >> 16) & 0xFF);
        uint16_t rc = targets[i]->BrowseEncoder(ins, (uint8_t)(c >> 8), (uint8_t)c, major, true, true, true, false);
        if (BrowseResultIsFailure(rc)) {
            logFail("NVR", rc, ins, (uint8_t)(c >> 8), (uint8_t)c, major);
            targets[i]->StopRendering();
        }
    }
    m_pEnv->StartDelayBrowseTimer(m_nPaneIndex);
    return true;
}
