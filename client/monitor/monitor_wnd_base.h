// CMonitorWndBase: what every monitor window shares (the main window, the split monitor
// windows and the full-screen windows): its kind, its screen, the range of global panes it
// shows and the pane play windows it hosts. The windows are made by their owners; tests
// make them directly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_wnd_layout_style.h"

#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_tool_wnds.h"

#include "client/monitor/pane_split.h"
#include "client/uikit/wnd_base.h"

class CMonitorListUI;
class CMonitorWndBase;
class CWndFloatDraggingUI;
class CWndMulMonitorFullScr;
class CWndSingleMonitorFullScr;
struct TImageInfo;
class CNcPaneEnv;
struct TMonitorConnectEnv;
struct TMonitorWndRegistry;

// A browse request a pane drop queued (pane, NVR instance, device, channel; flags byte 0 the
// major-stream flag, byte 1 the change-always flag).
struct TDelayBrowse {
    void* pane = nullptr;
    uint32_t insId = 0, devId = 0, chn = 0;
    uint32_t flags = 0;
};
constexpr UINT TIMER_ID_MONITOR_DELAY_BROWSE = 1017;

// The focus pane as the arrow keys see it.
struct TKeyPane {
    void* pane = nullptr;
    bool visible = false;
    bool hasPlayWnd = false;
};
constexpr UINT DELAY_BROWSE_MS = 250;
// The fly-over of a dropped pane picture: 5 steps of 15 ms, then the cameras change panes.
constexpr UINT TIMER_ID_MONITOR_DRAG_ANIMATE = 1014;
constexpr UINT DRAG_ANIMATE_MS = 15;
constexpr int DRAG_ANIMATE_STEPS = 5;

// Copies what window `wnd` shows in the rectangle (its client coordinates) into a new picture
// in `*image`; fails when `*image` is already set or the rectangle is empty.
bool CaptureScreenRect(HWND wnd, int left, int top, int right, int bottom, std::unique_ptr<TImageInfo>* image);

// Message 6127: the window refreshes its PTZ panel for a new focus pane.
constexpr UINT WM_MONITOR_PTZ_REFRESH = 6127;

// Picture styles of the panes: fill, native aspect ratio, native size.
enum EPanePictureStyle : int { PANE_PICTURE_FILL = 1, PANE_PICTURE_ASPECT = 2, PANE_PICTURE_NATIVE = 3 };

// What the layout chooser asks of its monitor window.
class CMonitorWndLayoutLink : public ILayoutStyleOwner {
public:
    explicit CMonitorWndLayoutLink(CMonitorWndBase* wnd) : m_pWnd(wnd) {}
    void ChangeLayout(int variant, int count) override;
    int PaneRangeSize() const override;
    void OnLayoutStyleWndClosed() override;

private:
    CMonitorWndBase* m_pWnd;
};

// What a monitor window's pane container asks of the window.
class CMonitorWndBodyOwner : public IMonitorBodyOwner {
public:
    explicit CMonitorWndBodyOwner(CMonitorWndBase* wnd) : m_pWnd(wnd) {}
    int ProfileSetInt(const char* key) override;
    bool IsSingleFullScreen() const override;
    void ChangeLayout(int count, int variant) override;
    void UpdatePageLabel() override;
    void PostPtzRefresh() override;
    void StartDelayBrowseTimer() override;
    // The window's float title and tool bar come over the pane under the mouse and leave a
    // pane that hides.
    void PlacePaneFloats(CMonitorBodyPaneUI* pane) override;
    void DetachPaneFloats(CMonitorBodyPaneUI* pane) override;
    // A pane pressed and dragged 10 pixels starts the pane drag; a double click in the
    // single-pane full-screen window closes it; a visible full-screen window takes the float
    // title's arrow keys for its focus pane's camera.
    void BeginPaneDrag(CMonitorBodyPaneUI* pane) override;
    void ShowChnRollVisit(CMonitorBodyPaneUI* pane) override;
    void ShowStreamInfo(CMonitorBodyPaneUI* pane) override;
    void ShowChart(CMonitorBodyPaneUI* pane) override;
    // The pane's "Parameter Settings": the configuration dialog of the camera it shows.
    void ShowDvsCfgForChannel(CMonitorBodyPaneUI* pane) override;
    void CloseSingleFullScreen() override;
    bool IsVisibleFullScreen() const override;
    void OnPaneKey(UINT msg, WPARAM key) override;
    // The window's floating-bars switch, its float tool bar and its call-volume window.
    bool FloatingBarsOn() const override;
    CWndMonitorPaneFloatToolbar* FloatToolbarWnd() override;
    CWndMonitorCallVolume* CallVolumeWnd() override;
    void ShowPaneTitleBars() override;
    bool IsDevInAlarm(uint16_t ins, uint8_t dev) override;
    // The scheme roll's flag is the data centre's (the window's own without one).
    bool SchemeRollFlag() override;
    void SetSchemeRollFlag(bool on) override;
    bool IsRollScheme(int slot) override;
    void SelectScheme(int slot) override;
    void ShowMessage(const std::string& text) override;
    std::string LangText(CTextNo text) override;
    void SetBodyTimer(UINT id, UINT ms) override;
    void KillBodyTimer(UINT id) override;

private:
    CMonitorWndBase* m_pWnd;
    bool m_bSchemeRoll = false;
};

class CMonitorWndBase : public CWndBase {
public:
    CMonitorWndBase(int kind, TMonitorWndRegistry* registry);
    ~CMonitorWndBase() override;

    const char* GetWindowClassName() const override { return "MonitorWndBase"; }
    LPCSTR GetSkinFile() override;
    void Notify(TNotifyUI& msg) override { HandleTreeNotify(msg); }
    // The device tree's notifications this window acts on itself; true when handled.
    virtual bool HandleTreeNotify(TNotifyUI& msg);
    // The skin's "MonitorList" class is the device tree.
    CControlUI* CreateControl(const char* pstrClass) override;
    // The device tree "MonitorDeviceTree", null before the skin is loaded.
    CMonitorListUI* GetDevTree();
    // The builders' view of the client's services, with this window owning the boxes.
    TDevTreeEnv TreeEnv();
    // Rebuilds the device tree from the data centre.
    void BuildDevTree();
    // The delete command of an area row of this window's tree: the area and its NVRs go (an
    // NVR the default-password check watches leaves it first), and the row leaves every
    // registered window's tree.
    bool DeleteArea(TDevTreeNode* areaNode);
    // The keys of the device rows under the NVR's row in this window's tree (instances
    // 1..254).
    void DeviceTreeGetNvrAllChildNodeData(uint16_t insId, std::vector<uint32_t>* keys);
    // The channel-group tree "DeviceGroupTree" (the main window's), null when the skin has none.
    CMonitorListUI* GetGroupTree();
    void BuildGroupTree();
    // The channel-group window is gone: the tree tab goes back to the group page and, when
    // the window saved its members, the group tree is built again.
    void OnGroupSettingClosed(bool saved);
    // The tree tab's device page (0: "nvr_tree_pane") or group page (1: "nvr_group_pane").
    void ShowTreeTabPage(int page);
    void RefreshGroupTreeNvr(uint16_t insId);
    // The NVR's new display margins (message 5221's wParam) reach the window's viewing panes.
    void RefreshPaneMargins(uint32_t wParam);
    // Menu clicks of the tree's menus and the client menu (the click record is freed here).
    LRESULT OnMenuCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    // Texts reloaded in the new language (the search box's tip too); the skin background.
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT OnSkinChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    // The search box's step over the device tree.
    void DoDevTreeSearch();

    // The unfolded areas of the tree, kept in "mdevtre.exp" of the data folder (the
    // services' program folder when one is given).
    void CollectExpandedAreas();
    void ApplyExpandedAreas();
    void SaveTreeExpandStatus();
    void LoadTreeExpandStatus();
    std::vector<std::string> m_vecExpandKeys;

    // The queued browses of pane drops, served one per tick of timer 1017. The pane's browse
    // and its picture clearing are the pane container's (set by whoever gives the window its
    // panes); a browse result other than 0, 24 (already viewing) and 26 (deferred) clears the
    // picture.
    void StartDelayBrowseTimer();
    void StopDelayBrowseTimer();
    // The queued browses of an NVR whose connection is lost leave the queue: they would fail
    // and lose the views the NVR's synchronisation took out of the view table for them, so
    // each pane gets its view back for the next synchronisation.
    void KeepQueuedBrowsesOf(uint16_t insId);
    std::vector<TDelayBrowse> m_vecDelayBrowse;
    bool m_bDelayBrowseTimer = false;
    std::function<int(const TDelayBrowse&)> m_fnBrowsePane;
    std::function<void(void* pane)> m_fnStopRendering;

    // Arrow keys steer the focus pane's camera: one start while a key is held, a stop when it
    // goes up; without a visible focus pane text 321. The pane container gives the focus pane
    // (false without a visible body) and the pane's keyboard PTZ; the main window hands its
    // keys to its tracking view instead.
    LRESULT OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    bool m_bKeyMove = false;
    std::function<bool(TKeyPane*)> m_fnFocusPane;
    std::function<void(void* pane, UINT msg, WPARAM key)> m_fnKeyboardPtz;
    std::function<bool(WPARAM key)> m_fnTrackingKey;

    // Pane drag: a pane's picture follows the cursor and, dropped on another pane, flies
    // over it; then the two panes exchange their cameras (and channel rolls).
    void BeginPaneDrag(CMonitorBodyPaneUI* pane, int dx, int dy);
    void MoveDragPicture();
    void EndPaneDrag();
    CMonitorBodyPaneUI* FindPaneAtCursor(int x, int y);
    void DestroyDragPicture();
    bool IsCursorOutsidePanes();
    LRESULT OnActivate(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT OnMouseMove(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    CMonitorBodyPaneUI* m_pDragSrcPane = nullptr;
    CMonitorBodyPaneUI* m_pDragDstPane = nullptr;
    CWndFloatDraggingUI* m_pDragWnd = nullptr;
    POINT m_ptDragStart{0, 0};
    bool m_bDragging = false;
    int m_aDragRect[4] = {};  // left, top, right, bottom of the flying picture
    RECT m_rcDragGoal{};
    float m_aDragStep[4] = {};  // left, right, top, bottom
    int m_nDragSteps = 0;
    std::unique_ptr<TImageInfo> m_pDragBitmap;

    // Takes over the global panes first..last: their play windows move into this window,
    // in range order, and are bound to the pane container's panes; the stored layout of
    // this window's screen is fitted to the range and applied.
    virtual void ResetPaneRange(int first, int last, int refresh, int keepFocus);
    // Stores the container's layout as this screen's style and re-applies it to the range.
    virtual void RefreshPanes(int first, int last, int refresh, int keepFocus);
    // The pane container "MonitorBody", null when the skin has none.
    virtual CMonitorBodyUI* GetMonitorBody();
    // The pane of global pane number i, null outside the window's range.
    CMonitorBodyPaneUI* GetPaneByIndex(int i);
    // Shows `count` panes in layout `variant`, then stores the layout for this screen.
    void ChangeLayout(int count, int variant);
    // Picture style (EPanePictureStyle) of every pane's play window; its button is marked.
    virtual void SetPaneLayoutStyle(int style);
    int m_nPaneLayoutStyle = PANE_PICTURE_FILL;
    // What the focus pane's play window plays; false when no visible focus pane plays.
    virtual bool GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* playing);
    void HideAllPanePlayWnds();
    void ShowAllPanePlayWnds();
    // "MonitorStopAllBrowse": the queued browses are dropped and every pane stops.
    void StopAllBrowse();
    // Full-screen windows, made on first use: one shows this window's shown panes, the
    // other its focus pane (text 321 when the focus pane is not shown). They give the play
    // windows back through RestorePaneRange and AttachPanePlayWnd when they close.
    void ShowMulMonitorFullScr();
    void FillMulMonitorFullScr();
    void RestorePaneRange();
    // The multi-pane full-screen window of this window while it shows this window's panes.
    CMonitorWndBase* FilledMulFullScr() const;
    // The current desktop scheme of this window's screen: its layout, its channels browsed,
    // pane 0 the focus pane.
    void LoadCurrentScheme();
    void ShowSingleMonitorFullScr();
    void FillSingleMonitorFullScr();
    void AttachPanePlayWnd(CMonitorBodyPaneUI* pane);
    CWndMulMonitorFullScr* m_pMulFullScr = nullptr;
    CWndSingleMonitorFullScr* m_pSingleFullScr = nullptr;
    // The panes' notifications in this window: a pane control taking the focus (or a click on
    // a play region) makes its pane the focus pane, the pane tool bar's buttons and volume
    // slider act for their pane, a double click on a play region enlarges or restores that
    // pane; true when handled.
    bool HandlePaneNotify(TNotifyUI& msg);
    // After a system command: "maxbtn" shows while the window is not maximised, "restorebtn"
    // while it is.
    void SwapMaxRestoreButtons();
    // The layout chooser of this window, made once and centred over it.
    void ShowLayoutStyleWnd();
    // The stream information of a pane's play window (one window, moved to the new pane).
    void ShowStreamInfo(CMonitorBodyPaneUI* pane);
    // The broadcast volume of an NVR, made again each time, right of the tree's selected row.
    void ShowBroadcastVolume(uint16_t insId);
    // The NVR's device level is built again after its data was synchronised: every pane of
    // this window that the current view gives a camera of that NVR browses it again.
    void OnEncoderListBuilt(uint16_t insId);
    // A double click on a device row browses it in the first idle pane of the range (the
    // layout grows when that pane is not shown); true when the row was a device row.
    bool OnNtyMonitorListEncItemDbClick(const TNotifyUI& msg);
    // Plays the camera of a device-tree row in the first idle pane of the window (the
    // layout grows when that pane lies beyond it); false when the row is not the tree's.
    bool BrowseEncRowInIdlePane(CControlUI* row);
    // The panes let go of the pool's play windows (before the pool destroys them); a play
    // window that another window of `reg` (default: this window's) shows stays bound there.
    void ReleasePanePlayWnds(const TMonitorWndRegistry* reg = nullptr);
    // The world of the panes: set by the owner before Create, else made over the services. A
    // window with a pane world of its own (the main window's live page) returns that, so that
    // its full-screen windows share it.
    virtual IPaneEnv* PaneEnv();
    // The browses a pane drop queues in `env` wait in the queue of the window that shows the
    // pane, and that window's timer serves them.
    void HookDelayedBrowse(CNcPaneEnv& env);
    IPaneEnv* m_pPaneEnv = nullptr;
    // The cameras under the NVR row of key `nvrKey` (its NVR object) in this window's device
    // tree, in tree order (the device rows' keys); what a pane drop of the NVR fills in.
    std::vector<uint32_t> NvrRowChannels(uintptr_t nvrKey);
    // The single-pane full-screen window keeps its focus on pane 0.
    bool m_bSingleFullScreen = false;

    // The float windows every monitor window makes with itself: the float title and tool bar
    // of the pane under the mouse, the call-volume slider and the wait animation (kept in the
    // tool slots; each clears its slot when it ends).
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void ShowFloatTitle(CMonitorBodyPaneUI* pane);
    void PlaceFloatTitle(CMonitorBodyPaneUI* pane);
    void HideFloatTitle();
    void ShowFloatToolbar(CMonitorBodyPaneUI* pane);
    void PlaceFloatToolbar(CMonitorBodyPaneUI* pane);
    void HideFloatToolbar();
    void HideWaitWnd();
    // The focus pane stops its audio; false without a body or focus pane.
    bool StopFocusPaneAudio();

    int m_nKind;
    // The pane title and tool bars float over the panes instead of standing fixed.
    bool m_bFloatingBars = true;
    int m_nScreenIndex = -1;
    int m_nFirstPane = -1;
    int m_nLastPane = -1;
    std::vector<HWND> m_vecHostedPlayWnds;
    std::vector<TDevTreeNode*> m_vecNvrNodes;
    TMonitorWndRegistry* m_pRegistry;
    // The client's services the tree's commands use (data centre, main window); not owned.
    TMonitorConnectEnv* m_pServices = nullptr;
    // The tool windows this window keeps, one per kind (EMonitorTool).
    CWindowWnd* m_apTools[kMonitorToolCount] = {};
    // The NVR instance a kept tool was opened for, with the tool it was noted for.
    struct TToolNvr {
        const CWindowWnd* tool = nullptr;
        uint16_t insId = 0;
    };
    TToolNvr m_atToolNvr[kMonitorToolCount] = {};

private:
    // Steps of ResetPaneRange that need the data centre's current scheme.
    void ApplySchemeLayout(CMonitorBodyUI* body, int refresh);
    void DragAnimateStep();
    void ExchangeDraggedPanes();
    CMonitorWndBodyOwner m_bodyOwner{this};
    CMonitorWndLayoutLink m_layoutLink{this};
    std::unique_ptr<CNcPaneEnv> m_pOwnPaneEnv;
};

// A new sort order of the encoder lists in every registered window (or the asking one alone).
void MonitorWndsApplyDevSortType(CMonitorWndBase* asking, int sortType);

// Puts a monitor window onto the display of screen `monitorIndex`, filling it: screen 0 is the
// primary display, screen k the k-th of the others from left to right (of two with the same
// left edge the upper one first). With fewer displays it is centred on the primary one.
// False without any display.
bool PlaceMonitorWndOnMonitor(CMonitorWndBase* wnd, int monitorIndex);
