/*
 * Carries the main window from its first layout to its end and routes what reaches it in between.
 * InitWindow opens the data centre, builds the tree, loads the map page, connects the control and
 * starts the poll timer, in that order, and stops early when the data is not there. Clicks, timer
 * ticks and the frame's own messages are then handed to the sessions, the tree and the alarm list.
 * On the way out OnDestroy stops the timer and disconnects the control, OnFinalMessage deletes the
 * frame, and the destructor ends the message loop.
 */
#include "mapdesk/app/main_frame.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_list_tool_items.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"

namespace mapdesk {
namespace {

constexpr char kClassWebBrowserEx[] = "WebBrowserEx";
constexpr char kZoomIn[] = "mapZoomIn", kZoomOut[] = "mapZoomOut";
constexpr BYTE kNoNvr = 255;

// The title band's window buttons and the system command each sends.
struct TSysButton {
    const char* name;
    WPARAM command;
};
constexpr TSysButton kSysButtons[] = {{"minbtn", SC_MINIMIZE}, {"maxbtn", SC_MAXIMIZE}, {"restorebtn", SC_RESTORE}};

// The tree's controls, by the class names of the skin.
struct TTreeClass {
    const char* name;
    CControlUI* (*make)();
};
const TTreeClass kTreeClasses[] = {
    {"MonitorList", [] { return static_cast<CControlUI*>(new CMonitorListUI()); }},
    {"MonitorListAreaItem", [] { return static_cast<CControlUI*>(new CMonitorListAreaItemUI()); }},
    {"MonitorListNvrItem", [] { return static_cast<CControlUI*>(new CMonitorListNvrItemUI()); }},
    {"MonitorListNvrToolItem", [] { return static_cast<CControlUI*>(NewNvrToolItem()); }},
    {"MonitorListEncItem", [] { return static_cast<CControlUI*>(new CMonitorListEncItemUI()); }},
    {"MonitorListEncToolItem", [] { return static_cast<CControlUI*>(NewEncToolItem()); }},
    {kClassWebBrowserEx, [] { return static_cast<CControlUI*>(new CWebBrowserUIEx()); }},
};

// The profile of the client library's settings, beside the shared player profile.
std::string GlobalProfilePath() { return CNcLocalDataCenter::GetProfilePath(); }

}  // namespace

// The data centre takes a plain pointer to m_pGlobal, so m_pGlobal has to stay declared before it
// in the class: members are initialised in declaration order.
CMainFrame::CMainFrame(std::string instancePath, const localplayer::CNcDataProfile* profile)
    : m_strInstancePath(std::move(instancePath)),
      m_pProfile(profile),
      m_pGlobal(std::make_unique<CNcGlobal>(GlobalProfilePath(), "mapdesk_portmanager")),
      m_pDataCenter(std::make_unique<CNcLocalDataCenter>(m_pGlobal.get())) {}

// After OnDestroy the disconnect here finds its pointers already null and does nothing; it counts
// when the frame goes without that message. The data centre is dropped before the CNcGlobal it was
// built on.
CMainFrame::~CMainFrame() {
    DisconnectControl();
    m_pDataCenter.reset();
    PostQuitMessage(0);
}

// The frame deletes itself, so it must be created with new, and no member may be used after this
// call.
void CMainFrame::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CMainFrame::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::KillTimer(m_hWnd, kPollTimer);
    // The listener leaves the control's connection point before the control goes with the window.
    DisconnectControl();
    return CWndBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// Class names match exactly, with case; a name not in the table goes to the base class.
CControlUI* CMainFrame::CreateControl(const char* pstrClass) {
    for (const TTreeClass& c : kTreeClasses)
        if (strcmp(pstrClass, c.name) == 0) return c.make();
    return CWndBase::CreateControl(pstrClass);
}

void CMainFrame::ShowBox(const std::string& text, int captionNumber) {
    ShowNvrMessageBox(m_hWnd, kNoNvr, text.c_str(), LangStr(captionNumber), MB_OK);
}

void CMainFrame::InitWindow() {
    ShowMaximisedButtons();
    CControlUI* ie = m_PaintManager.FindControl("ie");
    // m_pBrowser and m_pTree stay null when the skin lacks the control or it is of another class,
    // so users of m_pBrowser test it first.
    m_pBrowser = ie ? static_cast<CWebBrowserUIEx*>(ie->GetInterface(kClassWebBrowserEx)) : nullptr;
    CControlUI* tree = m_PaintManager.FindControl("MonitorDeviceTree");
    m_pTree = tree && strcmp(tree->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(tree) : nullptr;
    if (!m_pDataCenter->InitDB(false)) {
        ShowBox(LangStr(kStrInitDbFailed), kStrErrorInfo);
        OnPreClose();
        // The close is posted, not sent, so InitWindow returns before the window handles it.
        if (IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
        return;
    }
    // Without the user's NVRs the window stays with an empty tree, no map and no control calls.
    if (!LoadUserNvrs()) return;
    BuildDeviceTree();
    if (m_pBrowser) {
        // The handler is set before the page loads, so a live-view request from the page finds it
        // in place.
        m_pBrowser->SetPreviewHandler([this](const std::string& text) { OnPagePreview(text); });
        m_pBrowser->Navigate((m_strInstancePath + kMapPage).c_str());
    }
    // The sessions are made in here, so the timer that polls them starts afterwards.
    ConnectControl();
    ::SetTimer(m_hWnd, kPollTimer, kPollMs, nullptr);
}

void CMainFrame::Notify(TNotifyUI& msg) {
    const char* type = msg.sType.GetData();
    if (strcasecmp(type, uinotify::kBnClick) == 0) return OnClick(msg);
    if (strcasecmp(type, uinotify::kMonitorAreaItemClick) == 0 ||
        strcasecmp(type, uinotify::kMonitorNvrItemClick) == 0 ||
        strcasecmp(type, uinotify::kMonitorEncItemDoubleClick) == 0)
        OnTreeNotify(msg);
}

void CMainFrame::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const char* name = msg.pSender->GetName().GetData();
    if (strcmp(name, "closebtn") == 0) {
        OnPreClose();
        if (IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
        return;
    }
    if (strcmp(name, "nvrlanguagebtn") == 0) return ShowLanguageMenu(msg);
    if (strcmp(name, "nvrskinbtn") == 0) return ShowSkinChooser(msg);
    for (const TSysButton& b : kSysButtons)
        if (strcmp(name, b.name) == 0) ::SendMessageA(m_hWnd, WM_SYSCOMMAND, b.command, 0);
}

LRESULT CMainFrame::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam != kPollTimer) {
        // Another timer's tick is marked unhandled, so that it can go on to whoever owns it.
        bHandled = FALSE;
        return 0;
    }
    // A poll that is still waiting for the control (a box it opened pumps messages) is not
    // started again.
    if (m_pSessions && !m_bInCall) m_pSessions->PollNextNvr();
    return 0;
}

LRESULT CMainFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_NC_EMAP_ALARM_CHANGED) {
        bHandled = TRUE;
        RefillAlarmList();
    } else if (uMsg == WM_NC_EMAP_NVR_LOST) {
        bHandled = TRUE;
        ResetNvr(static_cast<int>(wParam));
    } else if (uMsg == WM_NC_EMAP_POLL_READ) {
        bHandled = TRUE;
        // The message owns its result. Taking it into a unique_ptr at once frees it on every path,
        // also when there are no sessions to read it.
        std::unique_ptr<TEmapPollResult> result(reinterpret_cast<TEmapPollResult*>(lParam));
        if (result && m_pSessions) m_pSessions->OnPollResult(*result);
    } else if (uMsg == WM_NC_EMAP_CLOSE_REQ) {
        bHandled = TRUE;
        OnPreClose();
        if (IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
    }
    return 0;
}

LRESULT CMainFrame::OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The wheel message gives screen coordinates, while GetPos is in client coordinates, hence the
    // conversion before the test. The signed macros keep points on a monitor left of or above the
    // primary one negative.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(m_hWnd, &pt);
    if (m_pBrowser && PtInRect(&m_pBrowser->GetPos(), pt)) {
        // One wheel message is one zoom step whatever its size: a delta of 120 or 240 zooms in
        // once, -120 zooms out once.
        m_pBrowser->CallPage(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? kZoomIn : kZoomOut);
        bHandled = TRUE;
        return 1;
    }
    return CWndBase::OnMouseWheel(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const BOOL wasZoomed = IsZoomed(m_hWnd);
    const LRESULT res = CWndBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    // The system uses the low four bits of the command itself, so they are masked off: 0xF062
    // counts as SC_CLOSE, 0xF060. That test stands first because closing can end in the frame's
    // deletion, after which m_hWnd must not be read.
    if ((wParam & 0xFFF0) != SC_CLOSE && IsWindow(m_hWnd) && IsZoomed(m_hWnd) != wasZoomed) ShowMaximisedButtons();
    return res;
}

LRESULT CMainFrame::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT res = CWndBase::OnSize(uMsg, wParam, lParam, bHandled);
    // Minimising leaves the buttons as they are; restoring sends another size message that sets
    // them.
    if (wParam != SIZE_MINIMIZED) ShowMaximisedButtons();
    return res;
}

// Shows one button of the pair and hides the other; a skin may lack either.
void CMainFrame::ShowMaximisedButtons() {
    const bool zoomed = IsZoomed(m_hWnd) != FALSE;
    if (CControlUI* max = m_PaintManager.FindControl("maxbtn")) max->SetVisible(!zoomed);
    if (CControlUI* restore = m_PaintManager.FindControl("restorebtn")) restore->SetVisible(zoomed);
}

}  // namespace mapdesk
