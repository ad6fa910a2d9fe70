// CMonitorBodyUI: the "MonitorBody" control of a monitor window. It holds the window's 64
// panes, shows a range of them in a layout style, pages through them, keeps the focus pane
// (the one heard), maximises one pane inside the body, pauses and resumes panes as they
// hide and show, and runs the desktop-scheme roll (timer 1001). UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/liveview/monitor_body_pane.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/container.h"

constexpr int MONITOR_BODY_PANES = 64;
constexpr UINT TIMER_ID_SCHEME_ROLL = 1001;
constexpr DWORD PANE_BORDER_NORMAL = 0xFF2F3235;
constexpr DWORD PANE_BORDER_FOCUS = 0xFFFFFF00;
constexpr DWORD PANE_BORDER_ALARM = 0xFFFF0000;

// What the body needs of the monitor window that owns it.
class CWndMonitorCallVolume;
class CWndMonitorPaneFloatToolbar;

class IMonitorBodyOwner {
public:
    virtual ~IMonitorBodyOwner() = default;
    // A switch of the profile's section "Set" ("StreamSelect", "AutoDbClickSwitch", "BrowsePage").
    virtual int ProfileSetInt(const char* key) = 0;
    // The single-pane full-screen window keeps its focus on pane 0.
    virtual bool IsSingleFullScreen() const = 0;
    virtual void ChangeLayout(int count, int variant) = 0;
    virtual void UpdatePageLabel() = 0;
    // Message 6127: the window refreshes its PTZ panel for the new focus.
    virtual void PostPtzRefresh() = 0;
    // Timer 1017 when the delayed-browse queue holds entries and the timer is off.
    virtual void StartDelayBrowseTimer() = 0;
    // Float title and tool bar of a pane over it, or taken away from a hidden one.
    virtual void PlacePaneFloats(CMonitorBodyPaneUI* pane) = 0;
    virtual void DetachPaneFloats(CMonitorBodyPaneUI* pane) = 0;
    virtual void ShowPaneTitleBars() = 0;
    // The NVR and device have an entry in the data centre's alarm list (an alarm from that
    // device).
    virtual bool IsDevInAlarm(uint16_t ins, uint8_t dev) = 0;
    // Scheme roll: the data centre's roll flag, the use and roll mark of a scheme slot
    // (1..64), selecting and loading a slot, and the message box (title 168) with a text.
    virtual bool SchemeRollFlag() = 0;
    virtual void SetSchemeRollFlag(bool on) = 0;
    virtual bool IsRollScheme(int slot) = 0;
    virtual void SelectScheme(int slot) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual std::string LangText(CTextNo text) = 0;
    virtual void SetBodyTimer(UINT id, UINT ms) = 0;
    virtual void KillBodyTimer(UINT id) = 0;

    // The pane tool bar's requests to the monitor window that shows the pane (the window
    // closes the same tool window in the other monitor windows).
    virtual void ShowDvsCfgForChannel(CMonitorBodyPaneUI* pane) { (void)pane; }
    virtual void ShowStreamInfo(CMonitorBodyPaneUI* pane) { (void)pane; }
    virtual void ShowChnRollVisit(CMonitorBodyPaneUI* pane) { (void)pane; }
    // The call button: by default the pane's play window starts or ends its call.
    virtual void ToggleVoiceCall(CMonitorBodyPaneUI* pane);
    virtual void ShowChart(CMonitorBodyPaneUI* pane) { (void)pane; }
    // The play region: a press dragged 10 pixels or more starts dragging the pane; a double
    // click in the single-pane full-screen window closes that window.
    virtual void BeginPaneDrag(CMonitorBodyPaneUI* pane) { (void)pane; }
    virtual void CloseSingleFullScreen() {}
    // The window is a visible full-screen window; arrow keys of its float title go to its
    // keyboard PTZ.
    virtual bool IsVisibleFullScreen() const { return false; }
    virtual void OnPaneKey(UINT msg, WPARAM key) { (void)msg, (void)key; }
    // The float windows of the monitor window: its floating-bars switch, its float tool bar,
    // and its call-volume window (null in full-screen windows, which have none).
    virtual bool FloatingBarsOn() const { return false; }
    virtual CWndMonitorPaneFloatToolbar* FloatToolbarWnd() { return nullptr; }
    virtual CWndMonitorCallVolume* CallVolumeWnd() { return nullptr; }
};

class CMonitorBodyUI : public CContainerUI {
public:
    CMonitorBodyUI(IMonitorBodyOwner* owner, IPaneEnv* env);
    ~CMonitorBodyUI() override;
    const char* GetClass() const override { return "MonitorBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;

    // Pane k of the body shows global pane first + k with that pane's play window and
    // browse record; panes past the range keep none.
    void AttachRange(int first, int last, IPanePlayWnd* const* plays, TPaneBrowseInfo* infos);
    CMonitorBodyPaneUI* Pane(int i) const;
    IMonitorBodyOwner* Owner() const { return m_pOwner; }
    // The body's index of a pane of it, or -1.
    int IndexOf(const CMonitorBodyPaneUI* pane) const {
        for (size_t i = 0; i < m_vecPanes.size(); i++)
            if (m_vecPanes[i] == pane) return (int)i;
        return -1;
    }
    // Exactly four panes are laid out (not maximised): the fit rule of the play windows.
    bool FourPaneLayout() const { return m_nMaxPane < 0 && m_nCount == 4; }
    int RangeSize() const {
        return m_nLastPane >= m_nFirstPane && m_nFirstPane >= 0 ? m_nLastPane - m_nFirstPane + 1 : 0;
    }

    void SetLayout(int variant, int count, bool force, bool applyStreams);
    int Variant() const { return m_nVariant; }
    int Count() const { return m_nCount; }

    void SetFocusPane(int index);
    CMonitorBodyPaneUI* GetFocusPane() const;
    int FocusIndex() const { return m_nFocus; }

    int PageCount() const;
    int Page() const { return m_nPage; }
    bool NextPage();
    bool PrevPage();
    // A visible pane of the current page is still starting its view.
    bool IsPageViewStarting() const;
    void JumpToPage(int page);
    void RestorePage();
    void SetBrowsePageMode(bool on);
    bool BrowsePageMode() const { return m_bBrowsePage; }
    void GetPageRange(int* first, int* last);

    void ToggleMaxPane(int index);
    // A changed stream choice of the settings: every playing pane takes its stream from it.
    void ApplyStreamSelect();
    void RestoreMaxPane();
    int MaxPane() const { return m_nMaxPane; }

    bool StartSchemeRoll(int seconds);
    bool StopSchemeRoll();
    void SchemeRollToNext();
    int SchemeRollCursor() const { return m_nCurCycleIndex; }

    void StopAllChnRoll();
    void UpdateAllPaneTitles();
    void StopAllBrowse(bool pauseOnly, bool keepDecoder);
    void SetAlarmBorders(bool blink);
    // The first idle pane of the range (-1 none) and whether it is hidden now.
    int FirstIdlePane(bool* hidden) const;
    int VisiblePaneCount() const;
    bool IsVisiblePaneStarting() const;

    // Fan-outs to the panes of the range.
    void OnSyncDataSucceed(uint16_t ins, const TPaneViewInfo* views, int count);
    void UpdatePanePlayStatus(const TPaneViewInfo* views, int count);
    void OnUserBaseInfoChanged(uint32_t wParam);
    void OnNtyDvsReplaced(uint32_t wParam, uint8_t dev);
    void RefreshShowMargins(uint32_t wParam);
    void UpdateAllBrowser(uint16_t ins);

    bool m_bModified = false;

private:
    void LayoutPanes();
    void RememberVisibility();
    // After a visibility change: pause what hid, resume (and choose streams for) what shows.
    void ApplyStreams(bool pagedSwitch);
    void PlacePlayWnds();

    IMonitorBodyOwner* m_pOwner;
    std::vector<CMonitorBodyPaneUI*> m_vecPanes;
    std::vector<bool> m_vecWasVisible;
    int m_nVariant = 1, m_nPrevVariant = 1;
    int m_nCount = -1, m_nPrevCount = -1;
    int m_nPage = 0, m_nPrevPage = 0;
    int m_nScheme = -1;
    int m_nFocus = -1;
    int m_nMaxPane = -1;
    int m_nCurCycleIndex = -1;
    int m_nFirstPane = -1, m_nLastPane = -1;
    int m_nRatioMode = 0;
    bool m_bBrowsePage = false;
};
