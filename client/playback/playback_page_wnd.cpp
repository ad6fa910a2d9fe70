/*
 * Connects the controls of a playback page to the tab object that keeps the panes' records,
 * decoders, scales and play state. Clicks and scale notifications arrive in Notify and
 * OnScaleNotify and become calls on the tab; the tab answers through hooks, which InitWindow sets
 * and the destructor clears. A page may have a detached copy: the main page reaches it through
 * m_pTwin, the copy reaches back through m_pMain. Control names end in a one-based pane number
 * while many tab calls take a zero-based index, so watch the conversion. Pictures live in child
 * windows that are laid over the panes' screens by hand.
 */
#include "client/playback/playback_page_wnd.h"

#include <strings.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>

#include "client/playback/playback_anim.h"
#include "client/playback/playback_fullscreen_wnd.h"
#include "client/playback/playback_single_expand_wnd.h"
#include "compat/com/drag_drop.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/self_owned_wnd.h"
#include "compat/win32/win32_window.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

// Both cases write the same three properties, so a call with false fully undoes an earlier one
// with true. A property added to the lit look needs its plain value here as well.
void SetLitLook(CControlUI* c, bool lit) {
    c->SetBkColor(lit ? 0xFF1DB2E3 : 0);
    c->SetAttribute("bkcolor2", lit ? "#FF308DFF" : "#00000000");
    c->SetAttribute("borderround", lit ? "2,2" : "0,0");
}

namespace {

constexpr int kSearchHintText = 50013;
// The pane's notice when its chosen day has no records.
constexpr int kNoRecordsText = 51414;
// The page's pop-ups: the decoder status, the tag and the settings windows.
constexpr DWORD kPopupStyle = WS_POPUP | WS_VISIBLE | WS_BORDER;

// The message box of an eleventh synopsis area.
constexpr int kAreasFullText = 382, kAreasFullCaption = 10732;

// The task tip line's text colours: a message, and the resting text.
constexpr const char* kTaskTipNoticeColour = "#FFFF0000";
constexpr const char* kTaskTipPlainColour = "#FFFFFFFF";

// A pane's volume slider: the name stem its value changes are known by, and its name.
constexpr const char* kVoiceSliderStem = "playbackctrlvoiceslider";
// The two strings must stay in step: Notify picks out a slider's message by finding the stem in
// the sender's name, and this pattern then yields the pane. "playbackctrlvoiceslider2" gives index
// 1.
constexpr const char* kVoiceSliderPattern = "playbackctrlvoiceslider%d";

// The pane commands in the order the dispatcher tries their name stems.
struct TPaneCommand {
    // Has to end in %d. The dispatcher cuts the last two characters off to get the stem, and
    // PaneOfControl formats the whole pattern with a one-based pane number.
    const char* pattern;
    // Takes the zero-based pane index. The entries are lambdas without captures, which is what
    // lets them convert to a plain function pointer, so whatever a command needs must come in as a
    // parameter.
    void (*run)(CPlaybackPageWnd& page, CPlaybackTab& tab, int index);
};
// The first entry whose stem begins the clicked name ends the search, whether or not a pane number
// follows. A new stem that begins another entry's stem must therefore stand after it, or it would
// swallow the longer one's clicks.
const TPaneCommand kPaneCommands[] = {
    {"playbackctrlplay%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.PlaybackStartPlaybyIndex(i); }},
    {"playbackscreenplaybtn%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.PlaybackStartPlaybyIndex(i); }},
    {"playbackctrlstop%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.StopPanePlayback(i); }},
    {"playbackctrlslow%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.SlowPlayPane(i); }},
    {"playbackctrlfast%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.FastPlayPane(i); }},
    {"playbackctrlbackplay%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.BackPlayPane(i); }},
    {"playbackctrlcycle%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ToggleCycleBars(i); }},
    {"playbackctrldownload%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ToggleRecDownloadBars(i); }},
    {"playbackctrlfilelock%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ToggleRecFileLockBars(i); }},
    {"playbackscalestartrecfilelock%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.LockPaneRecords(i, true); }},
    {"playbackscalestartrecfileunlock%d",
     [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.LockPaneRecords(i, false); }},
    {"playbackctrlsummary%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ToggleSummarySelection(i); }},
    {"playbackctrlstartrecloading%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.StartPaneRecDownload(i, 1); }},
    {"playbackscalestartrecloading%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.StartPaneRecDownload(i, 1); }},
    {"playbackscalerecloadingtimeset%d",
     [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ShowDownloadTimeSetting(i); }},
    {"playbackscalestartsummary%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.StartPaneSummaryDownload(i); }},
    {"playbackctrloneframe%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.OnPaneOneFrame(i); }},
    {"playbackctrlsnap%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.SnapshotPane(i); }},
    {"playerclose%d",
     [](CPlaybackPageWnd& p, CPlaybackTab& t, int i) {
         if (CRecMediaWnd* m = p.MediaWnd(i)) m->HideErrorTag();
         t.ClosePlaybackPane(i);
     }},
    {"playbackctrlcolor%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.TogglePaneSharpen(i); }},
    {"playbackctrlCameraSmart%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.TogglePaneIntelligentInfo(i); }},
    {"playbackctrlinfo%d", [](CPlaybackPageWnd& p, CPlaybackTab&, int i) { p.ShowDecoderStatusWnd(i); }},
    {"playbackctrlvoice%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.TogglePaneMute(i); }},
    {"playbackctrlzoom%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.TogglePaneDigitalZoom(i); }},
    {"playbackctrlautosearch%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ToggleAutoSearchBars(i); }},
    {"playbackctrlsearchstart%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.StartPaneAutoSearch(i); }},
    {"playbackctrlsearchclear%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ClearPaneSearchResults(i); }},
    {"playbackscalerecsearchstart%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.StartPaneAutoSearch(i); }},
    {"playbackscalerecsearchclear%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.ClearPaneSearchResults(i); }},
    {"playbacktoolbareptzzoom%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.SetPaneZoomToolRect(i); }},
    {"playbacktoolbareptzdrag%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.SetPaneZoomToolDrag(i); }},
    {"playbackctrltag%d", [](CPlaybackPageWnd& p, CPlaybackTab&, int i) { p.ShowTagSettingWnd(i); }},
    {"playbackctrllastevent%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.SeekPanePrevEvent(i); }},
    {"playbackctrlnextevent%d", [](CPlaybackPageWnd&, CPlaybackTab& t, int i) { t.SeekPaneNextEvent(i); }},
};

}  // namespace

// Gives the rectangle the picture takes inside the area. Mode 0 keeps the proportions and centres
// the picture, mode 2 centres it at its own size if it fits, and otherwise the area comes back
// whole. In mode 0 a 1920x1080 picture in an 800x400 area at the origin keeps the height of 400,
// gets a width of 711 and spans x from 45 to 756.
RECT PictureRect(RECT area, int w, int h, int mode) {
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    // A picture without a size, or an area without one, gets the area unchanged. This also keeps
    // zero out of the divisions below.
    if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return area;
    if (mode == 0) {
        // A picture wider in proportion than the area takes the full width and leaves bands above
        // and below. In a 400x400 area at the origin, 1920x1080 gets a height of 225 and runs from
        // y 88 to 313.
        if (static_cast<double>(w) / h > static_cast<double>(aw) / ah) {
            const int ph = aw * h / w;
            area.top = (area.top + area.bottom) / 2 - ph / 2;
            area.bottom = area.top + ph;
        } else {
            const int pw = static_cast<int>(static_cast<double>(w) * ah / h);
            area.left = (area.left + area.right) / 2 - pw / 2;
            area.right = area.left + pw;
        }
    } else if (mode == 2 && aw >= w && ah >= h) {
        // Reached only when the picture fits in both directions. One that is too large in either
        // of them keeps the full area instead of being cut or moved out of it.
        area.left += (aw - w) / 2;
        area.top += (ah - h) / 2;
        area.right = area.left + w;
        area.bottom = area.top + h;
    }
    return area;
}

// Keeps the window's size and moves it to the middle of the owner. The position is worked out in
// screen coordinates, so the window must be a top-level one; a child would be placed relative to
// its parent. An owner from x 100 to 900 and a window 300 wide give x 350. A window larger than
// its owner sticks out evenly on both sides.
void CentreOver(HWND wnd, HWND owner) {
    RECT o{}, w{};
    GetWindowRect(owner, &o);
    GetWindowRect(wnd, &w);
    const int cw = w.right - w.left, ch = w.bottom - w.top;
    ::MoveWindow(wnd, o.left + (o.right - o.left - cw) / 2, o.top + (o.bottom - o.top - ch) / 2, cw, ch, TRUE);
}

// Writes the name for each pane and compares it whole, ignoring case, instead of reading the
// number out of it. So "scale12" is never taken for pane 1, and a name with anything after the
// number finds nothing. The result is zero-based, with -1 for no match: "playbackctrlstop2"
// against "playbackctrlstop%d" gives 1.
int PaneOfControl(const char* pattern, const std::string& name) {
    char want[64];
    for (int n = 1; n <= CPlaybackTab::kPanes; ++n) {
        std::snprintf(want, sizeof want, pattern, n);
        if (strcasecmp(want, name.c_str()) == 0) return n - 1;
    }
    return -1;
}

// The loop runs over copies of the three pointers, because destroying a pop-up runs the hook that
// sets its member to null. The tab's hooks are cleared afterwards, and the media windows are taken
// from the tab last, while they still exist.
CPlaybackPageWnd::~CPlaybackPageWnd() {
    // A pop-up still open goes before the page its closed hook reaches.
    for (CWindowWnd* w : {static_cast<CWindowWnd*>(m_pStatusWnd), static_cast<CWindowWnd*>(m_pTagWnd),
                          static_cast<CWindowWnd*>(m_pSettingWnd)})
        if (w && ::IsWindow(w->GetHWND())) ::DestroyWindow(w->GetHWND());
    // The detached copy leaves the tab's hooks and the borrowed windows to the main page.
    if (m_pMain) return;
    // The hooks hold functions that captured this page, so one left set would call into a
    // destroyed object the next time the tab refreshes something. A hook added to the tab in this
    // class needs a line here too.
    m_pTab->m_fnRedrawScale = nullptr;
    m_pTab->m_fnRefreshPane = nullptr;
    m_pTab->m_fnUpdateCalendar = nullptr;
    m_pTab->m_fnPaneCount = nullptr;
    m_pTab->m_fnSetPaneCount = nullptr;
    m_pTab->m_fnPaneBorder = nullptr;
    m_pTab->m_fnModeButtons = nullptr;
    m_pTab->m_fnScrollScaleIntoView = nullptr;
    m_pTab->m_fnScreenMode = nullptr;
    m_pTab->m_fnInfoPanel = nullptr;
    m_pTab->m_fnSummaryAreas = nullptr;
    m_pTab->m_fnClearSummaryAreas = nullptr;
    m_pTab->m_fnToolbarFloat = nullptr;
    m_pTab->m_fnTaskInfoTip = nullptr;
    m_pTab->m_fnOpenPicFolder = nullptr;
    m_pTab->m_fnSummaryWait = nullptr;
    m_pTab->m_fnArmScaleSummaryStart = nullptr;
    m_pTab->m_fnPaneProgress = nullptr;
    m_pTab->m_fnPaneCtrlsRefreshed = nullptr;
    m_pTab->m_fnFlyIn = nullptr;
    m_pTab->m_fnSnapshotFlash = nullptr;
    // The media windows are owned by this object's members, which are destroyed after this body
    // has run. The tab has to give up its pointers and handles before that.
    for (int i = 0; i < CPlaybackTab::kPanes; ++i)
        if (m_apMedia[i]) m_pTab->SetMediaWnd(i, nullptr, nullptr);
}

// Maps the class names used in the window layout to this page's own controls, ignoring case, and
// leaves other names to the base class. Body, BindScales and BindPanes later ask the controls for
// their type with GetInterface under these same names.
CControlUI* CPlaybackPageWnd::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "PlaybackScale") == 0) return new CPlaybackScaleCtrlUI;
    if (pstrClass && strcasecmp(pstrClass, "PlaybackSummaryRect") == 0) return new CPlaybackSummaryRectUI;
    if (pstrClass && strcasecmp(pstrClass, "PlaybackBody") == 0) return new CPlaybackBodyUI;
    if (pstrClass && strcasecmp(pstrClass, "PlaybackPane") == 0) return new CPlaybackPaneUI;
    return CWndBase::CreateControl(pstrClass);
}

// Null when the layout has no "playerBody" or when that control is of another class, so callers
// must test the result. The const_cast is there because the search is called on a non-const paint
// manager.
CPlaybackBodyUI* CPlaybackPageWnd::Body() const {
    CControlUI* c = const_cast<CPaintManagerUI&>(m_PaintManager).FindControl("playerBody");
    return c ? static_cast<CPlaybackBodyUI*>(c->GetInterface("PlaybackBody")) : nullptr;
}

// Gives the scale controls the tab's scale data: "scale1" shows Scale(0), and so on. Binding also
// directs the scale's notifications to this page. Unbinding takes the data from the control but
// leaves that notification handler as it is. Controls that are missing or of another class are
// passed over.
void CPlaybackPageWnd::BindScales(bool bind) {
    char name[32];
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) {
        std::snprintf(name, sizeof name, "scale%d", i + 1);
        if (CControlUI* c = m_PaintManager.FindControl(name))
            if (auto* s = static_cast<CPlaybackScaleCtrlUI*>(c->GetInterface("PlaybackScale"))) {
                s->SetScale(bind ? &m_pTab->Scale(i) : nullptr);
                if (bind)
                    m_pTab->Scale(i).SetNotify(
                        [this](const std::string& n, uint32_t w, int p) { OnScaleNotify(n, w, p); });
            }
    }
}

// The pane number a control reports is handed on as it comes, since SelectPlaybackPane and
// TogglePlaybackPaneMaximize take the same numbering. A pane missing from the layout simply gets
// no handlers.
void CPlaybackPageWnd::BindPanes() {
    char name[32];
    for (int n = 1; n <= CPlaybackTab::kPanes; ++n) {
        std::snprintf(name, sizeof name, "playbackplayer%d", n);
        CControlUI* c = m_PaintManager.FindControl(name);
        auto* pane = c ? static_cast<CPlaybackPaneUI*>(c->GetInterface("PlaybackPane")) : nullptr;
        if (!pane) continue;
        pane->m_fnPressed = [this](int paneNo) { m_pTab->SelectPlaybackPane(paneNo); };
        pane->m_fnDoubleClicked = [this](int paneNo) { TogglePlaybackPaneMaximize(paneNo); };
    }
}

// Media windows are created with a one-based number and report that number here. Selecting and
// enlarging take it unchanged; the calls that expect an index get the number less one. Capturing
// the window's own pointer is sound because the functions are stored in that same window.
void CPlaybackPageWnd::BindMediaWnd(int i) {
    CRecMediaWnd* m = m_apMedia[i];
    if (!m) return;
    m->m_fnSelectPane = [this](int pane) { m_pTab->SelectPlaybackPane(pane); };
    // In full screen a double click on the picture leaves full screen; on the page it
    // enlarges the pane or gives it back.
    m->m_fnToggleMaximize = [this, m](int pane) {
        if (m->m_fnInFullScreen && m->m_fnInFullScreen()) {
            if (m_pTab->m_fnFullScreenEscape) m_pTab->m_fnFullScreenEscape();
            return;
        }
        TogglePlaybackPaneMaximize(pane);
    };
    m->m_fnRelayout = [this](int pane) { PlaceMediaWnd(pane - 1); };
    m->m_fnStartPlay = [this](int pane) { m_pTab->PlaybackStartPlaybyIndex(pane - 1); };
    // Judged for each window by its parent, not by whether a full-screen window exists. While one
    // is open, a pane whose media window still belongs to the page answers false, and a double
    // click there enlarges the pane instead of leaving full screen.
    m->m_fnInFullScreen = [this, m] {
        return m_pFullScreen && ::IsWindow(m_pFullScreen->GetHWND()) &&
               ::GetParent(m->GetHWND()) == m_pFullScreen->GetHWND();
    };
    m->m_fnScreenPlayCtrl = [this](int pane, bool show) { ShowPaneScreenPlayCtrl(show, pane - 1); };
    m->m_fnScreenAlarmText = [this](int pane, const std::string& text) { ShowPaneScreenAlarmText(pane - 1, text); };
    m->m_fnUpdatePaneCtrls = [this](int pane) { m_pTab->UpdatePlaybackPaneCtrls(pane - 1); };
    // Without an Env the answer is false and the four margins are left untouched, so the result
    // has to be looked at before they are used.
    m->m_fnCropMargins = [this](uint8_t nvr, int crop[4]) {
        return m_pTab->Env() && m_pTab->Env()->CropMargins(nvr, crop);
    };
    m->m_fnAreasFull = [m] {
        ShowNvrMessageBox(m->GetHWND(), 255, LangStr(kAreasFullText), LangStr(kAreasFullCaption), MB_ICONERROR);
    };
}

// The order matters. Controls are bound first, then the media windows and toolbars are created,
// then the tab's hooks are set, since they reach those windows. The refreshes at the end come last
// because they place the media windows and read the tab's state into the controls.
void CPlaybackPageWnd::InitWindow() {
    BindScales();
    BindPanes();
    // A camera row dropped on a pane without picture window lands on the page itself.
    m_pPageDrop = new CPlaybackSingleDropTarget(m_pTab, this);
    RegisterDragDrop(m_hWnd, m_pPageDrop);
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) {
        m_apOwnedMedia[i] = std::make_unique<CRecMediaWnd>(i + 1);
        m_apMedia[i] = m_apOwnedMedia[i].get();
        // The window must be created before the next line asks for its handle. The 16 by 16 size
        // is only a start: PlaceMediaWnd gives it its real rectangle once the pane plays.
        m_apMedia[i]->Create(m_hWnd, "RecMediaWnd", WS_CHILD | WS_VISIBLE, 0, 0, 0, 16, 16);
        m_pTab->SetMediaWnd(i, m_apMedia[i], m_apMedia[i]->GetHWND());
        // These are addresses inside the tab, not copies. The picture therefore follows the tab's
        // state without being told, and the tab must outlive the media windows.
        m_apMedia[i]->Bind(&m_pTab->Decoder(i), &m_pTab->Records().m_atPane[i], &m_pTab->View(i));
        BindMediaWnd(i);
        m_apMedia[i]->m_fnDropCamera = [this](int pane, uint32_t id) {
            m_pTab->DropCameraToPlaybackPane(pane - 1, id);
        };
        m_apMedia[i]->m_fnMouseToolOn = [this](int pane) {
            const CRecPlaybackDecoder& d = m_pTab->Decoder(pane - 1);
            return d.m_bZoomMode != 0 || d.m_bSearchGrid != 0;
        };
        CRecMediaWnd* media = m_apMedia[i];
        m_apMedia[i]->m_fnMouseMoved = [this, media](int x, int y) { OnMediaMouseMove(media, x, y); };
        m_apMedia[i]->m_fnEscape = [this] {
            if (m_pTab->m_fnFullScreenEscape) m_pTab->m_fnFullScreenEscape();
        };
    }
    // The two floating pane toolbars, hidden and unbound until the mouse finds a pane.
    m_pOwnedTop = std::make_unique<CPlaybackFloatMediaToolbar>(m_pTab, this, true);
    m_pOwnedBottom = std::make_unique<CPlaybackFloatMediaToolbar>(m_pTab, this, false);
    m_pTopToolbar = m_pOwnedTop.get();
    m_pBottomToolbar = m_pOwnedBottom.get();
    m_pTopToolbar->Create(m_hWnd, "RecPlaybackFloatTopToolbarWnd", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                          0, 0, 0);
    m_pBottomToolbar->Create(m_hWnd, "RecPlaybackFloatBottomToolbarWnd", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             0, 0, 0, 0, 0);
    ::ShowWindow(m_pTopToolbar->GetHWND(), SW_HIDE);
    ::ShowWindow(m_pBottomToolbar->GetHWND(), SW_HIDE);
    if (CPlaybackBodyUI* b = Body()) {
        b->SetLayout(4);
        // Media windows are real child windows and not controls, so laying out the page does not
        // carry them along. This hook moves them whenever the body reports that it has placed its
        // panes.
        b->m_fnPlaced = [this] { PlaceMediaWnds(); };
    }
    // Every refresh of the tab reaches this page and, while it is open, the detached copy.
    m_pTab->m_fnRedrawScale = [this](int pane) {
        // Here the argument is the one-based number that stands in the control's name, unlike the
        // refresh hooks below, which get a zero-based index. m_pTwin is read at each call, so a
        // copy opened later is reached as well.
        char n[32];
        std::snprintf(n, sizeof n, "scale%d", pane);
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (CControlUI* c = p ? p->m_PaintManager.FindControl(n) : nullptr) {
                if (auto* scale = dynamic_cast<CPlaybackScaleCtrlUI*>(c))
                    scale->Redraw();
                else
                    c->Invalidate();
            }
    };
    m_pTab->m_fnRefreshPane = [this](int index) {
        RefreshPaneCtrls(index);
        if (m_pTwin) m_pTwin->RefreshPaneCtrls(index);
    };
    m_pTab->m_fnPaneCtrlsRefreshed = [this](int index) {
        // Stands before the test for the pinned toolbar because the copy's list marks need
        // refreshing in either case. The rest concerns the floating toolbars, and just those that
        // are visible and bound to this pane.
        if (m_pTwin) m_pTwin->RefreshListPlayMarks();
        if (m_pTab->m_bToolbarPinned) return;
        for (CPlaybackFloatMediaToolbar* t : {m_pTopToolbar, m_pBottomToolbar})
            if (t && t->m_nPaneIndex == index && ::IsWindowVisible(t->GetHWND())) t->UpdateCtrls();
    };
    // Runs as the play position moves, so it does no more than renew the time on the top toolbar,
    // and only while that toolbar is floating, visible and bound to this pane.
    m_pTab->m_fnPaneProgress = [this](int index) {
        if (!m_pTab->m_bToolbarPinned && m_pTopToolbar && m_pTopToolbar->m_nPaneIndex == index &&
            ::IsWindowVisible(m_pTopToolbar->GetHWND()))
            m_pTopToolbar->UpdatePlayTime();
    };
    m_pTab->m_fnUpdateCalendar = [this](int index) {
        UpdateCalendar(index);
        if (m_pTwin) m_pTwin->UpdateCalendar(index);
    };
    m_pTab->m_fnInfoPanel = [this] {
        ApplyInfoPanel();
        if (m_pTwin) m_pTwin->ApplyInfoPanel();
    };
    m_pTab->m_fnArmScaleSummaryStart = [this](int index) { ArmScaleSummaryStart(index); };
    // Any value below 100, 0 included, starts the animation or keeps it going, and 100 takes it
    // down. Repeated calls below 100 change only the text, because a turning animation ignores a
    // second start.
    m_pTab->m_fnSummaryWait = [this](int percent) {
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (p) {
                p->SetSummaryWaitPercent(percent);
                p->ShowSummaryWaitAnimation(percent < 100);
            }
    };
    m_pTab->m_fnOpenPicFolder = [](const std::string& folder) { SpawnWithArguments("xdg-open", {folder}); };
    m_pTab->m_fnTaskInfoTip = [this](const std::string& text, int show) { ShowTaskInfoTip(text, show); };
    m_pTab->m_fnToolbarFloat = [this](int) {
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (p) {
                p->ApplyPlaybackToolbarFloat();
                p->m_PaintManager.NeedUpdate();
            }
    };
    // Like the next hook, this uses the media window without testing it. It relies on the loop
    // above having created all of them and on an index from 0 to kPanes - 1.
    m_pTab->m_fnSummaryAreas = [this](int index) { return m_apMedia[index]->SummaryAreas().Areas(); };
    m_pTab->m_fnClearSummaryAreas = [this](int index) { m_apMedia[index]->ClearOverlayList(); };
    BindTabToolbar();
    BindAnimations();
    ApplyPlaybackToolbarFloat();
    m_pTab->ShowPlaybackSummarySetting(false);
    UpdateCalendar(0);
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) RefreshPaneCtrls(i);
}

// The 42 day cells of the shown month (Sunday first): days with records in the record
// colours, the playing day in its own colours, the shown day framed in red.
void CPlaybackPageWnd::UpdateCalendar(int index) {
    // CalendarOf fills in the day on view, the day being played and a mask of the days with
    // records. They start as zero so that the test below can tell when the pane has no date yet.
    TNcRecDate shown{}, playing{};
    uint32_t mask = 0;
    m_pTab->CalendarOf(index, &shown, &playing, &mask);
    // Before a camera gives the pane a date the calendar shows today's month.
    if (!shown.wYear || shown.byMonth < 1 || shown.byMonth > 12 || !shown.byDay) {
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        shown.wYear = uint16_t(today.tm_year + 1900);
        shown.byMonth = uint8_t(today.tm_mon + 1);
        shown.byDay = uint8_t(today.tm_mday);
    }
    char name[32];
    // All 42 cells are emptied before any is filled. Months begin in different columns and differ
    // in length, so day numbers and colours of the month shown before would otherwise remain at
    // both ends.
    for (int c = 1; c <= 42; ++c) {
        std::snprintf(name, sizeof name, "playbackdateindex%d", c);
        if (CControlUI* cell = m_PaintManager.FindControl(name)) {
            cell->SetText("");
            cell->SetUserData("");
            cell->SetMouseEnabled(false);
            cell->SetBorderSize(0);
            cell->SetBorderColor(0);
            cell->SetBkColor(0);
            cell->SetAttribute("bkcolor2", "#00000000");
        }
    }
    // The date button shows the date on view; choosing another in its drop-down selects it.
    if (CControlUI* c = m_PaintManager.FindControl("playbackcalendardate"))
        if (auto* date = static_cast<CCMonthUI*>(c->GetInterface("CMonth")); date && shown.wYear)
            date->SetTimeSilent(MakeTime64(shown.wYear, shown.byMonth, std::max<int>(shown.byDay, 1), 12, 0, 0));
    if (!shown.wYear || shown.byMonth < 1 || shown.byMonth > 12) return;
    std::tm first{};
    first.tm_year = shown.wYear - 1900;
    first.tm_mon = shown.byMonth - 1;
    first.tm_mday = 1;
    first.tm_hour = 12;
    first.tm_isdst = -1;
    // Works out the weekday of the first of the month, which decides its cell. Noon and the unset
    // daylight saving flag keep a clock change from pushing the result into the neighbouring day.
    std::mktime(&first);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int y = shown.wYear;
    // February gets one day more in a leap year: 2024 has 29 days, 2000 has 29 through the rule of
    // 400, and 1900 has 28.
    const int days = kDays[shown.byMonth - 1] + (shown.byMonth == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
    // Day d goes into cell weekday + d, with Sunday as 0. If the first is a Wednesday, day 1 lands
    // in cell 4 and day 31 in cell 34. The latest possible cell is 6 + 31 = 37, so the bound never
    // cuts a month short.
    for (int d = 1; d <= days && first.tm_wday + d <= 37; ++d) {
        std::snprintf(name, sizeof name, "playbackdateindex%d", first.tm_wday + d);
        CControlUI* cell = m_PaintManager.FindControl(name);
        if (!cell) continue;
        const std::string text = std::to_string(d);
        cell->SetText(text.c_str());
        // A click reports the cell, whose number is usually not the day. DispatchPaneCommand reads
        // the day back from this user data.
        cell->SetUserData(text.c_str());
        cell->SetMouseEnabled(true);
        // Bit 0 stands for the first of the month: a mask of 5 marks days 1 and 3. The playing
        // day's colours are set inside this test, so they too need a record on that day.
        if (mask >> (d - 1) & 1) {
            const bool play = playing.wYear == shown.wYear && playing.byMonth == shown.byMonth && playing.byDay == d;
            cell->SetBkColor(play ? 0xFF7BE31D : 0xFF1DB2E3);
            cell->SetAttribute("bkcolor2", play ? "#FFC9FF30" : "#FF308DFF");
        }
        // Independent of the mask, so the chosen day has its frame even when it holds no records.
        if (d == shown.byDay) {
            cell->SetBorderColor(0xFFFF0000);
            cell->SetBorderSize(1);
        }
    }
}

// The controls of a pane by its play state (0 empty, 1 ready, 2 no records that day, 3
// playing, 4 paused): the play button names what it does next, the commands of a playback
// show only while there is one, and the title row gives the day and the play position.
void CPlaybackPageWnd::RefreshPaneCtrls(int index) {
    // The media window is placed first because whether it is shown depends on the play state that
    // may just have changed. The controls after that are looked up on this page alone; the tab's
    // refresh hook calls this method once more for the detached copy.
    PlaceMediaWnd(index);
    const TNcRecPlayView& v = m_pTab->View(index);
    const int state = v.byState;
    const bool plays = state == 3 || state == 4;
    // The picture's refresh timer runs while the pane plays or is paused.
    if (CRecMediaWnd* media = m_apMedia[index]; media && plays != media->RefreshTimerOn()) {
        // Reached only when the timer differs from what the state calls for. Refreshes come often,
        // and starting the timer again each time would keep resetting it.
        if (plays)
            media->StartRefreshTimer();
        else
            media->StopRefreshTimer();
    }
    // The picture's own play button and camera hint, and the page's play control over the
    // screen while the media window is away; a refresh takes any error tip down.
    if (CRecMediaWnd* media = m_apMedia[index]; media && state <= 4) {
        // Written for states 0 to 4 only; in any other state the button, the hint and the error
        // tag stay as they are.
        media->ShowPlayButton(state == 1);
        media->ShowDragHint(state == 0);
        media->HideErrorTag();
    }
    // A day without records says so over the pane's screen until a day with records is chosen.
    if (state <= 4) {
        ShowPaneScreenPlayCtrl(state == 1, index);
        if (state == 2)
            ShowPaneScreenAlarmText(index, LangStr(kNoRecordsText));
        else
            HidePaneScreenAlarmCtrl(index);
    }
    const int n = index + 1;
    char name[48];
    auto find = [&](const char* pattern) {
        std::snprintf(name, sizeof name, pattern, n);
        return m_PaintManager.FindControl(name);
    };
    if (CControlUI* play = find("playbackctrlplay%d")) {
        play->SetVisible(state == 1 || plays);
        // In mode 1 the shared state counts too: with SyncState at 3, this button offers pause
        // even if the pane itself is not playing.
        const bool playing = state == 3 || (m_pTab->Context().byMode == 1 && m_pTab->SyncState() == 3);
        play->SetToolTip(playing ? "StrNum='51413'" : "StrNum='50027'");
        if (auto* button = dynamic_cast<CButtonUI*>(play))
            button->SetNormalImage(playing ? "file='playback_toolbar_pause.png'" : "file='playback_toolbar_play.png'");
    }
    for (const TPaneCtrlState& c : m_pTab->PaneCtrlStates(index))
        if (CControlUI* ctl = find(c.pattern)) {
            ctl->SetVisible(c.show);
            // A negative value means the control has no lit look to manage, so its background is
            // left alone; 1 lights it and 0 puts the plain look back.
            if (c.lit >= 0) SetLitLook(ctl, c.lit == 1);
        }
    if (CControlUI* c = find("playbackctrlbackplay%d")) {
        c->SetVisible(m_pTab->PaneBackPlayShown(index));
        if (auto* button = dynamic_cast<CButtonUI*>(c)) {
            // The button offers the direction not in use: while the pane plays in reverse it shows
            // the forward image and tip.
            const bool back = m_pTab->Decoder(index).m_bReversePlay != 0;
            button->SetNormalImage(back ? "file='playback_toolbar_fast.png'" : "file='playback_toolbar_backplay.png'");
            button->SetToolTip(back ? "StrNum='50079'" : "StrNum='50078'");
        }
    }
    std::string label;
    if (CControlUI* c = find("playbackcameraname%d"); c && m_pTab->PaneCameraLabel(index, &label)) {
        c->SetText(label.c_str());
        c->SetToolTip(label.c_str());
    }
    // The volume slider shows the pane's volume while it plays with sound.
    if (CControlUI* c = find("playbackctrlvoiceslider%d"); c && plays) {
        const CRecPlaybackDecoder& dec = m_pTab->Decoder(index);
        c->SetVisible(!dec.m_bMute);
        // A muted pane leaves the hidden slider's value alone, and the decoder's volume is put in
        // again once the sound is back.
        if (auto* slider = dynamic_cast<CSliderUI*>(c); slider && !dec.m_bMute) slider->SetValue(dec.m_byVolume);
    }
    if (CControlUI* voice = find("playbackctrlvoice%d")) {
        voice->SetVisible(plays);
        if (auto* button = dynamic_cast<CButtonUI*>(voice))
            button->SetNormalImage(m_pTab->Decoder(index).m_bMute ? "file='playback_toolbar_voiceex_mute.png'"
                                                                  : "file='playback_toolbar_voiceex.png'");
    }
    const uint32_t t = m_pTab->PlayTime(index);
    char date[32] = "", time[32] = "";
    // A playing pane whose play time is still 0 gets empty texts, not a date worked out from 0. A
    // paused pane is shown at its time whatever it is. A pane that is ready or without records
    // falls to the next case and shows its chosen day without a clock time.
    if (plays && !(state == 3 && t == 0)) {
        // The play position on the NVR's clock, as the scale shows it.
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
        m_pTab->SplitNvrTime(t, uint8_t(v.wInsId), &y, &mo, &d, &h, &mi, &sec);
        std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", y, mo, d);
        std::snprintf(time, sizeof time, "%.2d:%.2d:%.2d", h, mi, sec);
    } else if (state == 1 || state == 2) {
        std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", v.tShownDate.wYear, v.tShownDate.byMonth,
                      v.tShownDate.byDay);
    }
    if (CControlUI* d = find("playbacktoolbardatetip%d")) {
        // Both texts are written even when they are empty or the control is hidden, so a former
        // position cannot come up again when the control is next shown.
        d->SetVisible(state != 0);
        d->SetText(date);
    }
    if (CControlUI* c = find("playbacktoolbartimetip%d")) {
        c->SetVisible(plays);
        c->SetText(time);
    }
}

// The base class has to handle the new size first, because placing the media windows reads the
// rectangles of the controls.
LRESULT CPlaybackPageWnd::OnSize(UINT m, WPARAM w, LPARAM l, BOOL& bHandled) {
    LRESULT r = CWndBase::OnSize(m, w, l, bHandled);
    PlaceMediaWnds();
    return r;
}

// Placing comes before the scale rows are matched to the visible panes. InitWindow hangs this on
// the body's placed hook, and OnSize and the window's init notification call it too.
void CPlaybackPageWnd::PlaceMediaWnds() {
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) PlaceMediaWnd(i);
    ShowScaleRows();
}

// The time scales lie below the panes, one row for each pane the body shows.
void CPlaybackPageWnd::ShowScaleRows() {
    char pane[32], row[32];
    for (int n = 1; n <= CPlaybackTab::kPanes; ++n) {
        std::snprintf(pane, sizeof pane, "playbackplayer%d", n);
        std::snprintf(row, sizeof row, "playbackscalerow%d", n);
        CControlUI* p = m_PaintManager.FindControl(pane);
        CControlUI* r = m_PaintManager.FindControl(row);
        const bool shown = p && p->IsVisible();
        // A row is touched only when it differs from its pane. As this can run from the body's own
        // placed hook, a pass that changes nothing should leave the layout alone.
        if (r && r->IsVisible() != shown) r->SetVisible(shown);
    }
}

// A pane's media window over its picture, by the display mode while the pane plays.
void CPlaybackPageWnd::PlaceMediaWnd(int i) {
    // While the detached copy is open the media windows are its children and placed there.
    if (!m_apMedia[i] || m_pTwin) return;
    char name[32];
    std::snprintf(name, sizeof name, "playbackscreen%d", i + 1);
    CControlUI* screen = m_PaintManager.FindControl(name);
    // Hiding a pane may leave the flag of the screen inside it set, so the parent is asked as
    // well.
    const bool shown = screen && screen->IsVisible() && screen->GetParent() && screen->GetParent()->IsVisible();
    HWND h = m_apMedia[i]->GetHWND();
    // The full-screen window places the media windows it has taken.
    if (::GetParent(h) != m_hWnd) return;
    if (!shown) {
        ::ShowWindow(h, SW_HIDE);
        return;
    }
    // Only a pane that plays or is paused shows its picture; the page's screen carries the
    // play control and the error text of the others.
    const TNcRecPlayView& v = m_pTab->View(i);
    if (v.byState != 3 && v.byState != 4) {
        ::ShowWindow(h, SW_HIDE);
        return;
    }
    const CRecPlaybackDecoder& d = m_pTab->Decoder(i);
    // The screen's rectangle is in the page's client coordinates, which is what MoveWindow
    // expects, since the window was found above to be a child of this page. Until the decoder
    // knows a picture size, PictureRect returns the whole screen.
    const RECT r = PictureRect(screen->GetPos(), d.m_nPicWidth, d.m_nPicHeight, m_pTab->ScreenMode());
    ::MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ::ShowWindow(h, SW_SHOW);
}

// Starts a delay on the pane's summary button, or starts it afresh if one is running, so a quick
// run of calls leads to one event counted from the last of them. The tag carries the one-based
// pane number that Notify hands to SetPaneSummaryReady when the time is up.
void CPlaybackPageWnd::ArmScaleSummaryStart(int index) {
    char name[48];
    std::snprintf(name, sizeof name, "playbackscalestartsummary%d", index + 1);
    CControlUI* c = m_PaintManager.FindControl(name);
    if (!c) return;
    m_PaintManager.KillTimer(c);
    c->SetTag(static_cast<UINT_PTR>(index + 1));
    m_PaintManager.SetTimer(c, kSummaryStartTimer, kSummaryStartMs);
}

// Changes the control on this page and on the open copy, and only where it differs, so a refresh
// that brings no change sets nothing.
void CPlaybackPageWnd::ShowPaneScreenPlayCtrl(bool show, int index) {
    char name[48];
    std::snprintf(name, sizeof name, "playbackscreen_playctrl%d", index + 1);
    for (CPlaybackPageWnd* p : {this, m_pTwin})
        if (CControlUI* c = p ? p->m_PaintManager.FindControl(name) : nullptr; c && c->IsVisible() != show)
            c->SetVisible(show);
}

void CPlaybackPageWnd::HidePaneScreenAlarmCtrl(int index) {
    char name[48];
    std::snprintf(name, sizeof name, "playbackscreen_alarmctrl%d", index + 1);
    for (CPlaybackPageWnd* p : {this, m_pTwin})
        if (CControlUI* c = p ? p->m_PaintManager.FindControl(name) : nullptr; c && c->IsVisible())
            c->SetVisible(false);
}

// An empty text hides the control and leaves its old text in it.
void CPlaybackPageWnd::ShowPaneScreenAlarmText(int index, const std::string& text) {
    if (text.empty()) return HidePaneScreenAlarmCtrl(index);
    char ctrl[48], tip[48];
    std::snprintf(ctrl, sizeof ctrl, "playbackscreen_alarmctrl%d", index + 1);
    std::snprintf(tip, sizeof tip, "playbackscreenalarmtexttip%d", index + 1);
    for (CPlaybackPageWnd* p : {this, m_pTwin}) {
        if (!p) continue;
        if (CControlUI* c = p->m_PaintManager.FindControl(ctrl)) c->SetVisible(true);
        if (CControlUI* t = p->m_PaintManager.FindControl(tip)) {
            t->SetText(text.c_str());
            t->SetToolTip(text.c_str());
        }
    }
}

// The decoder-status and tag windows are one each for the page and its detached copy, made
// over the copy while it is open; a shown one is left where it is.
void CPlaybackPageWnd::ShowDecoderStatusWnd(int index) {
    // The copy hands the request to the main page, where the one pointer to the window is kept. If
    // each page held its own, two windows could be open at once.
    if (m_pMain) return m_pMain->ShowDecoderStatusWnd(index);
    const uint8_t state = m_pTab->View(index).byState;
    if (state != 3 && state != 4) return;
    CDialogBase::ShowOnce(m_pStatusWnd, {Front()->m_hWnd, "DecoderStatusWnd", kPopupStyle, true}, [this, index] {
        // The hook sets the pointer to null when the window closes, so the next request makes a
        // new one instead of using a window that is gone. The window is given the one-based pane
        // number.
        return new CSelfOwnedWnd<CRecPlaybackDecoderStatusWnd>([this](CWindowWnd*) { m_pStatusWnd = nullptr; }, m_pTab,
                                                               index + 1);
    });
}

void CPlaybackPageWnd::ShowTagSettingWnd(int index) {
    if (m_pMain) return m_pMain->ShowTagSettingWnd(index);
    const uint8_t state = m_pTab->View(index).byState;
    if (state != 3 && state != 4) return;
    CDialogBase::ShowOnce(m_pTagWnd, {Front()->m_hWnd, "TagSettingWnd", kPopupStyle, true}, [this, index] {
        auto* w = new CSelfOwnedWnd<CRecPlaybackTagSettingWnd>([this](CWindowWnd*) { m_pTagWnd = nullptr; }, m_pTab,
                                                               index + 1);
        // Taken when the window is made. Playback may run on while the window is open, so reading
        // the time later would give another moment than the one the operator chose.
        w->m_dwTagTime = m_pTab->PlayTime(index);
        return w;
    });
}

// Unlike the status and tag windows, this one needs no playing or paused pane.
void CPlaybackPageWnd::ShowPlaybackSettingWnd() {
    // One settings window for the page and its detached copy, over the copy while it is open.
    if (m_pMain) return m_pMain->ShowPlaybackSettingWnd();
    CDialogBase::ShowOnce(m_pSettingWnd, {Front()->m_hWnd, "PlaybackSettingWnd", kPopupStyle, true}, [this] {
        return new CSelfOwnedWnd<CPlaybackSettingWnd>([this](CWindowWnd*) { m_pSettingWnd = nullptr; }, m_pTab,
                                                      m_cProfile);
    });
}

// Takes client coordinates of the page and tests only the visible panes' screens, not their
// toolbars. Right and bottom edges are excluded, so with screens from 0 to 400 and 400 to 800 a
// point at x 400 belongs to the second one alone. Returns -1 beside them.
int CPlaybackPageWnd::PaneAtPoint(POINT client) {
    char name[32];
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) {
        std::snprintf(name, sizeof name, "playbackscreen%d", i + 1);
        CControlUI* c = m_PaintManager.FindControl(name);
        if (!c || !c->IsVisible()) continue;
        const RECT r = c->GetPos();
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) return i;
    }
    return -1;
}

int CPlaybackPageWnd::OnPlaybackDragData(uint32_t nodeId, POINT screen) {
    // NVR and camera rows of the device list go to the pane under the point; the drop
    // itself is never reported as taken.
    const uint32_t kind = nodeId >> 24;
    // The kind is the top byte of the node id: 0x13000005 gives 0x13. Rows of other kinds are
    // dropped without effect.
    if (kind != 0x12 && kind != 0x13) return 0;
    ScreenToClient(m_hWnd, &screen);
    const int pane = PaneAtPoint(screen);
    if (pane >= 0) m_pTab->DropCameraToPlaybackPane(pane, nodeId);
    return 0;
}

void CPlaybackPageWnd::ShowTaskInfoTip(const std::string& text, int show) {
    // A "StrNum='N'" text stands for language text N.
    std::string shown = text;
    // The lookup replaces the text only if it gives something; an empty result leaves the text as
    // it was passed in.
    if (int n = 0; std::sscanf(text.c_str(), "StrNum='%d'", &n) == 1)
        if (const char* t = LangStrOfStored(text.c_str()); *t) shown = t;
    for (CPlaybackPageWnd* p : {this, m_pTwin}) {
        CControlUI* line = p ? p->m_PaintManager.FindControl("playbacktaskinfotips") : nullptr;
        if (!line) continue;
        // The timer belongs to the main page alone and serves both lines. Stopping the old one
        // first gives a new message its full time instead of the rest of the previous one's.
        if (p == this) p->m_PaintManager.KillTimer(line, kTaskTipTimer);
        if (show != kTaskTipRest) {
            // While a message is shown the line takes no mouse input; the resting text switches it
            // on again. The timer set below brings that text back through Notify.
            line->SetMouseEnabled(false);
            line->SetText(shown.c_str());
            line->SetAttribute("textcolor", kTaskTipNoticeColour);
            if (p == this) p->m_PaintManager.SetTimer(line, kTaskTipTimer, kTaskTipMs);
        } else {
            if (const char* rest = LangStr(50043)) {
                line->SetMouseEnabled(true);
                line->SetText(rest);
            }
            line->SetAttribute("textcolor", kTaskTipPlainColour);
        }
        // The page's line moves only while the detached copy is closed; the copy's always.
        if (p != this || !m_pTwin) PlayPlaybackTipAnimation(&p->m_PaintManager, line->GetPos());
        line->Invalidate();
    }
}

// The button's tag holds the state: 0 means at rest, 1 to 8 the frame on show. Starting sets frame
// 1 and the timer, and Notify turns the frames from there. Stopping clears the tag, without which
// the next start would be taken for one already running.
void CPlaybackPageWnd::ShowSummaryWaitAnimation(bool on) {
    CControlUI* b = m_PaintManager.FindControl("playback_summary_wait_btn");
    if (!b) return;
    if (on) {
        if (b->GetTag() != 0) return;  // already turning
        b->SetVisible(true);
        b->SetBkImage("playback_download_flag_wait1.png");
        b->SetTag(1);
        m_PaintManager.SetTimer(b, kWaitTimer, kWaitMs);
        return;
    }
    m_PaintManager.KillTimer(b, kWaitTimer);
    if (b->GetBkImage() && *b->GetBkImage()) {
        b->SetBkImage("");
        b->Invalidate();
    }
    b->SetVisible(false);
    b->SetTag(0);
}

// The language text serves as the format and must have one place for an int. The result is cut to
// 127 characters.
void CPlaybackPageWnd::SetSummaryWaitPercent(int percent) {
    CControlUI* tips = m_PaintManager.FindControl("playback_summary_wait_tips");
    const char* format = LangStr(9317);
    if (!tips || !format) return;
    char text[128];
    std::snprintf(text, sizeof text, format, percent);
    tips->SetText(text);
}

void CPlaybackPageWnd::SetCameraName(int index, const std::string& name) {
    char ctrl[32];
    std::snprintf(ctrl, sizeof ctrl, "playbackcameraname%d", index + 1);
    if (CControlUI* c = m_PaintManager.FindControl(ctrl)) c->SetText(name.c_str());
}

// Returns whether the name belongs to a command, not whether anything was carried out. Commands of
// the tab and the info panel are tried first, then the calendar, then the pane table.
bool CPlaybackPageWnd::DispatchPaneCommand(const std::string& name) {
    if (DispatchTabCommand(name) || DispatchInfoCommand(name)) return true;
    if (name == "playbackcalendarleft" || name == "playbackcalendarright") {
        m_pTab->OnPlaybackStepMonth(name == "playbackcalendarleft" ? -1 : 1);
        return true;
    }
    if (strncasecmp(name.c_str(), "playbackdateindex", 17) == 0) {
        char n[32];
        for (int c = 1; c <= 42; ++c) {
            std::snprintf(n, sizeof n, "playbackdateindex%d", c);
            if (strcasecmp(n, name.c_str()) != 0) continue;
            // The cell's user data holds the day, so a click on cell 4 in a month that begins on a
            // Wednesday selects day 1. Cells outside the month have no day but do not take the
            // mouse either.
            if (CControlUI* cell = m_PaintManager.FindControl(n))
                m_pTab->OnPaneDayClick(std::atoi(cell->GetUserData().GetData()));
        }
        return true;
    }
    for (const TPaneCommand& c : kPaneCommands) {
        const char* stem = c.pattern;
        // Taking off "%d" turns "playbackctrlstop%d" into a stem of 16 characters, which is
        // compared without regard to case.
        const size_t stemLen = std::strlen(stem) - 2;  // without "%d"
        if (strncasecmp(name.c_str(), stem, stemLen) != 0) continue;
        const int index = PaneOfControl(stem, name);
        // A name that begins with a stem but names no pane counts as handled and does nothing.
        // "playbackctrlvoiceslider2", for example, begins with the mute button's stem but is no
        // mute button, so a click on the slider mutes nothing.
        if (index >= 0) c.run(*this, *m_pTab, index);
        return true;
    }
    return false;
}

// The time a range bar of a scale stands for.
static uint32_t BarTimeOf(const CPlaybackScaleUI& scale, int bar) {
    // The number comes straight from a notification's parameter. One that names none of the four
    // bars gives 0.
    switch (bar) {
        case CPlaybackScaleUI::kSearchBarA: return scale.GetSearchBarATime();
        case CPlaybackScaleUI::kSearchBarB: return scale.GetSearchBarBTime();
        case CPlaybackScaleUI::kDownloadBarA: return scale.GetDownloadBarATime();
        case CPlaybackScaleUI::kDownloadBarB: return scale.GetDownloadBarBTime();
        default: return 0;
    }
}

// paneNo is one-based, so calls that take an index get it less one. What wParam holds depends on
// the notification: a time for the time tip, the number of a bar for the progress bar messages.
void CPlaybackPageWnd::OnScaleNotify(const std::string& name, uint32_t wParam, int paneNo) {
    if (name == uinotify::kRecscaleDbclickSeek)
        m_pTab->OnScaleDblClickSeek(wParam, paneNo);
    else if (name == uinotify::kRecscaleScalezoom)
        m_pTab->OnScaleZoom(paneNo);
    else if (name == uinotify::kRecscaleTimechangedmove) {
        // The tab has to see the move first, since FollowScaleDrag starts its timer only once the
        // tab reports the pane as being dragged.
        m_pTab->OnScaleTimeChangedMove(paneNo);
        FollowScaleDrag(paneNo, true);
    } else if (name == uinotify::kRecscaleTimechangedfinish) {
        // The reverse order of a move: the timer stops before the tab ends the drag, so no tick
        // can send a drag position after the final one.
        FollowScaleDrag(paneNo, false);
        m_pTab->OnScaleTimeChangedFinish(paneNo);
    } else if (name == uinotify::kRecscaleTimechanged)
        m_pTab->OnScaleTimeChanged(wParam, paneNo);
    else if (name == uinotify::kRecscaleTimechangedquery)
        m_pTab->OnScaleTimeChangedQuery(wParam, paneNo);
    else if (name == uinotify::kRecscaleTimetipshow || name == uinotify::kRecscaleTimetiphide) {
        const bool show = name == uinotify::kRecscaleTimetipshow;
        // Hiding passes the time 0, which empties the line.
        ShowScaleTip(show ? wParam : 0, paneNo);
        // The tip hook is looked for on the main page, so a scale on the detached copy reaches it
        // through m_pMain.
        CPlaybackPageWnd* main = m_pMain ? m_pMain : this;
        if (main->m_fnScaleTimeTip) main->m_fnScaleTimeTip(show, wParam, paneNo);
    } else if (name == uinotify::kRecscaleSummarytaskclick) {
        const TSummaryExtInfo seg = m_pTab->Scale(paneNo - 1).TaskButtonSegment();
        m_pTab->OnSummaryTaskBtn(paneNo - 1, seg.m_byNvrId, seg.m_dwKey);
    } else if (name == uinotify::kRecscaleVideosummaryRectchanged) {
        m_pTab->OnScaleSummaryRectChanged(paneNo, wParam);
        m_pTab->RedrawPlaybackScale(paneNo);
    } else if (name == uinotify::kRecscaleProgressbarmove || name == uinotify::kRecscaleProgressbarchanged) {
        const bool download = wParam == CPlaybackScaleUI::kDownloadBarA || wParam == CPlaybackScaleUI::kDownloadBarB;
        if (name == uinotify::kRecscaleProgressbarmove) {
            m_pTab->OnScaleProgressBarMove(static_cast<int>(wParam), paneNo);
            // The time tip follows the bar dragged and names the time it stands at now.
            CPlaybackPageWnd* main = m_pMain ? m_pMain : this;
            // The bar's time is read after the tab has handled the move, so the tip names the new
            // place and not the one before it.
            if (main->m_fnScaleTimeTip && paneNo >= 1 && paneNo <= CPlaybackTab::kPanes)
                main->m_fnScaleTimeTip(true, BarTimeOf(m_pTab->Scale(paneNo - 1), static_cast<int>(wParam)), paneNo);
        }
        // A download bar empties the tips line while it moves and when it is let go.
        if (download) ShowScaleTip(0, paneNo);
        m_pTab->RedrawPlaybackScale(paneNo);
    }
}

// Starts or stops the timer that reports a drag while it goes on. Called for every move, it acts
// only when the wanted state differs from the one kept for the pane. A pane the tab does not
// regard as dragged gets no timer, even while its scale is moving.
void CPlaybackPageWnd::FollowScaleDrag(int paneNo, bool dragging) {
    if (paneNo < 1 || paneNo > CPlaybackTab::kPanes) return;
    char name[16];
    std::snprintf(name, sizeof name, "scale%d", paneNo);
    CControlUI* scale = m_PaintManager.FindControl(name);
    if (!scale) return;
    bool& ticking = m_abDragTicking[paneNo - 1];
    // The tab has begun the pane's drag at the NVR (a playing pane of a type that takes it).
    const bool follow = dragging && m_pTab->IsDragging(paneNo - 1);
    // Without this, each mouse move would set the timer anew, and a steady drag could keep putting
    // off its ticks.
    if (follow == ticking) return;
    if (follow)
        m_PaintManager.SetTimer(scale, kDragTimer, kDragMs);
    else
        m_PaintManager.KillTimer(scale, kDragTimer);
    ticking = follow;
}

// The time the pane will play from once the drag ends (the next record's start for a time
// without a record; the play time where nothing lies ahead) is where the NVR is told to be.
void CPlaybackPageWnd::OnScaleDragTick(CControlUI* scale) {
    const int i = PaneOfControl("scale%d", scale->GetName().GetData());
    if (i < 0) return;
    // The tab may have ended the drag without a finish notification reaching this page; the tick
    // then stops its own timer.
    if (!m_pTab->IsDragging(i)) return FollowScaleDrag(i + 1, false);
    // A start time of 0 means there is nothing to report, and the tick passes without a call.
    if (const uint32_t t = m_pTab->SeekStartTime(i, m_pTab->Scale(i).GetCentreTime())) m_pTab->OnPaneDragTimer(i, t);
}

// The tips line names the tag or event under the mouse on a pane's scale (empty beside them).
void CPlaybackPageWnd::ShowScaleTip(uint32_t t, int paneNo) {
    CControlUI* line = m_PaintManager.FindControl("playbackquickdownloadtip");
    if (!line) return;
    std::string text;
    // The pane number is checked before it is used, because it becomes an index into the scales. A
    // time of 0 skips the lookup and leaves the text empty. GetPickRange gives the span around the
    // time in which a tag or event counts as being under the mouse.
    if (t && paneNo >= 1 && paneNo <= CPlaybackTab::kPanes) {
        uint32_t from = 0, to = 0;
        m_pTab->Scale(paneNo - 1).GetPickRange(t, &from, &to);
        text = m_pTab->BuildScaleTimeTipText(paneNo, t, from, to);
    }
    line->SetVisible(true);
    line->SetText(text.c_str());
}

// Notify calls this on the main page even when the slider moved is the copy's. The name only tells
// the pane; the sliders are then looked up again under a freshly written name, so the value can be
// taken from the one on view and carried to the other.
void CPlaybackPageWnd::OnPlaybackCtrlVoiceSlider(const std::string& name) {
    const int i = PaneOfControl(kVoiceSliderPattern, name);
    if (i < 0) return;
    char own[48];
    std::snprintf(own, sizeof own, kVoiceSliderPattern, i + 1);
    auto sliderOf = [&own](CPlaybackPageWnd* page) -> CSliderUI* {
        CControlUI* c = page->m_PaintManager.FindControl(own);
        return c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr;
    };
    // While the detached copy is open its slider is the one the operator sees and moves.
    const bool twinOpen = m_pTwin && ::IsWindow(m_pTwin->GetHWND());
    CSliderUI* shown = sliderOf(twinOpen ? m_pTwin : this);
    if (!shown) return;
    // The volume is handed on as a byte. Without the clamp a value of 256 would turn into 0,
    // silence instead of full volume.
    const int volume = std::clamp(shown->GetValue(), 0, 255);
    if (CSliderUI* page = twinOpen ? sliderOf(this) : nullptr; page && page->GetValue() != volume)
        page->SetValue(volume);  // repaints
    m_pTab->SetPaneVolume(i, static_cast<uint8_t>(volume));
}

// The first matching branch takes the message. Several branches share a message type and are told
// apart by the sender's name, and timers also by their id in wParam. The test for a sender comes
// before its name is read. A click's result is not used, so names that are no command are simply
// ignored.
void CPlaybackPageWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kBnClick && msg.pSender) {
        DispatchPaneCommand(msg.pSender->GetName().GetData());
    } else if (msg.sType == uinotify::kSnValuechanged && msg.pSender &&
               std::strstr(msg.pSender->GetName().GetData(), kVoiceSliderStem)) {
        (m_pMain ? m_pMain : this)->OnPlaybackCtrlVoiceSlider(msg.pSender->GetName().GetData());
    } else if (msg.sType == uinotify::kMthDateChanged && msg.pSender &&
               msg.pSender->GetName() == "playbackcalendardate") {
        if (auto* date = static_cast<CCMonthUI*>(msg.pSender->GetInterface("CMonth")))
            m_pTab->OnPlaybackCalendarDatePicked(date->GetYear(), date->GetMonth(), date->GetDay());
    } else if ((msg.sType == uinotify::kMthDateChanged || msg.sType == uinotify::kTmctrlTimeChanged) && msg.pSender &&
               strncasecmp(msg.pSender->GetName().GetData(), "summarysetting_", 15) == 0) {
        // A date or time of the setting area changed: the size estimate follows.
        ReadSummarySettingCtrls();
        // The setting controls are read first, so that the estimate is made from the values just
        // chosen.
        m_pTab->UpdateSummarySettingSize();
    } else if (msg.sType == uinotify::kCtrlnTimer && msg.pSender && msg.wParam == kErrTipTimer &&
               msg.pSender->GetName() == "summarysetting_errtips") {
        m_pTab->ShowSummarySettingErrTip("", false);
    } else if (msg.sType == uinotify::kCtrlnTimer && msg.pSender && msg.wParam == kTaskTipTimer &&
               msg.pSender->GetName() == "playbacktaskinfotips") {
        (m_pMain ? m_pMain : this)->ShowTaskInfoTip("", kTaskTipRest);
    } else if (msg.sType == uinotify::kCtrlnTimer && msg.pSender && msg.wParam == kWaitTimer &&
               msg.pSender->GetName() == "playback_summary_wait_btn") {
        // The next of the eight frames, on this page and its detached copy.
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (CControlUI* b = p ? p->m_PaintManager.FindControl("playback_summary_wait_btn") : nullptr) {
                // The frames run in a circle: tag 1 leads to 2 and tag 8 back to 1. The tag never
                // becomes 0 here, which ShowSummaryWaitAnimation would read as being at rest.
                const UINT_PTR frame = b->GetTag() % 8 + 1;
                char image[48];
                std::snprintf(image, sizeof image, "playback_download_flag_wait%u.png", static_cast<unsigned>(frame));
                b->SetTag(frame);
                b->SetBkImage(image);
            }
    } else if (msg.sType == uinotify::kCtrlnTimer && msg.pSender && msg.wParam == kSummaryStartTimer &&
               PaneOfControl("playbackscalestartsummary%d", msg.pSender->GetName().GetData()) >= 0) {
        // The timer would go on firing, but readiness is to be reported once per delay, so it is
        // stopped first.
        m_PaintManager.KillTimer(msg.pSender, kSummaryStartTimer);
        m_pTab->SetPaneSummaryReady(static_cast<int>(msg.pSender->GetTag()));
    } else if (msg.sType == uinotify::kCtrlnTimer && msg.pSender && msg.wParam == kDragTimer) {
        // The sender's name is not checked here; OnScaleDragTick returns at once if it is not the
        // name of a pane's scale.
        OnScaleDragTick(msg.pSender);
    } else if (msg.sType == uinotify::kPnWindowinit) {
        // The first placing with the window ready, when the screens' rectangles can be relied on.
        PlaceMediaWnds();
    }
}

void CPlaybackPageWnd::SetSearchHint() {
    if (CControlUI* c = m_PaintManager.FindControl("playback_search_edit"))
        if (const char* t = LangStr(kSearchHintText); *t) c->SetText(t);
}

// The base class reloads the layout's texts first. That can overwrite texts which depend on the
// play state, so the panes' controls and the scales are refreshed after it. bHandled is set to
// FALSE so that the message also goes on to others.
LRESULT CPlaybackPageWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CWndBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    bHandled = FALSE;
    // The detached copy's own texts are re-read above; the tab's page refreshes the rest of
    // both.
    if (m_pMain) return 0;
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) m_pTab->UpdatePlaybackPaneCtrls(i);
    for (int pane = 1; pane <= CPlaybackTab::kPanes; ++pane) m_pTab->RedrawPlaybackScale(pane);
    if (m_pTwin) m_pTwin->SetSearchHint();
    // Front is the copy while it is open and the page otherwise. The date itself has not changed,
    // so a repaint is enough to show it in the new language.
    if (CControlUI* date = Front()->m_PaintManager.FindControl("playbackcalendardate")) date->Invalidate();
    return 0;
}
