#include "mapdesk/app/main_frame.h"

#include <cstring>

#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"

namespace mapdesk {
namespace {

constexpr char kClassWebBrowserEx[] = "WebBrowserEx";
constexpr char kZoomIn[] = "mapZoomIn", kZoomOut[] = "mapZoomOut";

// The title band's window buttons and the system command each sends.
struct TSysButton {
    const char* name;
    WPARAM command;
};
constexpr TSysButton kSysButtons[] = {{"minbtn", SC_MINIMIZE}, {"maxbtn", SC_MAXIMIZE}, {"restorebtn", SC_RESTORE}};

}  // namespace

CMainFrame::~CMainFrame() { PostQuitMessage(0); }

void CMainFrame::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}

CControlUI* CMainFrame::CreateControl(const char* pstrClass) {
    if (strcmp(pstrClass, kClassWebBrowserEx) == 0) return new CWebBrowserUIEx();
    return CWndBase::CreateControl(pstrClass);
}

void CMainFrame::InitWindow() {
    CControlUI* ie = m_PaintManager.FindControl("ie");
    m_pBrowser = ie ? static_cast<CWebBrowserUIEx*>(ie->GetInterface(kClassWebBrowserEx)) : nullptr;
    if (m_pBrowser) m_pBrowser->Navigate((m_strInstancePath + kMapPage).c_str());
    ShowMaximisedButtons();
}

void CMainFrame::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) == 0) OnClick(msg);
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

LRESULT CMainFrame::OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(m_hWnd, &pt);
    if (m_pBrowser && PtInRect(&m_pBrowser->GetPos(), pt)) {
        m_pBrowser->CallPage(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? kZoomIn : kZoomOut);
        bHandled = TRUE;
        return 1;
    }
    return CWndBase::OnMouseWheel(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const BOOL wasZoomed = IsZoomed(m_hWnd);
    const LRESULT res = CWndBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    if ((wParam & 0xFFF0) != SC_CLOSE && IsWindow(m_hWnd) && IsZoomed(m_hWnd) != wasZoomed) ShowMaximisedButtons();
    return res;
}

void CMainFrame::ShowMaximisedButtons() {
    const bool zoomed = IsZoomed(m_hWnd) != FALSE;
    if (CControlUI* max = m_PaintManager.FindControl("maxbtn")) max->SetVisible(!zoomed);
    if (CControlUI* restore = m_PaintManager.FindControl("restorebtn")) restore->SetVisible(zoomed);
}

}  // namespace mapdesk
