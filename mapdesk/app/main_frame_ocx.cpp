// The main frame and the browser control "nvr": its dispatch and event connection point, the
// sessions' calls through it, the listener's hooks, and the map page's live-view request.
#include <algorithm>
#include <cstring>

#include "client/uikit/lang_str.h"
#include "compat/com/connection_point.h"
#include "compat/uitk/activex.h"
#include "mapdesk/app/emap_control_ids.h"
#include "mapdesk/app/emap_texts.h"
#include "mapdesk/app/main_frame.h"

namespace mapdesk {
namespace {

// A page function's argument: a text of the viewer's, or the reply text of a call.
std::string ReplyText(const VARIANT& v) {
    return v.vt == VT_BSTR && v.bstrVal ? corvane::com::Utf8FromBstr(v.bstrVal) : std::string();
}

}  // namespace

void CMainFrame::ConnectControl() {
    CControlUI* c = m_PaintManager.FindControl("nvr");
    auto* ax = c ? static_cast<CActiveXUI*>(c->GetInterface("ActiveX")) : nullptr;
    if (!ax) return;
    if (FAILED(ax->GetControl(kDispNvrOcx, reinterpret_cast<void**>(&m_pOcx)))) m_pOcx = nullptr;
    m_pSessions = std::make_unique<CEmapSessions>(SessionEnv());
    if (!m_pOcx) return;
    StartPollWorker();
    CallControl(kOcxSetStyle, corvane::com::CVariant(EmapLayoutText()));
    IConnectionPointContainer* container = nullptr;
    if (FAILED(ax->GetControl(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) || !container)
        return;
    if (SUCCEEDED(container->FindConnectionPoint(kDispNvrOcxEvents, &m_pEventPoint)) && m_pEventPoint) {
        m_pSink = std::make_unique<CNvrOcxEventListener>(SinkEnv());
        if (FAILED(m_pEventPoint->Advise(m_pSink.get(), &m_dwCookie))) m_dwCookie = 0;
    }
    container->Release();
}

void CMainFrame::DisconnectControl() {
    StopPollWorker();
    if (m_pEventPoint) {
        if (m_dwCookie) m_pEventPoint->Unadvise(m_dwCookie);
        m_pEventPoint->Release();
        m_pEventPoint = nullptr;
        m_dwCookie = 0;
    }
    if (m_pOcx) {
        m_pOcx->Release();
        m_pOcx = nullptr;
    }
    m_pSink.reset();
}

std::string CMainFrame::CallControl(DISPID method, const corvane::com::CVariant& arg) {
    if (!m_pOcx) return std::string();
    // The call is synchronous; while it runs, the poll and the tree's commands wait.
    m_bInCall = true;
    corvane::com::CVariant result;
    const HRESULT hr = corvane::com::InvokeById(m_pOcx, method, {arg}, &result);
    m_bInCall = false;
    return SUCCEEDED(hr) ? ReplyText(result) : std::string();
}

// Called on the poll's threads: only the control's methods that may be called from any thread
// (kPollMethods) go through; any other would touch the control off its thread and is refused.
std::string CMainFrame::CallControlForPoll(DISPID method, int number) const {
    if (std::find(std::begin(kPollMethods), std::end(kPollMethods), method) == std::end(kPollMethods)) return {};
    corvane::com::CVariant result;
    const HRESULT hr = corvane::com::InvokeById(m_pOcx, method, {corvane::com::CVariant(LONG(number))}, &result);
    return SUCCEEDED(hr) ? ReplyText(result) : std::string();
}

void CMainFrame::StartPollWorker() {
    HWND wnd = m_hWnd;
    m_pPoll = std::make_unique<CEmapPollWorker>(
        [this](int nvrId) {
            TEmapControl control;
            control.callNumber = [this](DISPID method, int number) { return CallControlForPoll(method, number); };
            return EmapReadPoll(control, nvrId);
        },
        [wnd](std::unique_ptr<TEmapPollResult> result) {
            if (::PostMessageA(wnd, WM_NC_EMAP_POLL_READ, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
        });
}

// The readings still out are waited for while the control is there; those already posted
// are taken from the queue with their results.
void CMainFrame::StopPollWorker() {
    if (!m_pPoll) return;
    m_pPoll.reset();
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_NC_EMAP_POLL_READ, WM_NC_EMAP_POLL_READ, PM_REMOVE))
        delete reinterpret_cast<TEmapPollResult*>(msg.lParam);
}

TEmapSessionEnv CMainFrame::SessionEnv() {
    TEmapSessionEnv env;
    env.control.callText = [this](DISPID method, const std::string& text) {
        return CallControl(method, corvane::com::CVariant(text));
    };
    env.control.callNumber = [this](DISPID method, int number) {
        return CallControl(method, corvane::com::CVariant(LONG(number)));
    };
    env.startPoll = [this](int nvrId) { return m_pPoll && m_pPoll->Start(nvrId); };
    env.password = [this](const TEmapNvr& nvr) { return StoredPassword(nvr); };
    env.findNvr = [this](int nvrId) { return NvrById(nvrId); };
    env.fillDevices = [this](TEmapNvr& nvr, const std::vector<TEmapDevice>& d) { FillNvrDevices(nvr, d); };
    env.refreshDevices = [this](TEmapNvr& nvr, const std::vector<TEmapDevice>& d) { RefreshNvrDevices(nvr, d); };
    env.resetNvr = [this](TEmapNvr& nvr) { ResetNvr(nvr.nId); };
    env.callPage = [this](const char* function, const std::string& text) {
        return m_pBrowser && m_pBrowser->CallPage(function, text);
    };
    // The control's error numbers are string numbers too; one without a text shows the number.
    env.message = [this](int number) {
        const char* text = CPaintManagerUI::GetLangString(number);
        ShowBox(EmapMessageText(number, text ? text : ""), kStrTitle);
    };
    return env;
}

TEmapSinkEnv CMainFrame::SinkEnv() {
    TEmapSinkEnv env;
    env.storeAlarm = [this](const TEmapAlarm& a) {
        if (m_alarms.StoreAlarm(a)) ::PostMessageA(m_hWnd, WM_NC_EMAP_ALARM_CHANGED, 0, 0);
    };
    env.nvrLost = [this](int nvrId) { ::PostMessageA(m_hWnd, WM_NC_EMAP_NVR_LOST, WPARAM(nvrId), 0); };
    env.callPage = [this](const char* function, const std::string& text) {
        if (m_pBrowser) m_pBrowser->CallPage(function, text);
    };
    env.placed = [this](int nvrId, int devId) {
        const TEmapNvr* nvr = NvrById(nvrId);
        return nvr && nvr->placed.count(devId) != 0;
    };
    return env;
}

void CMainFrame::OnPagePreview(const std::string& pageText) {
    const std::string text = EmapPreviewText(
        pageText, [this](int nvrId) { return NvrById(nvrId) && NvrById(nvrId)->nLoginState == kLoginDone; });
    if (!text.empty()) CallControl(kOcxStartPreview, corvane::com::CVariant(text));
}

}  // namespace mapdesk
