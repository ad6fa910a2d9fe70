// The tool windows a monitor window keeps, at most one of each kind: opened by the launchers in
// the window that asked (and closed in the others), cleared from every window when one closes
// by itself, and torn down with the monitor window.
#pragma once

#include <functional>
#include <utility>

#include "client/uikit/wnd_base.h"

class CMonitorWndBase;
struct TMonitorWndRegistry;

enum class EMonitorTool : int {
    LayoutStyle,
    BroadcastVolume,
    StreamInfo,
    RollVisit,
    GroupSetting,
    FloatTitle,
    FloatToolbar,
    CallVolume,
    WaitWnd,
    MpuStyle,
    AlarmMgr,
    DiskMgr,
    ConnectProperty,
    AddNvr,
    AreaAddNvr,
    LogMgr,
    NetworkTest,
    RebootShutdown,
    SysAdmin,
    RestoreFactory,
    SysStatus,
    LocalUserMgr,
    ChnStatus,
    AreaRename,
    GroupRename,
    About,
    Lock,
    DeviceReboot,
    AddArea,
    AddGroup,
    PicSnapShot,
    PicSnapShotQuery,
    NvrSysMgr,
    ClientSettings,
    DbImportExport,
    VirtualChannel,
    PipSetting,
    NvrUserMgr,
    DvsCfg,
    OnvifDevInfo,
    AddDevice,
    CustomSort,
    DvsUpgrade,
    RecStatus,
    NvrUpgrade,
    PlanWnd,
    ChnRename,
    AdminVerify,
    Chart,
    Count
};
constexpr int kMonitorToolCount = static_cast<int>(EMonitorTool::Count);

// Kept in the main window whichever window opens them.
bool IsMainKeptTool(EMonitorTool kind);

// A tool window that deletes itself when its native window is gone, after clearing the member
// that points to it in every registered monitor window.
class CMonitorToolWnd : public CWndBase {
public:
    CMonitorToolWnd(EMonitorTool kind, TMonitorWndRegistry* registry) : m_eKind(kind), m_pRegistry(registry) {}
    void OnFinalMessage(HWND hWnd) override;
    EMonitorTool Kind() const { return m_eKind; }
    // The monitor window that opened it (its member is cleared too, registered or not).
    void SetOwner(CMonitorWndBase* owner) { m_pOwner = owner; }

private:
    EMonitorTool m_eKind;
    TMonitorWndRegistry* m_pRegistry;
    CMonitorWndBase* m_pOwner = nullptr;
};

// The member of a kind in a window (the main window's for the main-kept kinds).
CWindowWnd*& MonitorToolSlot(CMonitorWndBase* wnd, EMonitorTool kind);
// A window of one of a monitor window's own kinds: as its native window ends it leaves the
// owner's member, before its own end handling (which may delete it).
template <class W, EMonitorTool kKind>
class CMonitorSlotWnd : public W {
public:
    template <class... A>
    explicit CMonitorSlotWnd(CMonitorWndBase* owner, A&&... args) : W(std::forward<A>(args)...), m_pOwner(owner) {}
    void OnFinalMessage(HWND hWnd) override {
        CWindowWnd*& slot = MonitorToolSlot(m_pOwner, kKind);
        if (slot == this) slot = nullptr;
        W::OnFinalMessage(hWnd);
    }

private:
    CMonitorWndBase* m_pOwner;
};
// Sets the member to null in every registered window where it is `tool`.
void MonitorWndsClearTool(TMonitorWndRegistry* reg, EMonitorTool kind, CWindowWnd* tool);
// A tool window leaves the slot of its kind in every monitor window of the owner's registry
// and in the owner's.
void ForgetTool(CMonitorWndBase* owner, EMonitorTool kind, CWindowWnd* wnd);

// Closing one window's tool: destroy (its native window, when it has one, and the member),
// pattern A (a self-deleting window: destroyed, or deleted when its native window is already
// gone) and pattern B (a window that does not delete itself: destroyed and deleted).
void MonitorToolDestroy(CMonitorWndBase* wnd, EMonitorTool kind);
void MonitorToolCloseA(CMonitorWndBase* wnd, EMonitorTool kind);
void MonitorToolCloseB(CMonitorWndBase* wnd, EMonitorTool kind);
// The log manager, the top-level window of its log view first.
void CloseLogManager(CMonitorWndBase* wnd);
// The close step the other windows run when a tool of that kind opens in one window.
void MonitorToolCloseElsewhere(CMonitorWndBase* wnd, EMonitorTool kind);

// The launcher patterns: A create once (an existing hidden window is shown again), B
// re-create, C fresh object (an existing native window is left alone), D keep (re-created
// when its native window is gone). `create` makes the object and its native window, owned by
// the monitor window, and returns it (null when that failed).
enum class EToolLaunch { CreateOnce, Recreate, Fresh, Keep };
using TToolFactory = std::function<CWindowWnd*(CMonitorWndBase* owner)>;
CWindowWnd* LaunchMonitorTool(CMonitorWndBase* wnd, EMonitorTool kind, EToolLaunch pattern, const TToolFactory& create);

// Opens a tool in the asking window and closes the same tool in every other registered window
// (the main window's own copy first for the main-kept kinds).
void MonitorWndsShowTool(TMonitorWndRegistry* reg, CMonitorWndBase* asking, EMonitorTool kind, EToolLaunch pattern,
                         const TToolFactory& create);

// The monitor window's teardown of its float and tool windows. `webMode`: the main window runs
// for a hosting page; some tool objects are then deleted outright.
void DestroyToolWnds(CMonitorWndBase* wnd, bool webMode);
// Closes the window's tools that keep an NVR object of the data centre (its address, or hooks
// that hold it), before the data centre lets its NVR objects go.
void CloseNvrToolWnds(CMonitorWndBase* wnd);
// Notes the NVR instance the open tool of a kind was made for.
void NoteToolNvr(CMonitorWndBase* wnd, EMonitorTool kind, uint16_t insId);
// The same tools, only those made for the NVR `insId` (and those of an unknown NVR), before
// the data centre lets that NVR's object go.
void CloseNvrToolWndsOf(CMonitorWndBase* wnd, uint16_t insId);
// The connection to the NVR `insId` is lost: its system management dialog, record-status and
// custom-order windows close in every monitor window (their own close handling runs, as for
// the window's close box), and its broadcast volume window goes.
void MonitorWndsCloseLostNvrTools(const TMonitorWndRegistry* reg, uint16_t insId);

// The chart window of a pane's environment sensor: the chart set of the sensor kind (1 -> 3,
// 2 -> 4, 3 -> 8, 4 -> 16, others 0), the number of charts in a set and the window size for
// that many charts.
int ChartSetOfSensor(int sensorKind);
int ChartCount(int chartSet);
SIZE ChartWindowSize(int charts);
