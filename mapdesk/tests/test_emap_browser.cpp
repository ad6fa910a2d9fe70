// The map page in the viewer's web browser control: the viewer calls the page's functions
// through the control, and a click on an icon reaches the viewer through the page's
// external object "StartPreview".
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "compat/webview/web_view.h"
#include "compat/win32/win32_automation.h"
#include "mapdesk/app/emap_browser.h"
#include "compat/win32/tests/test_support.h"

namespace {

constexpr int kW = 480, kH = 360;

using win32test::PumpUntil;

// A window whose skin holds the control "ie" of the viewer's class.
class CHost final : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
public:
    const char* GetWindowClassName() const override { return "EmapBrowserTestHost"; }
    CControlUI* CreateControl(const char* cls) override {
        return strcmp(cls, "WebBrowserEx") == 0 ? new mapdesk::CWebBrowserUIEx() : nullptr;
    }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) {
            m_pm.Init(m_hWnd);
            CDialogBuilder builder;
            CControlUI* root = builder.Create(("<Window size=\"" + std::to_string(kW) + "," + std::to_string(kH) +
                                               "\"><WebBrowserEx name=\"ie\"/></Window>")
                                                  .c_str(),
                                              nullptr, this, &m_pm);
            if (!root) return -1;
            m_pm.AttachDialog(root);
            m_pm.AddNotifier(this);
            ie = static_cast<mapdesk::CWebBrowserUIEx*>(m_pm.FindControl("ie")->GetInterface("WebBrowserEx"));
            return 0;
        }
        LRESULT res = 0;
        if (m_pm.MessageHandler(msg, wp, lp, res)) return res;
        return CWindowWnd::HandleMessage(msg, wp, lp);
    }
    void Notify(TNotifyUI&) override {}
    mapdesk::CWebBrowserUIEx* ie = nullptr;

private:
    CPaintManagerUI m_pm;
};

TEST(EmapBrowser, TheViewerCallsThePageAndTheIconsClickReachesTheViewer) {
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    CHost host;
    ASSERT_TRUE(host.Create(nullptr, "map", WS_POPUP | WS_VISIBLE, 0, 0, 0, kW, kH));
    // The window goes before the host, also when an assertion ends the test early.
    struct CDestroyOnExit {
        HWND hwnd;
        ~CDestroyOnExit() { DestroyWindow(hwnd); }
    } destroy{host.GetHWND()};
    ASSERT_NE(host.ie, nullptr);
    EXPECT_STREQ(host.ie->GetClass(), "WebBrowserExUI");
    std::vector<std::string> previews;
    host.ie->SetPreviewHandler([&](const std::string& t) { previews.push_back(t); });
    ASSERT_TRUE(host.ie->CreateControl(""));
    // Before the page is there a call fails quietly.
    EXPECT_FALSE(host.ie->CallPage("createIpc", "{\"nvrid\":1,\"devid\":1,\"lng\":1,\"lat\":1}"));
    ASSERT_TRUE(host.ie->Navigate(MAPDESK_MAP_PAGE));
    ASSERT_TRUE(PumpUntil([&] { return host.ie->GetWebView() && host.ie->GetWebView()->IsLoaded(); }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return host.ie->GetWebView()->HasFunction("createIpc"); }));

    EXPECT_TRUE(host.ie->CallPage("createIpc", "{\"nvrid\":1,\"devid\":4,\"lng\":-0.5,\"lat\":-31.5}"));
    EXPECT_FALSE(host.ie->CallPage("noSuchFunction", "{}"));
    EXPECT_FALSE(host.ie->CallPage("createIpc", "not json"));  // the page refuses it
    auto zoom = [&] {
        Json::Value z;
        return host.ie->GetWebView()->Evaluate("map.getZoom()", &z) && z.isInt() ? z.asInt() : -1;
    };
    const int zoomed = zoom() + 1;
    EXPECT_TRUE(host.ie->CallPage("mapZoomIn"));

    // The external object knows one name.
    IDispatch* external = nullptr;
    ASSERT_EQ(host.ie->GetExternal(&external), S_OK);
    BSTR other = corvane::com::BstrFromUtf8("StopPreview");
    DISPID id = 0;
    EXPECT_EQ(external->GetIDsOfNames(IID_NULL, &other, 1, 0, &id), E_NOTIMPL);
    SysFreeString(other);
    external->Release();

    // The operator clicks the icon, once the zoom has ended: the icons move while the map zooms.
    ASSERT_TRUE(PumpUntil([&] { return zoom() == zoomed; }));
    Json::Value p;
    PumpUntil([&] {
        return host.ie->GetWebView()->Evaluate("map.latLngToContainerPoint(ipcs['1:4'].marker.getLatLng())", &p) &&
               p.isObject();
    });
    const int x = p["x"].asInt(), y = p["y"].asInt();
    ASSERT_TRUE(x > 0 && x < kW && y > 0 && y < kH) << x << "," << y;
    corvane::win32::InjectMouseMove(x, y);
    corvane::win32::InjectMouseButton(x, y, 0, true);
    corvane::win32::InjectMouseButton(x, y, 0, false);
    ASSERT_TRUE(PumpUntil([&] { return !previews.empty(); }));
    EXPECT_EQ(previews[0], "{\"nNvrID\":1,\"nDvsID\":4,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"nWndID\":1}");
}

}  // namespace
