/*
 * Runs a second e-map page in a top-level window that deletes itself. The constructor makes the
 * data manager hold its observers, OpenSingleWindow creates and shows the window, and InitWindow
 * fills the page that CreateControl made for the skin. Clicks, keys and drops are then handed on
 * to that page. OnFinalMessage gives the observers back, deletes the object and tells the main
 * window.
 */
#include "client/emap/emap_single_ui.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_find_control.h"
#include "client/emap/emap_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr UINT kStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr UINT kExStyle = WS_EX_APPWINDOW | WS_EX_STATICEDGE;
constexpr int kKeyReturn = 13;

bool Named(CControlUI* c, const char* name) { return c && strcasecmp(c->GetName().GetData(), name) == 0; }

}  // namespace

CEMapSingleUI::CEMapSingleUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env, HWND mainWnd,
                             const CEMapPaneEncoderUI* devices)
    : m_pData(manager), m_env(std::move(env)), m_hMain(mainWnd), m_pSourceDevices(devices) {
    // The body of this window opens its video windows over it, not over the main window.
    m_env.videoOwner = nullptr;
    // m_bHolding pairs this hold with one release: OnFinalMessage or the destructor, whichever
    // comes first, lets the observers go.
    if (m_pData) {
        m_pData->HoldObservers();
        m_bHolding = true;
    }
}

CEMapSingleUI::~CEMapSingleUI() {
    // Covers a window whose creation failed, which gets no OnFinalMessage call before
    // OpenSingleWindow deletes it.
    if (m_bHolding && m_pData) m_pData->ReleaseHeldObservers();
}

CControlUI* CEMapSingleUI::CreateControl(const char* cls) {
    // The page is remembered while the skin is being built, so InitWindow finds it ready; m_pPage
    // stays null if the skin has no "EMap" element.
    if (std::strcmp(cls, "EMap") == 0) return m_pPage = new EMapUI(m_pData, m_env);
    return nullptr;
}

CEMapSingleUI* CEMapSingleUI::OpenSingleWindow(CNCDataEMapManagerEx* manager, TEMapBodyEnv env, HWND mainWnd,
                                               const CEMapPaneEncoderUI* devices) {
    auto* wnd = new CEMapSingleUI(manager, std::move(env), mainWnd, devices);
    // On failure the destructor releases the observers. On success OnFinalMessage deletes the
    // object, so the caller must not.
    if (!wnd->Create(nullptr, "EMAP", kStyle, kExStyle, 0, 0, kWidth, kHeight)) {
        delete wnd;
        return nullptr;
    }
    wnd->CenterWindow();
    if (mainWnd) {
        ::SendMessageA(mainWnd, WM_NC_EMAP_PAGE_STATE, EMAP_PAGE_TO_WINDOW, 0);
    }
    wnd->ShowWindow(true, true);
    return wnd;
}

void CEMapSingleUI::InitWindow() {
    CControlUI* emap = nullptr;
    FindSubControlByNameStr(&m_PaintManager, "emap", nullptr, &emap);
    if (!emap || !m_pPage) return;
    m_bInit = 1;
    m_pPage->SetVisible(true);
    if (!m_pData) return;
    // The map list goes out first: the page's tree rebuilds on it and marks the current map before
    // a view loads.
    m_pData->NotifyObservers(nullptr, HINT_EMAP_MAPLIST, 0, 0);
    if (CEMapBodyUI* body = m_pPage->Body(); body && body->IsVisible()) {
        // The window opens on the map as the operator left it on the page.
        body->KeepViewOnNextLoad();
        body->ShowMap(m_pData->m_byCurMapId);
    } else if (CEMapBodyAreaUI* area = m_pPage->AreaView(); area && area->IsVisible()) {
        // Its panes are built by now: the area is listed afresh.
        area->ReloadCurrentArea();
    } else {
        m_pData->NotifyCurrentMap();
    }
    // The list is borrowed from the page that opened this window, so it is copied once and the
    // pointer dropped.
    if (m_pSourceDevices && m_pPage->DeviceList()) m_pPage->DeviceList()->CopyFrom(*m_pSourceDevices);
    m_pSourceDevices = nullptr;
    m_drop.Register(m_hWnd, this);
    if (m_hMain) ::SendMessageA(m_hMain, WM_NC_EMAP_VIEW_REG, EMAP_REG_SINGLE, LPARAM(this));
    CControlUI* single = nullptr;
    FindSubControlByNameStr(&m_PaintManager, "emapex_btn_single", nullptr, &single);
    if (single) single->SetVisible(false);
}

LRESULT CEMapSingleUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NC_EMAP_VIEW_REG) {
        // The page's own parts register here, as CEMapTreeUI::Init does with its tree. WPARAM is
        // unsigned, so this one comparison bounds the index.
        if (wParam < EMAP_REG_KINDS) m_apViews[wParam] = reinterpret_cast<void*>(lParam);
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == CEMapPaneEncoderUI::kSearchTimer) {
        // The search opened a folded NVR for its camera: it now selects the camera.
        ::KillTimer(m_hWnd, CEMapPaneEncoderUI::kSearchTimer);
        if (m_pPage && m_pPage->DeviceList()) m_pPage->DeviceList()->Search();
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CEMapSingleUI::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    // Set after the base call, so that its value for bHandled does not stand.
    bHandled = TRUE;
    if (m_pPage) m_pPage->RefreshLanguage();
    return 0;
}

LRESULT CEMapSingleUI::ResponseDefaultKeyEvent(WPARAM key) {
    // Escape does not close the window; Return goes to the page.
    if (key == kKeyReturn && m_pPage && m_pPage->IsVisible() && m_pPage->IsEnabled()) m_pPage->OnKeyDown(kKeyReturn);
    return 0;
}

bool CEMapSingleUI::OnMDLDrop(const char* text, uint32_t, uintptr_t, POINT pt) {
    if (!text || !m_pPage || !m_pPage->Body()) return false;
    // The text is a decimal number with the kind in its top byte: "33554437" is 0x02000005, kind
    // 2. Text without a leading number gives 0 and is refused.
    const uint32_t code = uint32_t(std::strtoul(text, nullptr, 10));
    const uint32_t kind = code >> 24;
    if (!code || (kind != EMAP_DRAG_NVR && kind != EMAP_DRAG_CAMERA && kind != EMAP_DRAG_MAP)) return false;
    POINT client = pt;
    ::ScreenToClient(m_hWnd, &client);
    // The body gets client coordinates and the area view screen coordinates. Both are offered the
    // drop, but only the body's answer is returned.
    const bool taken = m_pPage->Body()->OnDrop(text, client);
    if (m_pPage->AreaView()) m_pPage->AreaView()->OnDrop(code, pt.x, pt.y);
    return taken;
}

void CEMapSingleUI::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit && m_pData) m_pData->NotifyObservers(nullptr, HINT_EMAP_WND_POS, 0, 0);
    if (m_pPage && m_pPage->IsVisible() && m_pPage->IsEnabled()) {
        // A negative point gives no position to test, so the cursor's replaces it in msg itself,
        // and the page's own tests see the same point.
        if (msg.ptMouse.x < 0 || msg.ptMouse.y < 0) {
            POINT p{};
            ::GetCursorPos(&p);
            ::ScreenToClient(m_hWnd, &p);
            msg.ptMouse = p;
        }
        const RECT page = m_pPage->GetPos();
        if (::PtInRect(&page, msg.ptMouse) && m_pPage->RouteNotify(msg)) return;
    }
    // Caption buttons come last: a click that the page took has already returned.
    if (msg.sType != uinotify::kBnClick) return;
    if (Named(msg.pSender, "closebtn"))
        CloseWith(1);
    else if (msg.pSender)
        OnCaptionButton(msg.pSender->GetName().GetData());
}

void CEMapSingleUI::OnFinalMessage(HWND hWnd) {
    m_drop.Revoke();
    if (m_bHolding && m_pData) m_pData->ReleaseHeldObservers();
    m_bHolding = false;
    CDialogBase::OnFinalMessage(hWnd);
    // Copied to a local because no member may be read after `delete this`. The messages go out
    // last, once the observers are released and this object is gone.
    HWND main = m_hMain;
    delete this;
    if (main) {
        ::SendMessageA(main, WM_NC_EMAP_VIEW_REG, EMAP_REG_SINGLE, 0);
        ::SendMessageA(main, WM_NC_EMAP_PAGE_STATE, EMAP_PAGE_BACK, 0);
    }
}
