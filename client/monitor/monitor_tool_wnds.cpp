/*
 * Keeps the tool windows of the monitor windows in slots indexed by tool kind, and opens, shows,
 * closes and forgets them there. Some kinds have a single slot, that of the first registered
 * monitor window, whichever window asks. Opening runs from MonitorWndsShowTool, which closes the
 * kind in the other windows, to LaunchMonitorTool, which reuses or replaces what the slot holds. A
 * parallel array notes the NVR a tool was made for, so that the tools of one NVR can be closed
 * alone. Small helpers derive the chart window's size from its set of charts.
 */
#include "client/monitor/monitor_tool_wnds.h"

#include <vector>

#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_broadcast_volume.h"
#include "compat/uitk/paint_manager.h"
#include "client/uikit/lang_str.h"

namespace {

using K = EMonitorTool;

// A tool object can outlast its native window, so the pointer and the handle are tested
// separately.
bool HasWindow(CWindowWnd* w) { return w && IsWindow(w->GetHWND()); }

// The first entry of the registry is looked up anew at each call; without a registry, or with an
// empty one, the window stands for itself.
CMonitorWndBase* MainOf(CMonitorWndBase* wnd) {
    if (wnd && wnd->m_pRegistry && !wnd->m_pRegistry->monitorWnds.empty()) return wnd->m_pRegistry->monitorWnds.front();
    return wnd;
}

void CentreAndShow(CMonitorWndBase* owner, CWindowWnd* tool) {
    // Only a CWndBase can be centred; another kind of window is shown where it stands.
    if (auto* skinned = dynamic_cast<CWndBase*>(tool)) CenterWindowOnOwner(skinned, owner);
    ::ShowWindow(tool->GetHWND(), SW_SHOW);
}

// Only the native window goes; the object stays in its member.
void DestroyNativeOnly(CMonitorWndBase* wnd, EMonitorTool kind) {
    CWindowWnd* tool = MonitorToolSlot(wnd, kind);
    if (HasWindow(tool)) DestroyWindow(tool->GetHWND());
}

}  // namespace

// Decides the holder for both MonitorToolSlot and ToolNvrSlot, so a kind added here moves its
// window pointer and its NVR note together.
bool IsMainKeptTool(EMonitorTool kind) {
    switch (kind) {
        case K::AlarmMgr:
        case K::DiskMgr:
        case K::ConnectProperty:
        case K::LocalUserMgr:
        case K::PicSnapShot:
        case K::PicSnapShotQuery: return true;
        default: return false;
    }
}

void CMonitorToolWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    // The pointers to this object are cleared before it is deleted, so no slot of this kind in a
    // registered window is left pointing at freed memory.
    MonitorWndsClearTool(m_pRegistry, m_eKind, this);
    // Covers an owner that has no registry or is not in its list, which the pass above does not
    // reach.
    if (m_pOwner) {
        CWindowWnd*& slot = MonitorToolSlot(m_pOwner, m_eKind);
        if (slot == this) slot = nullptr;
    }
    // The object must come from new, and nothing may touch its members after this.
    delete this;
}

// Returns a reference, so callers clear or replace the pointer in place. The window must not be
// null.
CWindowWnd*& MonitorToolSlot(CMonitorWndBase* wnd, EMonitorTool kind) {
    CMonitorWndBase* holder = IsMainKeptTool(kind) ? MainOf(wnd) : wnd;
    return holder->m_apTools[static_cast<int>(kind)];
}

// Compares pointers, so another window's own tool of the same kind stays in its slot.
void MonitorWndsClearTool(TMonitorWndRegistry* reg, EMonitorTool kind, CWindowWnd* tool) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (w && w->m_apTools[static_cast<int>(kind)] == tool) w->m_apTools[static_cast<int>(kind)] = nullptr;
}

// Only drops the pointers; neither the native window nor the object is destroyed. The owner must
// not be null.
void ForgetTool(CMonitorWndBase* owner, EMonitorTool kind, CWindowWnd* wnd) {
    MonitorWndsClearTool(owner->m_pRegistry, kind, wnd);
    CWindowWnd*& slot = MonitorToolSlot(owner, kind);
    if (slot == wnd) slot = nullptr;
}

void CloseLogManager(CMonitorWndBase* wnd) {
    CWindowWnd*& slot = MonitorToolSlot(wnd, K::LogMgr);
    if (!slot) return;
    // FindWindowA with a null title matches any window, so a missing or empty text skips the
    // lookup.
    if (const char* title = LangStr(9329); title && *title)
        if (HWND view = FindWindowA(nullptr, title)) DestroyWindow(view);
    MonitorToolDestroy(wnd, K::LogMgr);
}

// Does nothing when the native window is already gone: the object then stays in its slot, whereas
// MonitorToolCloseA deletes it.
void MonitorToolDestroy(CMonitorWndBase* wnd, EMonitorTool kind) {
    CWindowWnd*& slot = MonitorToolSlot(wnd, kind);
    if (!HasWindow(slot)) return;
    CWindowWnd* tool = slot;
    // DestroyWindow runs the window's last messages before it returns, and a CMonitorToolWnd
    // deletes itself in them. The slot is emptied first, and the local copy supplies the handle.
    slot = nullptr;
    DestroyWindow(tool->GetHWND());
}

void MonitorToolCloseA(CMonitorWndBase* wnd, EMonitorTool kind) {
    CWindowWnd*& slot = MonitorToolSlot(wnd, kind);
    if (!slot) return;
    CWindowWnd* tool = slot;
    slot = nullptr;
    // A window deletes itself with its native window; one whose native window is gone already
    // is deleted here.
    if (HasWindow(tool))
        DestroyWindow(tool->GetHWND());
    else
        delete tool;
}

// Fits only a tool that does not delete itself with its native window, as the object is deleted
// here in either case. A CMonitorToolWnd belongs to MonitorToolCloseA.
void MonitorToolCloseB(CMonitorWndBase* wnd, EMonitorTool kind) {
    CWindowWnd*& slot = MonitorToolSlot(wnd, kind);
    if (!slot) return;
    CWindowWnd* tool = slot;
    slot = nullptr;
    if (HasWindow(tool)) DestroyWindow(tool->GetHWND());
    delete tool;
}

void MonitorToolCloseElsewhere(CMonitorWndBase* wnd, EMonitorTool kind) {
    switch (kind) {
        case K::NvrSysMgr:
        case K::AddDevice:
        case K::DvsCfg:
        case K::OnvifDevInfo:
        case K::DbImportExport:
        case K::NvrUpgrade:
        case K::VirtualChannel:
        case K::PipSetting:
        case K::PlanWnd:
        case K::DvsUpgrade:
        // The channel rename dialog goes with its native window too: deleting it after its
        // window would delete it twice.
        case K::ChnRename: MonitorToolCloseA(wnd, kind); return;
        case K::LogMgr: CloseLogManager(wnd); return;
        case K::NvrUserMgr:
        // The slot is not cleared here; a CMonitorToolWnd clears it itself in OnFinalMessage.
        case K::CustomSort: DestroyNativeOnly(wnd, kind); return;
        default:
            // The main window's own copy is closed before the loop.
            if (!IsMainKeptTool(kind)) MonitorToolDestroy(wnd, kind);
            return;
    }
}

// Returns the tool now in the slot, or null when the window or the factory is missing or creation
// fails. The pattern matters only when the slot is already filled.
CWindowWnd* LaunchMonitorTool(CMonitorWndBase* wnd, EMonitorTool kind, EToolLaunch pattern,
                              const TToolFactory& create) {
    if (!wnd || !create) return nullptr;
    CWindowWnd*& slot = MonitorToolSlot(wnd, kind);
    auto make = [&]() -> CWindowWnd* {
        slot = create(wnd);
        if (auto* tool = dynamic_cast<CMonitorToolWnd*>(slot)) tool->SetOwner(wnd);
        // An object whose native window could not be created is deleted at once, so a failed
        // launch leaves the slot empty and the next one starts over.
        if (slot && !HasWindow(slot)) {
            delete slot;
            slot = nullptr;
        }
        if (slot) CentreAndShow(wnd, slot);
        return slot;
    };
    // Empties the slot before the old tool goes, so that make can then fill it with the new one.
    auto dropOld = [&] {
        CWindowWnd* old = slot;
        slot = nullptr;
        if (HasWindow(old))
            DestroyWindow(old->GetHWND());  // deletes itself
        else
            delete old;
    };
    if (!slot) return make();
    const bool alive = HasWindow(slot);
    const bool visible = alive && IsWindowVisible(slot->GetHWND());
    switch (pattern) {
        case EToolLaunch::CreateOnce:
            // Only a hidden window is centred and shown; a visible one keeps its place.
            if (alive && !visible) CentreAndShow(wnd, slot);
            return slot;
        case EToolLaunch::Recreate:
            // A visible or dead tool is replaced, while a hidden live one is shown again with its
            // state.
            if (!alive || visible) {
                dropOld();
                return make();
            }
            CentreAndShow(wnd, slot);
            return slot;
        case EToolLaunch::Fresh:
            // A live window is returned as it is, neither moved nor shown, even if hidden.
            if (alive) return slot;
            dropOld();
            return make();
        case EToolLaunch::Keep:
            if (!alive) {
                dropOld();
                return make();
            }
            // A live window is centred again even when it is already visible.
            CentreAndShow(wnd, slot);
            return slot;
    }
    return slot;
}

void MonitorWndsShowTool(TMonitorWndRegistry* reg, CMonitorWndBase* asking, EMonitorTool kind, EToolLaunch pattern,
                         const TToolFactory& create) {
    if (!asking) return;
    if (!reg || reg->monitorWnds.empty()) {
        LaunchMonitorTool(asking, kind, pattern, create);
        return;
    }
    // The slot of a kept kind belongs to the first window, so a live copy is closed before the
    // loop. The asking window's launch then finds the slot empty and creates a new tool, whatever
    // the pattern.
    if (IsMainKeptTool(kind)) MonitorToolDestroy(reg->monitorWnds.front(), kind);
    for (CMonitorWndBase* w : reg->monitorWnds) {
        if (w == asking)
            LaunchMonitorTool(w, kind, pattern, create);
        else
            MonitorToolCloseElsewhere(w, kind);
    }
}

// Kept kinds resolve to the first registered window, so a call for another listed window closes
// that window's copies too.
void DestroyToolWnds(CMonitorWndBase* wnd, bool webMode) {
    if (!wnd) return;
    wnd->StopDelayBrowseTimer();  // the delayed browses end with the window
    wnd->DestroyDragPicture();
    for (K k : {K::LayoutStyle, K::BroadcastVolume, K::StreamInfo, K::RollVisit, K::GroupSetting, K::FloatTitle,
                K::FloatToolbar, K::CallVolume, K::WaitWnd, K::MpuStyle, K::AlarmMgr, K::DiskMgr, K::ConnectProperty,
                K::AddNvr, K::AreaAddNvr})
        MonitorToolDestroy(wnd, k);
    CloseLogManager(wnd);
    for (K k : {K::NetworkTest, K::RebootShutdown, K::SysAdmin, K::RestoreFactory, K::SysStatus, K::LocalUserMgr,
                K::ChnStatus, K::AreaRename, K::GroupRename, K::About, K::Lock, K::DeviceReboot, K::AddArea,
                K::AddGroup, K::PicSnapShot, K::PicSnapShotQuery})
        MonitorToolDestroy(wnd, k);
    MonitorToolCloseA(wnd, K::NvrSysMgr);
    MonitorToolDestroy(wnd, K::ClientSettings);
    for (K k : {K::DbImportExport, K::VirtualChannel, K::PipSetting}) MonitorToolCloseA(wnd, k);
    DestroyNativeOnly(wnd, K::NvrUserMgr);
    for (K k : {K::DvsCfg, K::OnvifDevInfo, K::AddDevice}) MonitorToolCloseA(wnd, k);
    MonitorToolDestroy(wnd, K::CustomSort);
    // The device upgrade goes with the others: left alone it would outlive its monitor window.
    MonitorToolCloseA(wnd, K::DvsUpgrade);
    // The chart window reads its pane: it goes before the panes do.
    MonitorToolDestroy(wnd, K::Chart);
    if (webMode) {
        // MonitorToolCloseA has already emptied three of these slots; the user manager's can still
        // hold an object after DestroyNativeOnly. Deleting a null pointer does nothing.
        for (K k : {K::NvrSysMgr, K::NvrUserMgr, K::DbImportExport, K::DvsCfg}) {
            CWindowWnd*& slot = MonitorToolSlot(wnd, k);
            delete slot;
            slot = nullptr;
        }
    }
}

// Gives a set of bits, one per chart: kind 1 gives 3, which is bits 1 and 2, so ChartCount returns
// 2 and ChartWindowSize 672 by 310. An unknown kind gives the empty set.
int ChartSetOfSensor(int sensorKind) {
    switch (sensorKind) {
        case 1: return 3;
        case 2: return 4;
        case 3: return 8;
        case 4: return 16;
        default: return 0;
    }
}

// Bits above 16 are ignored, so the result lies between 0 and 5; a set of 19 (16 + 2 + 1) counts
// 3.
int ChartCount(int chartSet) {
    int n = 0;
    for (int bit : {1, 2, 4, 8}) n += (chartSet & bit) ? 1 : 0;
    return n + ((chartSet & 16) ? 1 : 0);
}

// The sizes follow a grid: 28 plus 322 per column, 70 plus 240 per row. Three or four charts take
// two columns and two rows, 28 + 644 = 672 by 70 + 480 = 550; five take three columns. No charts
// leaves the bare 28 by 70.
SIZE ChartWindowSize(int charts) {
    switch (charts) {
        case 1: return SIZE{350, 310};
        case 2: return SIZE{672, 310};
        case 3:
        case 4: return SIZE{672, 550};
        case 5: return SIZE{994, 550};
        default: return SIZE{28, 70};
    }
}

namespace {

// Made for one NVR from its object; each closes as it does when another window opens it.
constexpr K kNvrTools[] = {K::NvrSysMgr,  K::AddDevice,  K::DvsCfg,    K::DvsUpgrade, K::ChnRename, K::VirtualChannel,
                           K::PipSetting, K::NvrUpgrade, K::ChnStatus, K::NvrUserMgr, K::DiskMgr,   K::PicSnapShot};

// Closes a tool made for an NVR: the main window's own ones (the disk manager, the snapshot
// window) whichever window is asked, the others as another window's opening does.
void CloseNvrTool(CMonitorWndBase* wnd, EMonitorTool kind) {
    // MonitorToolCloseElsewhere passes over the kept kinds, so they need the direct call.
    if (IsMainKeptTool(kind))
        MonitorToolDestroy(wnd, kind);
    else
        MonitorToolCloseElsewhere(wnd, kind);
}

// Must choose the same holder as MonitorToolSlot, or a note would be compared with another
// window's tool.
CMonitorWndBase::TToolNvr& ToolNvrSlot(CMonitorWndBase* wnd, EMonitorTool kind) {
    CMonitorWndBase* holder = IsMainKeptTool(kind) ? MainOf(wnd) : wnd;
    return holder->m_atToolNvr[static_cast<int>(kind)];
}

}  // namespace

void CloseNvrToolWnds(CMonitorWndBase* wnd) {
    if (!wnd) return;
    for (K k : kNvrTools) CloseNvrTool(wnd, k);
}

// Call it once the tool is in its slot: the note pairs the pointer found there with the NVR, and
// stops matching when another tool takes the slot.
void NoteToolNvr(CMonitorWndBase* wnd, EMonitorTool kind, uint16_t insId) {
    if (!wnd) return;
    ToolNvrSlot(wnd, kind) = {MonitorToolSlot(wnd, kind), insId};
}

namespace {

// The windows of an NVR that close when its link is lost, and how: the system management
// dialog as its own close button ends it (a save it holds gives up), the others by a plain
// close.
struct TClosedOnLostNvr {
    K kind;
    bool preClose;
    // Passed to Close when preClose is set, otherwise sent as the wParam of WM_CLOSE.
    WPARAM code;
};
constexpr TClosedOnLostNvr kClosedOnLostNvr[] = {
    {K::RecStatus, false, 0}, {K::CustomSort, false, 0}, {K::NvrSysMgr, true, 1}};

void CloseLostNvrTools(CMonitorWndBase* wnd, uint16_t insId) {
    for (const TClosedOnLostNvr& c : kClosedOnLostNvr) {
        CWindowWnd* tool = MonitorToolSlot(wnd, c.kind);
        if (!tool || !::IsWindow(tool->GetHWND())) continue;
        const CMonitorWndBase::TToolNvr& noted = ToolNvrSlot(wnd, c.kind);
        // A tool without a matching note is left open here, whereas CloseNvrToolWndsOf closes it.
        if (noted.tool != tool || noted.insId != insId) continue;
        if (c.preClose)
            tool->Close(UINT(c.code));
        else
            ::PostMessageA(tool->GetHWND(), WM_CLOSE, c.code, 0);
    }
}

}  // namespace

void MonitorWndsCloseLostNvrTools(const TMonitorWndRegistry* reg, uint16_t insId) {
    if (!reg || insId < 1 || insId > 254) return;
    // Walks a copy, so a close that changes the registry's list does not upset the loop.
    for (CMonitorWndBase* w : std::vector<CMonitorWndBase*>(reg->monitorWnds)) CloseLostNvrTools(w, insId);
    CloseBroadcastVolumeWndsOf(insId);
}

void CloseNvrToolWndsOf(CMonitorWndBase* wnd, uint16_t insId) {
    if (!wnd) return;
    for (K k : kNvrTools) {
        const CWindowWnd* tool = MonitorToolSlot(wnd, k);
        if (!tool) continue;
        const CMonitorWndBase::TToolNvr& noted = ToolNvrSlot(wnd, k);
        // Only a valid note for a different NVR spares the tool: noted for 7 and asked for 9, it
        // stays. If the note belongs to an earlier tool, the NVR is unknown and the tool is
        // closed.
        if (noted.tool == tool && noted.insId != insId) continue;  // another NVR's
        CloseNvrTool(wnd, k);
    }
}
