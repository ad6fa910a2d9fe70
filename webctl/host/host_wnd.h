// The control's test host: a window with a page in the web browser element and the control
// in an ActiveX element beside it. The page reaches the control as window.external (its
// calls give promises of the control's result texts), and every event of the control is
// passed to the page's function of the event's name.
#pragma once

#include <string>

#include "compat/com/connection_point.h"
#include "compat/uitk/activex.h"
#include "compat/uitk/uitk.h"

namespace webctl {

constexpr int kHostWidth = 1040, kHostHeight = 480;
constexpr int kHostPageWidth = 400;

class CWebctlHostWnd final : public CWindowWnd, public INotifyUI, public CWebBrowserEventHandler {
public:
    explicit CWebctlHostWnd(std::string pageUrl) : m_strPage(std::move(pageUrl)) {}
    ~CWebctlHostWnd() override;
    const char* GetWindowClassName() const override { return "WebctlHostWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void Notify(TNotifyUI& msg) override;
    HRESULT GetExternal(IDispatch** external) override;
    // Makes the window, the control and opens the page; false when any of them fails.
    bool Open(int x = 0, int y = 0);
    CWebBrowserUI* Page() const { return m_pPage; }
    CActiveXUI* Control() const { return m_pControl; }
    // The control's dispatch (a reference for the caller), or null.
    IDispatch* ControlDispatch() const;
    int EventsPassed() const { return m_nEvents; }
    // Why Open failed.
    const std::string& Error() const { return m_strError; }

private:
    class CEventSink;
    bool ConnectControl();
    void PassEvent(DISPID id, const VARIANT& arg);

    std::string m_strPage, m_strError;
    CPaintManagerUI m_pm;
    CWebBrowserUI* m_pPage = nullptr;
    CActiveXUI* m_pControl = nullptr;
    IConnectionPoint* m_pPoint = nullptr;
    DWORD m_dwCookie = 0;
    CEventSink* m_pSink = nullptr;
    int m_nEvents = 0;
    bool m_bBuilt = false;
};

}  // namespace webctl
