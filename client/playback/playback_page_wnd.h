// The playback page: the pane body with each pane's title row, picture, time scale and
// buttons, bound to the playback tab. A click on a pane control runs the tab operation of
// its name (the first name stem of the command table that matches), the time scales pass
// their seeks and drags to the tab, and each pane's picture is a media window the pane's
// decoder draws into.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/playback/cycle_time_wnd.h"
#include "client/playback/decoder_status_wnd.h"
#include "client/playback/playback_body.h"
#include "client/playback/playback_float_media_toolbar.h"
#include "client/playback/playback_scale_ctrl.h"
#include "client/playback/playback_setting_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_media_wnd.h"
#include "client/playback/tag_setting_wnd.h"
#include "client/uikit/wnd_base.h"

class INCLibData;
class CPlaybackFullScreenWnd;

class CPlaybackPageWnd : public CWndBase {
public:
    explicit CPlaybackPageWnd(CPlaybackTab* tab) : m_pTab(tab) {}
    ~CPlaybackPageWnd() override;
    const char* GetWindowClassName() const override { return "PlaybackPageWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackPage.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // A new language: the skin's texts, then (the tab's page) every pane's controls, the
    // scales, the detached copy's search hint and the calendar's month.
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The hint of the search field (when the page has one) in the current language.
    void SetSearchHint();
    // The detached copy closes with the page.
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // Runs the command of a pane control's name; false when no stem matches.
    bool DispatchPaneCommand(const std::string& name);
    // The tab's toolbar: runs the command of a button's name; false for another name.
    bool DispatchTabCommand(const std::string& name);
    void SetPaneLayout(int panes);
    void TogglePlaybackPaneMaximize(int pane);
    void UpdateModeButtons(int mode);
    void UpdateScreenButtons(int mode);
    // A scale notification of pane `paneNo` (1..16).
    void OnScaleNotify(const std::string& name, uint32_t wParam, int paneNo);
    void ShowScaleTip(uint32_t t, int paneNo);
    CPlaybackBodyUI* Body() const;
    CRecMediaWnd* MediaWnd(int index) { return m_apMedia[index]; }
    // Lays the page out again and places its media windows.
    void RelayoutPage() {
        m_PaintManager.NeedUpdate();
        PlaceMediaWnds();
    }
    // Places the media windows over the pictures of the panes that show, and shows the
    // time-scale rows of those panes.
    void PlaceMediaWnds();
    void ShowScaleRows();
    void ScrollScaleIntoView(int pane);
    void PlaceMediaWnd(int index);
    void RefreshPaneCtrls(int index);
    // A pane's volume slider (named "playbackctrlvoiceslider<n>") moved on this page or on
    // its detached copy: the copy's slider gives the volume while the copy is open, and this
    // page's slider then follows it; a playing pane's decoder takes the volume.
    void OnPlaybackCtrlVoiceSlider(const std::string& name);
    // The play control and the error text over a pane's screen, on this page and on the
    // detached copy while it is open.
    void ShowPaneScreenPlayCtrl(bool show, int index);
    void HidePaneScreenAlarmCtrl(int index);
    void ShowPaneScreenAlarmText(int index, const std::string& text);
    void UpdateCalendar(int index);
    // The decoder-status and tag windows of a playing or paused pane; a window once made
    // keeps the pane it was made for.
    void ShowDecoderStatusWnd(int index);
    void ShowTagSettingWnd(int index);
    CRecPlaybackDecoderStatusWnd* DecoderStatusWnd() { return m_pStatusWnd; }
    CRecPlaybackTagSettingWnd* TagSettingWnd() { return m_pTagWnd; }
    // The playback settings window (made on first use; the client profile it writes).
    void ShowPlaybackSettingWnd();
    CPlaybackSettingWnd* SettingWnd() { return m_pSettingWnd; }
    void SetProfile(CNcDataProfile profile) { m_cProfile = std::move(profile); }
    // The pane whose picture holds a point of the page (left and top inclusive), or -1; and
    // a device-list row dropped at a screen point (0: the drop is not reported as taken).
    int PaneAtPoint(POINT client);
    int OnPlaybackDragData(uint32_t nodeId, POINT screen);
    // The info panel: shows the setting area and the synopsis information buttons as the
    // tab keeps them, reads the typed range and the chosen resolution back before the
    // setting area's buttons run, and runs the panel's buttons (false for another name).
    void ApplyInfoPanel();
    void ReadSummarySettingCtrls();
    bool DispatchInfoCommand(const std::string& name);
    static constexpr UINT kErrTipTimer = 2023, kErrTipMs = 5000;
    // The task tip line (show a TTaskTipShow): a message in red for five seconds (timer 2001
    // of this page's line), then the resting text; the detached copy's line shows the same.
    void ShowTaskInfoTip(const std::string& text, int show);
    static constexpr UINT kTaskTipTimer = 2001, kTaskTipMs = 5000;
    // The wait of a synopsis download on this page: the turning icon (timer 2013, eight
    // frames, which also turns the detached copy's) and the percentage.
    void ShowSummaryWaitAnimation(bool on);
    void SetSummaryWaitPercent(int percent);
    static constexpr UINT kWaitTimer = 2013, kWaitMs = 100;
    // While a pane's scale is dragged in independent mode, each second (timer 2012 of its
    // scale) the NVR is told where the drag stands; the timer ends with the drag.
    void FollowScaleDrag(int paneNo, bool dragging);
    void OnScaleDragTick(CControlUI* scale);
    static constexpr UINT kDragTimer = 2012, kDragMs = 1000;
    // The scale's synopsis start button of a pane holds the pane number while it counts the
    // three seconds after a synopsis task was made (timer 2026).
    void ArmScaleSummaryStart(int index);
    static constexpr UINT kSummaryStartTimer = 2026, kSummaryStartMs = 3000;
    std::array<bool, CPlaybackTab::kPanes> m_abDragTicking{};
    // The fly-in of a pane's controls as a mode shows them (name patterns with "%d" for the
    // pane number; a control the skin lacks is passed over) and the flash of a snapshot over
    // the pane's camera tag.
    void FlyInPaneCtrls(int paneNo, const std::vector<std::string>& patterns);
    void FlashSnapshot(int index);
    // Sets a pane's camera name into its title row.
    void SetCameraName(int index, const std::string& name);

    // The floating pane toolbars (made by the tab's page, borrowed by the detached window):
    // bound to the pane under a point of this page and placed over its top and bottom
    // edges, or unbound and hidden outside every pane; and the in-pane toolbars shown
    // exactly while the toolbars are pinned.
    void MovePlaybackFloatToolbars(int x, int y);
    void ShowPlaybackFloatToolbars(RECT top, RECT bottom, bool show);
    void ApplyPlaybackToolbarFloat();
    CPlaybackFloatMediaToolbar* TopToolbar() const { return m_pTopToolbar; }
    CPlaybackFloatMediaToolbar* BottomToolbar() const { return m_pBottomToolbar; }
    // A mouse move or Escape that reached a pane's media window (point in the media
    // window's client coordinates): the full-screen window's toolbar, then, while the
    // toolbars float, the detached window's or this page's.
    void OnMediaMouseMove(CRecMediaWnd* media, int x, int y);
    // The detached window that mirrors this page while it is open (null otherwise).
    CPlaybackPageWnd* Twin() const { return m_pTwin; }
    void SetTwin(CPlaybackPageWnd* twin) { m_pTwin = twin; }
    // The page whose windows the modal windows and questions go over.
    CPlaybackPageWnd* Front() { return m_pTwin ? m_pTwin : this; }
    // Hands a media window's page callbacks (select, maximise, relayout) to this page.
    void BindMediaWnd(int index);
    void BindPanes();
    // The scales' controls of this page show the tab's scales and report to this page (one
    // page at a time: a scale takes the size of the control that shows it); unbound, they
    // show nothing.
    void BindScales(bool bind = true);
    // Full screen over the work area of the front page's monitor: the media windows go into
    // the full-screen window with the front page's layout and come back when it ends.
    void ShowPlaybackFullScreen();
    CPlaybackFullScreenWnd* FullScreenWnd() const { return m_pFullScreen; }
    // Opens the detached copy of this page (nothing while one is open). The main window
    // hears of its opening and closing (its tab entry and live page).
    void ShowPlaybackExpandWnd();
    std::function<void()> m_fnExpandWndOpened;
    std::function<void()> m_fnExpandWndClosed;
    // The batch download window, opened from the detached copy's download button.
    std::function<void()> m_fnShowDownloadMgr;
    // The main window's time tip over the scales: told of the tip notifications of this
    // page's scales and of its detached copy's (show with the time and pane, or hide).
    std::function<void(bool show, uint32_t t, int paneNo)> m_fnScaleTimeTip;
    // The device list's play marks of the detached copy (the page has no list) and the
    // library caches they read.
    virtual void RefreshListPlayMarks() {}
    std::function<const INCLibData*(uint8_t nvr)> m_fnLibOf;
    // The client profile the toolbar pin is written to.
    const CNcDataProfile& Profile() const { return m_pMain ? m_pMain->m_cProfile : m_cProfile; }

protected:
    // A page built as the copy of `main` (the detached window): it borrows the main page's
    // media windows and floating toolbars, and the tab's hooks stay with the main page,
    // which passes each refresh on to it.
    CPlaybackPageWnd(CPlaybackTab* tab, CPlaybackPageWnd* main) : m_pTab(tab), m_pMain(main) {}
    void BindTabToolbar();
    void BindAnimations();
    RECT FlyInFallback(const std::string& pattern, int paneNo);
    // Runs a range window modally over the page; true when it ended with OK.
    bool RunRangeWnd(std::unique_ptr<CPlaybackRangeSettingWnd> w, const char* name, int index, uint32_t from,
                     uint32_t to);

    CPlaybackTab* m_pTab;
    CPlaybackPageWnd* m_pMain = nullptr;
    CPlaybackPageWnd* m_pTwin = nullptr;
    IDropTarget* m_pPageDrop = nullptr;
    std::array<std::unique_ptr<CRecMediaWnd>, CPlaybackTab::kPanes> m_apOwnedMedia;
    std::array<CRecMediaWnd*, CPlaybackTab::kPanes> m_apMedia{};
    std::unique_ptr<CPlaybackFloatMediaToolbar> m_pOwnedTop, m_pOwnedBottom;
    CPlaybackFullScreenWnd* m_pFullScreen = nullptr;
    CPlaybackFloatMediaToolbar* m_pTopToolbar = nullptr;
    CPlaybackFloatMediaToolbar* m_pBottomToolbar = nullptr;
    // The pop-ups go with their windows and leave these when they end.
    CRecPlaybackDecoderStatusWnd* m_pStatusWnd = nullptr;
    CRecPlaybackTagSettingWnd* m_pTagWnd = nullptr;
    CPlaybackSettingWnd* m_pSettingWnd = nullptr;
    CNcDataProfile m_cProfile;
};

// Where a playing pane's picture of w x h goes in its area by display mode: 0 keeps the
// aspect (centred), 2 keeps its own size when it fits (centred), any other mode fills.
RECT PictureRect(RECT area, int w, int h, int mode);

// A lit toggle has the blue background pair with round corners; an unlit one none.
void SetLitLook(CControlUI* c, bool lit);

// Centres a window over its owner.
void CentreOver(HWND wnd, HWND owner);

// The pane index 0..15 of a control name made from `pattern` ("playbackctrlplay%d"),
// compared ignoring case; -1 when none of the sixteen numbers gives it.
int PaneOfControl(const char* pattern, const std::string& name);
